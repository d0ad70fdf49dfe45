// The window modes and menu commands of the main window: title bar, always
// on top, second hand, US date, 24-hour time, the caption and tick rate of
// the normal and the minimised window, New Clock, Help and About.

#include <cstdio>
#include <filesystem>

#include "design/ClockDesign.h"
#include "resources/DialogTemplates.h"
#include "resources/MainMenu.h"
#include "resources/StringTable.h"
#include "shell/ClockWindow.h"
#include "shell/WorkingDirectory.h"

namespace horalux {

void ClockWindow::HideTitleBar() {
  window_->SetMenu(0);
  window_->SetStyle(kStyleWithoutTitleBar);
  // The same place, a little taller: the move makes the window lay itself
  // out anew without its caption and menu.
  const Rect r = window_->WindowRect();
  window_->MoveWindow(r.left, r.top, r.Width(), r.Height() + kTitleBarToggleGrowth, true);
}

void ClockWindow::ShowTitleBar() {
  window_->SetMenu(savedMenu_);
  window_->DrawMenuBar();
  window_->CheckMenuItem(IDM_TITLE_BAR, true);
  window_->SetStyle(kStyleWithTitleBar);
  settings_.TitleBar = true;
  const Rect r = window_->WindowRect();
  window_->MoveWindow(r.left, r.top, r.Width(), r.Height() - kTitleBarToggleGrowth, true);
}

void ClockWindow::UpdateTickRate() {
  ArmTickTimer();
  if (window_->IsIconic()) {
    iconCaption_ = IconDateText();
    window_->SetCaption(iconCaption_);
  } else {
    iconCaption_.clear();
    window_->SetCaption(NormalCaption());
  }
}

void ClockWindow::RecordWindowPlace() {
  if (window_->IsIconic()) return;
  const Rect r = window_->WindowRect();
  settings_.WindowX = static_cast<std::int16_t>(r.left);
  settings_.WindowY = static_cast<std::int16_t>(r.top);
}

void ClockWindow::RecordWindowSize() {
  if (window_->IsIconic()) return;
  const Rect r = window_->WindowRect();
  settings_.WindowWidth = static_cast<std::int16_t>(r.Width());
  settings_.WindowHeight = static_cast<std::int16_t>(r.Height());
}

void ClockWindow::NoteInputBeforeMenu() { menuMayOpen_ = !saverActive_; }

void ClockWindow::OnContextMenu(std::intptr_t lParam) {
  if (saverActive_ || !menuMayOpen_) {
    LeaveSaverMode();
    return;
  }
  Point at;
  if (lParam == -1) {
    // From the keyboard: below the top left corner of the window.
    const Rect r = window_->WindowRect();
    at = Point{r.left + 8, r.top + 8};
  } else {
    at = Point{static_cast<std::int16_t>(lParam & 0xFFFF),
               static_cast<std::int16_t>((lParam >> 16) & 0xFFFF)};
  }
  window_->TrackPopupMenu(savedMenu_, at);
}

std::string ClockWindow::NormalCaption() const {
  return Title(IDS_TITLE_CLOCK) + " - " + settings_.ClockFileName();
}

std::string ClockWindow::IconDateText() {
  const DateTime today = platform_.Now();
  const int a = settings_.UsDate ? today.month : today.day;
  const int b = settings_.UsDate ? today.day : today.month;
  char text[32];
  std::snprintf(text, sizeof text, "%2d/%2d/%d", a, b, static_cast<int>(today.year));
  return text;
}

void ClockWindow::ToggleSecondHand() {
  if (settings_.SecondHand) {
    settings_.SecondHand = false;
    window_->CheckMenuItem(IDM_SECOND_HAND, false);
    // Repaint the hand's area now, so that the hand goes at once.
    if (design_) window_->InvalidateRect(design_->GetSecondHandRect(), true);
  } else {
    settings_.SecondHand = true;
    window_->CheckMenuItem(IDM_SECOND_HAND, true);
  }
}

void ClockWindow::ToggleAlwaysOnTop() {
  settings_.AlwaysOnTop = !settings_.AlwaysOnTop;
  window_->CheckMenuItem(IDM_ALWAYS_ON_TOP, settings_.AlwaysOnTop);
  window_->SetTopmost(settings_.AlwaysOnTop);
  // A desktop that cannot keep the clock on top would leave the command
  // doing nothing to be seen: the user is told, once in a run. The setting
  // stays, for the desktops that can.
  if (!toldNotOnTop_ && !window_->CanStayOnTop()) {
    toldNotOnTop_ = true;
    platform_.MessageBox(window_,
                         "This desktop does not keep a window above the others, so the clock "
                         "cannot stay on top here. Always on Top stays set for desktops that can.",
                         LoadString(IDS_CAPTION_WARNING, kMessageLimit),
                         MessageBoxStyle::IconInformation);
  }
}

void ClockWindow::ToggleUsDate() {
  settings_.UsDate = !settings_.UsDate;
  window_->CheckMenuItem(IDM_US_DATE, settings_.UsDate);
}

void ClockWindow::Toggle24Hour() {
  settings_.Use24Hour = !settings_.Use24Hour;
  window_->CheckMenuItem(IDM_24_HOUR, settings_.Use24Hour);
}

bool ClockWindow::StoreClockFile(const std::string& path) {
  const std::optional<std::string> name = ClockFileNameFor(path);
  return name && settings_.SetClockFile(*name);
}

std::optional<std::string> ClockWindow::ClockFileNameFor(const std::string& path) {
  Settings probe;
  if (probe.SetClockFile(path)) return path;
  // Too long for the 78 characters of the settings: a path relative to the
  // current directory names the same file and may fit.
  if (const auto directory = CurrentDirectory()) {
    std::error_code ec;
    const std::filesystem::path relative =
        std::filesystem::relative(std::filesystem::path(path), *directory, ec);
    if (!ec && !relative.empty() && probe.SetClockFile(relative.string())) {
      return relative.string();
    }
  }
  platform_.MessageBox(window_,
                       "The name of this clock design file is longer than the " +
                           std::to_string(kClockFileMaxChars) +
                           " characters the clock can remember, even relative to the current "
                           "directory:\n" +
                           path,
                       LoadString(IDS_CAPTION_ERROR, kMessageLimit),
                       MessageBoxStyle::IconExclamation);
  return std::nullopt;
}

void ClockWindow::NewClock() {
  const std::optional<std::string> chosen = platform_.OpenFileDialog(window_, "*.CLK");
  if (!chosen) return;
  const std::optional<std::string> name = ClockFileNameFor(*chosen);
  if (!name) return;
  // The chosen name becomes the saved clock only once its design is on
  // show: a file that does not load leaves the clock as it was, and the
  // next start does not fail on it again.
  if (ChangeClockIfItLoads(*name) && StoreClockFile(*name)) FollowDesignFile();
}

void ClockWindow::OpenHelpDocument(const char* name) {
  const std::filesystem::path document = options_.documentsDirectory / name;
  // The viewer takes its time to start; the clock goes on ticking and is
  // told afterwards whether it came up.
  platform_.OpenDocument(document.string(),
                         [this, alive = std::weak_ptr<char>(lifetime_), document](bool opened) {
                           if (!opened && !alive.expired()) ReportHelpNotShown(document);
                         });
}

void ClockWindow::ReportHelpNotShown(const std::filesystem::path& document) {
  // A window that has closed meanwhile shows no box.
  if (destroyed_ || window_ == nullptr) return;
  // Nothing shows otherwise: the user is told which document it was and why.
  std::error_code ec;
  const std::string why = std::filesystem::is_regular_file(document, ec)
                              ? "the desktop has no program to open it."
                              : "the document is missing.";
  platform_.MessageBox(
      window_, "The help document " + document.string() + " cannot be shown: " + why,
      LoadString(IDS_CAPTION_WARNING, kMessageLimit), MessageBoxStyle::IconExclamation);
}

namespace {

// The About box: topmost like every dialog of the clock, with the version
// in control 101 (the build gives it from the project's version).
class AboutDialog final : public DialogProcedure {
 public:
  void Setup(DialogControls& dialog) override {
    dialog.SetTopmost();
    dialog.SetItemText(IDC_ABOUT_VERSION, HORALUX_ABOUT_VERSION);
  }
  void Command(DialogControls& dialog, int id, Notification notification) override {
    if (notification == Notification::Clicked && (id == IDOK || id == IDCANCEL)) dialog.End(id);
  }
};

}  // namespace

void ClockWindow::About() {
  AboutDialog about;
  platform_.RunDialog(nullptr, AboutBox(), about);
}

}  // namespace horalux
