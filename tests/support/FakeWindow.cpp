/*
 * Plays a top-level window in memory: it keeps the outer rectangle, the show state, the menu, the
 * timers, the posted messages and one invalid rectangle, and turns changes to them into window
 * messages. A message passes through Send to Deliver, which logs it, offers it to the window
 * procedure and falls back to DefaultProcessing. Moving, sizing, showing and attaching a menu end
 * in ReportGeometry, which compares the client area with the one last reported. Time comes from
 * the platform's fake clock: the timer methods only work out due times, and a timer goes off when
 * FireDueTimer or FireTimer is called. Painting goes through PaintStep, which keeps what was
 * drawn.
 */
#include "tests/support/FakeWindow.h"

#include <algorithm>
#include <cstdio>

#include "platform/recording/RecordingSurface.h"
#include "tests/support/FakePlatform.h"

namespace horalux {

namespace {

std::string FormatRect(const Rect& r) {
  return std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' + std::to_string(r.right) +
         ' ' + std::to_string(r.bottom);
}

// LowWord and HighWord give 0 to 65535 and serve for sizes. Coordinates may be negative and need
// SignedLow and SignedHigh: an x of -5 travels as 65531 and comes back as -5 through the 16-bit
// cast.
int LowWord(std::intptr_t lParam) { return static_cast<int>(lParam & 0xFFFF); }
int HighWord(std::intptr_t lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }
int SignedLow(std::intptr_t lParam) { return static_cast<std::int16_t>(LowWord(lParam)); }
int SignedHigh(std::intptr_t lParam) { return static_cast<std::int16_t>(HighWord(lParam)); }

// The right and bottom edges lie outside, so bands that touch never share a point: with left 0 and
// right 10, x = 9 is inside and x = 10 is not.
bool Contains(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The message as one line of the call log.
std::string Describe(const Message& m) {
  std::string text = MessageName(m.id);
  const std::string point =
      std::to_string(SignedLow(m.lParam)) + ',' + std::to_string(SignedHigh(m.lParam));
  switch (m.id) {
    case WM_TIMER:
    case WM_COMMAND:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return text + ' ' + std::to_string(m.wParam);
    case WM_SIZE: {
      static const char* const kKinds[] = {"SIZE_RESTORED", "SIZE_MINIMIZED", "SIZE_MAXIMIZED"};
      // The table has names for 0 to 2 only; a larger kind is written as its number instead of
      // reading past the end.
      const std::string kind = m.wParam < 3 ? kKinds[m.wParam] : std::to_string(m.wParam);
      return text + ' ' + kind + ' ' + std::to_string(LowWord(m.lParam)) + 'x' +
             std::to_string(HighWord(m.lParam));
    }
    case WM_MOVE:
    case WM_NCHITTEST:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      return text + ' ' + point;
    // The data of this message travels behind its pointer, which would differ from run to run, so
    // only the name is logged.
    case WM_GETMINMAXINFO:
      return text;
    default:
      // A message without parameters, such as a posted one, is logged as its bare name; one
      // non-zero parameter is enough to have both written.
      if (m.wParam != 0 || m.lParam != 0) {
        text += ' ' + std::to_string(m.wParam) + ' ' + std::to_string(m.lParam);
      }
      return text;
  }
}

}  // namespace

std::string Hex8(std::uint32_t value) {
  // Two characters for "0x", eight digits and the terminating zero make 11.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

std::string ShowName(ShowCommand command) {
  switch (command) {
    case ShowCommand::Normal:
      return "Normal";
    case ShowCommand::Minimize:
      return "Minimize";
    case ShowCommand::ShowMaximized:
      return "ShowMaximized";
    case ShowCommand::Restore:
      return "Restore";
    case ShowCommand::FullScreen:
      return "FullScreen";
  }
  return "?";
}

std::string MessageName(MessageId id) {
  switch (id) {
    case WM_MOVE:
      return "WM_MOVE";
    case WM_SIZE:
      return "WM_SIZE";
    case WM_GETMINMAXINFO:
      return "WM_GETMINMAXINFO";
    case WM_NCHITTEST:
      return "WM_NCHITTEST";
    case WM_KEYDOWN:
      return "WM_KEYDOWN";
    case WM_SYSKEYDOWN:
      return "WM_SYSKEYDOWN";
    case WM_COMMAND:
      return "WM_COMMAND";
    case WM_TIMER:
      return "WM_TIMER";
    case WM_MOUSEMOVE:
      return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN:
      return "WM_LBUTTONDOWN";
    case WM_RBUTTONDOWN:
      return "WM_RBUTTONDOWN";
    case WM_MBUTTONDOWN:
      return "WM_MBUTTONDOWN";
    case WM_TIMECHANGE:
      return "WM_TIMECHANGE";
    case WM_QUERYENDSESSION:
      return "WM_QUERYENDSESSION";
    case WM_FILECHANGE:
      return "WM_FILECHANGE";
    default:
      // An id without a name here appears in the log as its decimal number, so tests that look for
      // such a line must expect the number.
      return std::to_string(id);
  }
}

// A surface from GetDC: its lines join the window's DC log when the program
// lets it go.
class FakeWindow::DcSurface final : public RecordingSurface {
 public:
  // The surface refers to its window until it is destroyed, so the program must let it go while
  // the window still exists.
  explicit DcSurface(FakeWindow& window) : window_(window) {}
  ~DcSurface() override {
    window_.dcLines_.insert(window_.dcLines_.end(), Lines().begin(), Lines().end());
    --window_.openDcs_;
    window_.Log("ReleaseDC");
  }

 private:
  FakeWindow& window_;
};

// WS_VISIBLE is kept apart in visible_ and never in style_; Style() puts the two together again.
// Negative widths and heights count as 0. normalRect_ copies windowRect_, so windowRect_ has to
// stay declared before it in the class. No messages are sent from here.
FakeWindow::FakeWindow(FakePlatform& platform, const WindowAttributes& attributes,
                       WindowProcedure& procedure)
    : platform_(platform),
      procedure_(procedure),
      attributes_(attributes),
      caption_(attributes.caption),
      style_(attributes.style & ~WS_VISIBLE),
      exStyle_(attributes.exStyle),
      background_(attributes.background),
      windowRect_{attributes.x, attributes.y, attributes.x + std::max(attributes.width, 0),
                  attributes.y + std::max(attributes.height, 0)},
      normalRect_(windowRect_) {
  // The menu comes before BecomeVisible because the first invalid area is the client rectangle,
  // which is shorter by the menu band when a menu is attached.
  if (!attributes.menu.empty()) menu_ = LoadMenu(attributes.menu);
  if ((attributes.style & WS_VISIBLE) != 0) BecomeVisible();
}

void FakeWindow::Log(const std::string& line) const { platform_.Record(line); }

// The line is logged before the handler runs, so whatever the handler causes stands below it in
// the log. An empty result from the procedure means it did not handle the message, which then goes
// to DefaultProcessing; a result of 0 counts as handled. Once the window is destroyed the
// procedure is no longer called and the answer is 0.
std::intptr_t FakeWindow::Deliver(const Message& message, const std::string& description) {
  if (destroyed_) {
    Log("dropped, the window is destroyed: " + description);
    return 0;
  }
  Log("> " + description);
  const std::optional<std::intptr_t> result = procedure_.HandleMessage(message);
  return result ? *result : DefaultProcessing(message);
}

std::intptr_t FakeWindow::Send(const Message& message) {
  return Deliver(message, Describe(message));
}

std::intptr_t FakeWindow::Command(int commandId) {
  return Send(Message{WM_COMMAND, static_cast<std::uintptr_t>(commandId), 0, nullptr});
}

// Only WM_NCHITTEST gets a computed answer, from a point in screen coordinates; other messages are
// noted and answered with 0. The tests run from the outside in: outside the window, icon, client
// area, then the caption and menu bands, and what remains is border.
std::intptr_t FakeWindow::DefaultProcessing(const Message& message) {
  Log("DefaultProcessing " + MessageName(message.id));
  defaultProcessed_.push_back(message.id);
  if (message.id != WM_NCHITTEST) return 0;
  const Point p{SignedLow(message.lParam), SignedHigh(message.lParam)};
  if (!Contains(windowRect_, p)) return HTNOWHERE;
  // An icon is dragged as a whole, so all of it counts as caption.
  if (iconic_) return HTCAPTION;
  const Point origin = ClientOrigin();
  const Rect client = ClientRect();
  if (Contains(Rect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}, p)) {
    return HTCLIENT;
  }
  // The bands are stacked from the top as in ClientOrigin: frame, caption, menu. A change to the
  // layout has to be made in both places, and in ClientRect.
  const int captionTop = windowRect_.top + kFrame;
  const int captionBottom = captionTop + ((style_ & WS_CAPTION) == WS_CAPTION ? kCaptionBand : 0);
  const int menuBottom = captionBottom + (menu_ != 0 ? kMenuBand : 0);
  const bool inside = p.x >= windowRect_.left + kFrame && p.x < windowRect_.right - kFrame;
  if (inside && p.y >= captionTop && p.y < captionBottom) return HTCAPTION;
  if (inside && p.y >= captionBottom && p.y < menuBottom) return HTMENU;
  return HTBORDER;
}

void FakeWindow::SetCaption(const std::string& text) {
  Log("SetCaption " + text);
  caption_ = text;
}

// A new style changes what ClientRect and ClientOrigin answer at once, but no WM_MOVE or WM_SIZE
// goes out here; the program hears of it with the next call that reaches ReportGeometry. Hiding
// keeps the invalid area, which PaintStep leaves alone while the window is hidden.
void FakeWindow::SetStyle(std::uint32_t style) {
  Log("SetStyle " + Hex8(style));
  style_ = style & ~WS_VISIBLE;
  if ((style & WS_VISIBLE) != 0) {
    BecomeVisible();
  } else {
    visible_ = false;
  }
}

std::uint32_t FakeWindow::Style() const { return style_ | (visible_ ? WS_VISIBLE : 0); }

// Each load gives a new handle, even for a name loaded before, so the check marks of two copies
// stay separate. An empty name gives 0, which stands for no menu throughout.
MenuHandle FakeWindow::LoadMenu(std::string_view resourceName) {
  Log("LoadMenu " + std::string(resourceName));
  if (resourceName.empty()) return 0;
  const MenuHandle menu = nextMenu_++;
  menuNames_[menu] = std::string(resourceName);
  return menu;
}

void FakeWindow::SetMenu(MenuHandle menu) {
  Log("SetMenu " + std::to_string(menu));
  menu_ = menu;
  // Attaching or removing the menu bar changes the frame at once.
  ReportGeometry(true);
}

void FakeWindow::DrawMenuBar() {
  Log("DrawMenuBar");
  ++drawMenuBarCount_;
}

void FakeWindow::CheckMenuItem(int commandId, bool checked) {
  // Marks are stored under the handle of the attached menu, so they outlast its removal and show
  // again when the same handle is set once more.
  Log("CheckMenuItem " + std::to_string(commandId) + ' ' + (checked ? "1" : "0"));
  // A check mark belongs to a menu; with none attached there is nothing to
  // mark, as with a real window.
  if (menu_ != 0) menuChecks_[menu_][commandId] = checked;
}

// Records the popup and returns at once, without choosing anything; a test plays the choice by
// calling Command.
void FakeWindow::TrackPopupMenu(MenuHandle menu, Point screen) {
  Log("TrackPopupMenu " + std::to_string(menu) + ' ' + std::to_string(screen.x) + ' ' +
      std::to_string(screen.y));
  popups_.push_back(Popup{menu, screen});
}

std::string FakeWindow::MenuName(MenuHandle menu) const {
  const auto it = menuNames_.find(menu);
  return it == menuNames_.end() ? std::string() : it->second;
}

std::optional<bool> FakeWindow::MenuChecked(int commandId) const {
  return MenuChecked(menu_, commandId);
}

// No value means that the item was never marked or unmarked on this menu, which differs from
// false, an item unchecked by a call.
std::optional<bool> FakeWindow::MenuChecked(MenuHandle menu, int commandId) const {
  const auto checks = menuChecks_.find(menu);
  if (checks == menuChecks_.end()) return std::nullopt;
  const auto it = checks->second.find(commandId);
  if (it == checks->second.end()) return std::nullopt;
  return it->second;
}

// The rectangle starts at 0,0 in each case, so callers take right and bottom as width and height.
// A full-screen window has no frame or caption, yet a menu still takes its band. A window too
// small for its frame and bands gets a client size of 0, not a negative one.
Rect FakeWindow::ClientRect() const {
  if (iconic_) return Rect{0, 0, kIconSize, kIconSize};
  if (fullScreen_) {
    const int menu = menu_ != 0 ? kMenuBand : 0;
    return Rect{0, 0, windowRect_.Width(), std::max(windowRect_.Height() - menu, 0)};
  }
  // The whole WS_CAPTION mask must be set; having only part of its bits does not make a caption.
  const int bands =
      ((style_ & WS_CAPTION) == WS_CAPTION ? kCaptionBand : 0) + (menu_ != 0 ? kMenuBand : 0);
  return Rect{0, 0, std::max(windowRect_.Width() - 2 * kFrame, 0),
              std::max(windowRect_.Height() - 2 * kFrame - bands, 0)};
}

// The screen position of client point 0,0, which must agree with the bands ClientRect takes off. A
// window at 100,50 with caption and menu has it at 100 + kFrame, 50 + kFrame + kCaptionBand +
// kMenuBand.
Point FakeWindow::ClientOrigin() const {
  if (iconic_) return Point{windowRect_.left, windowRect_.top};
  if (fullScreen_) return Point{windowRect_.left, windowRect_.top + (menu_ != 0 ? kMenuBand : 0)};
  const int bands =
      ((style_ & WS_CAPTION) == WS_CAPTION ? kCaptionBand : 0) + (menu_ != 0 ? kMenuBand : 0);
  return Point{windowRect_.left + kFrame, windowRect_.top + kFrame + bands};
}

// Full screen has no kind of its own: it sets zoomed_ as well and is therefore reported as
// SIZE_MAXIMIZED.
SizeKind FakeWindow::CurrentSizeKind() const {
  return iconic_ ? SIZE_MINIMIZED : zoomed_ ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Sends only what differs from the last report, WM_MOVE before WM_SIZE, so calling it without a
// change is harmless. It compares the client area, not the outer rectangle, and a change of kind
// alone is enough for WM_SIZE. A hidden window gets the messages too.
void FakeWindow::ReportGeometry(bool repaint) {
  if (destroyed_) return;
  const Point origin = ClientOrigin();
  const Rect client = ClientRect();
  const Point size{client.right, client.bottom};
  const SizeKind kind = CurrentSizeKind();
  const bool moved = reportedOrigin_ != origin;
  const bool sized = reportedSize_ != size || reportedKind_ != kind;
  // Noted before the messages go out, so that a handler which moves the
  // window again gets its own messages and not these twice.
  reportedOrigin_ = origin;
  reportedSize_ = size;
  reportedKind_ = kind;
  // The whole new client area replaces the old invalid area rather than joining it, since the old
  // one may reach past the new edges.
  if (sized && repaint && visible_) {
    invalid_ = client;
    erase_ = true;
  }
  if (moved) Send(Message{WM_MOVE, 0, MakeLParam(origin.x, origin.y), nullptr});
  if (sized) Send(Message{WM_SIZE, kind, MakeLParam(size.x, size.y), nullptr});
}

// Takes the outer rectangle in screen coordinates. Unlike UserResize it does not ask for the
// program's size limits; it only raises negative sizes to 0.
void FakeWindow::MoveWindow(int x, int y, int width, int height, bool repaint) {
  Log("MoveWindow " + std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(width) +
      ' ' + std::to_string(height) + ' ' + (repaint ? "1" : "0"));
  const Rect r{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (fullScreen_) {
    // The window manager holds a full-screen window where it is.
    Log("ignored, the window is full screen");
    return;
  }
  if (iconic_) {
    // An icon keeps its place; the rectangle is where it will be restored.
    normalRect_ = r;
    // Without this the next Restore would maximise the window and ignore the rectangle just given.
    restoreMaximized_ = false;
    return;
  }
  windowRect_ = r;
  // A maximised window stays maximised when moved; its restore rectangle
  // is kept for the next restore.
  if (!zoomed_) normalRect_ = r;
  ReportGeometry(repaint);
}

void FakeWindow::Show(ShowCommand command) {
  Log("Show " + ShowName(command));
  ApplyShow(command);
}

// Does the same as Show but writes no log line of its own.
void FakeWindow::ShowMain(ShowCommand command) { ApplyShow(command); }

// The program decides position and size through WM_GETMINMAXINFO, and its handler still sees the
// old rectangle. The caller must have saved normalRect_ beforehand, because windowRect_ is
// overwritten here.
void FakeWindow::Maximize() {
  const MinMaxInfo info = GetMinMaxInfo();
  windowRect_ = Rect{info.maxPosition.x, info.maxPosition.y, info.maxPosition.x + info.maxSize.x,
                     info.maxPosition.y + info.maxSize.y};
  zoomed_ = true;
}

// normalRect_ is the place to come back to, so it is taken from windowRect_ only when the window
// is neither an icon nor maximised. Asking for a state the window is already in changes no
// rectangle.
void FakeWindow::ApplyShow(ShowCommand command) {
  if (destroyed_) return;
  switch (command) {
    case ShowCommand::Minimize:
      // A second Minimize must not get in here: it would save the icon's rectangle as the restore
      // rectangle and forget that the window was maximised.
      if (!iconic_) {
        fullScreen_ = false;
        // Read before zoomed_ is cleared below. A full-screen window has zoomed_ set too, so
        // Restore brings it back maximised, not full screen.
        restoreMaximized_ = zoomed_;
        if (!zoomed_) normalRect_ = windowRect_;
        iconic_ = true;
        zoomed_ = false;
        windowRect_ = kIconRect;
      }
      break;
    case ShowCommand::ShowMaximized:
      // A full-screen window counts as zoomed and stays full screen here. Coming from an icon,
      // normalRect_ already holds the right place and windowRect_ only the icon's.
      if (!zoomed_) {
        if (!iconic_) normalRect_ = windowRect_;
        iconic_ = false;
        Maximize();
      }
      break;
    case ShowCommand::FullScreen:
      if (!fullScreen_) {
        if (!iconic_ && !zoomed_) normalRect_ = windowRect_;
        iconic_ = false;
        // With zoomed_ set, Restore and Normal lead back to normalRect_, and UserResize and
        // UserMove refuse, without a case of their own for full screen. The rectangle is the fixed
        // screen size, and no WM_GETMINMAXINFO is sent.
        zoomed_ = true;
        fullScreen_ = true;
        raised_ = true;
        windowRect_ = Rect{0, 0, kScreenWidth, kScreenHeight};
      }
      break;
    case ShowCommand::Normal:
      // Shown normally, a window comes back at its restore rectangle even
      // if it was maximised before it became an icon.
      fullScreen_ = false;
      if (iconic_ || zoomed_) {
        iconic_ = false;
        zoomed_ = false;
        restoreMaximized_ = false;
        windowRect_ = normalRect_;
      }
      break;
    case ShowCommand::Restore:
      // Goes back one state at a time: a maximised window that was minimised becomes maximised
      // with the first Restore and returns to normalRect_ with the second.
      if (iconic_) {
        iconic_ = false;
        if (restoreMaximized_) {
          Maximize();
        } else {
          windowRect_ = normalRect_;
        }
        restoreMaximized_ = false;
      } else if (zoomed_) {
        zoomed_ = false;
        fullScreen_ = false;
        windowRect_ = normalRect_;
      }
      break;
  }
  // Shown before the geometry is reported, so that the handlers of WM_MOVE and WM_SIZE already
  // find the window visible.
  BecomeVisible();
  ReportGeometry(true);
}

void FakeWindow::BecomeVisible() {
  // A window already visible keeps its invalid area; otherwise a mere SetTopmost would repaint
  // everything.
  if (visible_) return;
  visible_ = true;
  invalid_ = ClientRect();
  erase_ = true;
}

// Shows a hidden window as well, whichever value is passed.
void FakeWindow::SetTopmost(bool topmost) {
  Log(std::string("SetTopmost ") + (topmost ? "1" : "0"));
  if (topmost) {
    exStyle_ |= WS_EX_TOPMOST;
  } else {
    exStyle_ &= ~WS_EX_TOPMOST;
  }
  BecomeVisible();
}

// Returns whether the caption was normal before the call. Three calls with true on a normal
// caption return true, false, true; a call with false always leaves it normal.
bool FakeWindow::FlashWindow(bool invert) {
  Log(std::string("FlashWindow ") + (invert ? "1" : "0"));
  const bool wasNormal = !captionInverted_;
  captionInverted_ = invert ? !captionInverted_ : false;
  return wasNormal;
}

void FakeWindow::UpdateIcon() {
  Log("UpdateIcon");
  ++iconUpdates_;
}

void FakeWindow::SetBackgroundColor(ColorRef color) {
  Log("SetBackgroundColor " + FormatRrggbb(color));
  background_ = color;
}

// The area is clipped to the client area, and if nothing remains the erase request is dropped with
// it. Areas gather in a single rectangle that covers them all, and one request to erase holds for
// the whole of it. A hidden window may collect an area too; it is painted only once visible.
void FakeWindow::InvalidateRect(std::optional<Rect> area, bool erase) {
  Log("InvalidateRect " + (area ? FormatRect(*area) : std::string("all")) +
      (erase ? " erase" : " noerase"));
  const Rect client = ClientRect();
  const Rect r = area ? Intersect(*area, client) : client;
  if (r.IsEmpty()) return;
  invalid_ = Union(invalid_, r);
  erase_ = erase_ || erase;
}

void FakeWindow::ValidateRect(std::optional<Rect> area) {
  Log("ValidateRect " + (area ? FormatRect(*area) : std::string("all")));
  if (invalid_.IsEmpty()) return;
  if (area) {
    // The invalid area is one rectangle; validating a band across the whole
    // of it cuts the band off, anything smaller leaves it as it is.
    const Rect& a = *area;
    Rect& v = invalid_;
    // Full-width bands. With 0 0 100 100 invalid, validating 0 0 100 30 leaves 0 30 100 100, while
    // 10 0 90 30 changes nothing. The min and max keep the cut inside the invalid area, so
    // covering all of it leaves an empty rectangle, not an inverted one.
    if (a.left <= v.left && a.right >= v.right) {
      if (a.top <= v.top && a.bottom > v.top) v.top = std::min(a.bottom, v.bottom);
      if (a.bottom >= v.bottom && a.top < v.bottom) v.bottom = std::max(a.top, v.top);
    }
    // The same for full-height columns: validating 60 0 120 100 in 0 0 100 100 leaves 0 0 60 100.
    if (a.top <= v.top && a.bottom >= v.bottom) {
      if (a.left <= v.left && a.right > v.left) v.left = std::min(a.right, v.right);
      if (a.right >= v.right && a.left < v.right) v.right = std::max(a.left, v.left);
    }
    // While any part is left, its request to erase stays; only when nothing remains are both
    // cleared below.
    if (!v.IsEmpty()) return;
  }
  invalid_ = Rect{};
  erase_ = false;
}

void FakeWindow::UpdateWindow() {
  Log("UpdateWindow");
  PaintStep();
}

bool FakeWindow::PaintNow() { return PaintStep(); }

bool FakeWindow::PaintStep() {
  // painting_ keeps a paint handler that calls UpdateWindow from starting a second paint inside
  // the first; what it invalidated stays pending.
  if (destroyed_ || !visible_ || painting_ || invalid_.IsEmpty()) return false;
  PaintRecord record{invalid_, erase_, {}};
  // As with BeginPaint, the area is valid from here on; what the paint
  // invalidates again waits for the next paint.
  invalid_ = Rect{};
  erase_ = false;
  Log("> Paint " + FormatRect(record.paintRect) + (record.erased ? " erase" : ""));
  RecordingSurface surface;
  // The fill goes into the same surface before the program draws, so it comes first in the
  // recorded lines.
  if (record.erased) surface.FillRect(record.paintRect, background_);
  painting_ = true;
  procedure_.Paint(surface, record.paintRect);
  painting_ = false;
  record.lines = surface.Lines();
  paints_.push_back(std::move(record));
  return true;
}

std::unique_ptr<DrawingSurface> FakeWindow::GetDC() {
  Log("GetDC");
  // Counted down again when the surface is destroyed, so a count above 0 means the program still
  // holds one.
  ++openDcs_;
  return std::make_unique<DcSurface>(*this);
}

// Setting an id that already runs restarts it from now and moves it behind the other timers in the
// order for ties. A failed call leaves a timer already running under that id as it was.
bool FakeWindow::SetTimer(int id, unsigned milliseconds) {
  const std::string call = "SetTimer " + std::to_string(id) + ' ' + std::to_string(milliseconds);
  if (destroyed_ || platform_.TimerFails(id)) {
    Log(call + " failed");
    return false;
  }
  Log(call);
  const std::uint64_t now = platform_.Clock().Elapsed();
  // A short period is raised to the minimum for firing, while the requested value is kept beside
  // it for Timers and TimerPeriod to report.
  const unsigned period = std::max(milliseconds, kMinimumTimerPeriod);
  timers_[id] = Timer{milliseconds, period, now, now + period, timerOrder_++, std::nullopt};
  return true;
}

// Differs from SetTimer in its first expiry, which falls on the next whole second or minute of the
// wall clock, not one period from now.
bool FakeWindow::SetSecondTimer(int id, SecondTimerPace pace) {
  const std::string call = "SetSecondTimer " + std::to_string(id) +
                           (pace == SecondTimerPace::EveryMinute ? " minute" : " second");
  if (destroyed_ || platform_.TimerFails(id)) {
    Log(call + " failed");
    return false;
  }
  Log(call);
  const std::uint64_t now = platform_.Clock().Elapsed();
  const unsigned period = pace == SecondTimerPace::EveryMinute ? 60000 : 1000;
  timers_[id] = Timer{period, period, now, now + UntilWholeSpan(pace), timerOrder_++, pace};
  return true;
}

std::uint64_t FakeWindow::UntilWholeSpan(SecondTimerPace pace) const {
  const std::int64_t span = pace == SecondTimerPace::EveryMinute ? 60000 : 1000;
  const std::int64_t wallMs = platform_.Clock().WallMicroseconds() / 1000;
  // The second modulo serves clock values below zero, where % gives a negative remainder: -250
  // becomes 750, which leaves 250 to go.
  const std::int64_t into = ((wallMs % span) + span) % span;
  return static_cast<std::uint64_t>(span - into);
}

// No value means either that the timer does not run or that it was set with SetTimer and has no
// pace.
std::optional<SecondTimerPace> FakeWindow::TimerPace(int id) const {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return std::nullopt;
  return it->second.pace;
}

void FakeWindow::KillTimer(int id) {
  Log("KillTimer " + std::to_string(id));
  timers_.erase(id);
}

std::map<int, unsigned> FakeWindow::Timers() const {
  std::map<int, unsigned> periods;
  for (const auto& [id, timer] : timers_) periods[id] = timer.requested;
  return periods;
}

std::optional<unsigned> FakeWindow::TimerPeriod(int id) const {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return std::nullopt;
  return it->second.requested;
}

// Picks the earliest timer due no later than until. The map runs by id, so for timers due at the
// same moment the order number decides: the one set first goes first.
std::optional<int> FakeWindow::NextDueTimer(std::uint64_t until) const {
  std::optional<int> next;
  for (const auto& [id, timer] : timers_) {
    if (timer.due > until) continue;
    if (!next) {
      next = id;
      continue;
    }
    const Timer& best = timers_.at(*next);
    if (timer.due < best.due || (timer.due == best.due && timer.order < best.order)) next = id;
  }
  return next;
}

std::optional<std::uint64_t> FakeWindow::NextDueTime() const {
  std::optional<std::uint64_t> next;
  for (const auto& [id, timer] : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

// The id must belong to a running timer, as at() throws otherwise. The next due time is settled
// before the message goes out, so a handler that sets the timer again has the last word.
void FakeWindow::FireDueTimer(int id) {
  Timer& timer = timers_.at(id);
  const std::uint64_t now = platform_.Clock().Elapsed();
  timer.due += timer.period;
  if (timer.pace) {
    // From the wall clock, which the test may have set since.
    timer.due = now + UntilWholeSpan(*timer.pace);
  } else if (timer.due <= now) {
    // Expiries missed while the program was busy come as one message, as
    // a real timer's do.
    timer.due = timer.started + ((now - timer.started) / timer.period + 1) * timer.period;
  }
  // The handler may kill or set the timer again; nothing of it is touched
  // after the message has gone out.
  Send(Message{WM_TIMER, static_cast<std::uintptr_t>(id), 0, nullptr});
}

// Sends WM_TIMER at once without moving the clock or the due time, so the regular expiry still
// comes as planned.
bool FakeWindow::FireTimer(int id) {
  if (!timers_.contains(id)) {
    Log("test: FireTimer " + std::to_string(id) + ", which does not run");
    return false;
  }
  Send(Message{WM_TIMER, static_cast<std::uintptr_t>(id), 0, nullptr});
  return true;
}

// Only the id is queued; the message arrives with both parameters 0. A call on a destroyed window
// is logged but queues nothing.
void FakeWindow::PostMessage(MessageId id) {
  Log("PostMessage " + MessageName(id));
  if (!destroyed_) posted_.push_back(id);
}

int FakeWindow::DispatchPosted() {
  int delivered = 0;
  // Each message leaves the queue before it is sent, and what its handler posts is delivered in
  // this same loop. A handler that posts again each time would keep it running for good.
  while (!posted_.empty() && !destroyed_) {
    const MessageId id = posted_.front();
    posted_.pop_front();
    Send(Message{id, 0, 0, nullptr});
    ++delivered;
  }
  return delivered;
}

void FakeWindow::Destroy() {
  if (destroying_ || destroyed_) {
    Log("Destroy, already destroyed");
    return;
  }
  Log("Destroy");
  // Set before the program is told, so that a Destroy called from within Destroyed only logs and
  // does not recurse.
  destroying_ = true;
  Log("> Destroyed");
  ++destroyedCalls_;
  procedure_.Destroyed();
  // Set only after Destroyed has returned, so messages still reach the program during that call.
  // The timers and posted messages are cleared afterwards, which also takes away any it added
  // there.
  destroyed_ = true;
  visible_ = false;
  timers_.clear();
  posted_.clear();
  invalid_ = Rect{};
  erase_ = false;
}

// Goes straight to Destroy; no message asks the program first.
void FakeWindow::Close() {
  Log("user: Close");
  Destroy();
}

std::intptr_t FakeWindow::HitTest() {
  const Point origin = ClientOrigin();
  const Rect client = ClientRect();
  return HitTest(Point{origin.x + client.right / 2, origin.y + client.bottom / 2});
}

std::intptr_t FakeWindow::HitTest(Point screen) {
  return Send(Message{WM_NCHITTEST, 0, MakeLParam(screen.x, screen.y), nullptr});
}

// Plays one mouse event at a client point. As on a real desktop the hit test comes first, in
// screen coordinates, and a program that answers it with HTCAPTION, for example, never sees the
// event as a client message. The idle watch is told of the input either way.
std::intptr_t FakeWindow::MouseMessage(MessageId id, Point client) {
  platform_.UserInput();
  const Point origin = ClientOrigin();
  const std::intptr_t hit = HitTest(Point{origin.x + client.x, origin.y + client.y});
  if (hit != HTCLIENT) {
    Log("not delivered, the hit test gave " + std::to_string(hit) + ": " + MessageName(id));
    return 0;
  }
  std::uintptr_t keys = 0;
  // A button message carries the bit of its own button in wParam; a move carries 0.
  if (id == WM_LBUTTONDOWN) keys = 0x0001;
  if (id == WM_RBUTTONDOWN) keys = 0x0002;
  if (id == WM_MBUTTONDOWN) keys = 0x0010;
  return Send(Message{id, keys, MakeLParam(client.x, client.y), nullptr});
}

void FakeWindow::LeftClick() {
  const Rect client = ClientRect();
  LeftClick(Point{client.right / 2, client.bottom / 2});
}

void FakeWindow::LeftClick(Point client) { MouseMessage(WM_LBUTTONDOWN, client); }

// The button message comes first, then WM_CONTEXTMENU in screen coordinates, which is sent even if
// the hit test kept the click from being delivered.
void FakeWindow::RightClick() {
  const Rect client = ClientRect();
  const Point at{client.right / 2, client.bottom / 2};
  MouseMessage(WM_RBUTTONDOWN, at);
  if (destroyed_) return;
  // Read again after the click, because its handler may have moved the window.
  const Point origin = ClientOrigin();
  Send(Message{WM_CONTEXTMENU, 0, MakeLParam(origin.x + at.x, origin.y + at.y), nullptr});
}

void FakeWindow::MenuKey(bool shiftF10) {
  if (shiftF10) {
    SysKeyDown(0x79);  // VK_F10
  } else {
    KeyDown(0x5D);  // VK_APPS
  }
  // An lParam of -1 marks a context menu asked for with the keyboard, so there is no mouse
  // position to read from it.
  if (!destroyed_) Send(Message{WM_CONTEXTMENU, 0, -1, nullptr});
}

void FakeWindow::MiddleClick() {
  const Rect client = ClientRect();
  MouseMessage(WM_MBUTTONDOWN, Point{client.right / 2, client.bottom / 2});
}

void FakeWindow::MouseMove() {
  const Rect client = ClientRect();
  MouseMove(Point{client.right / 2, client.bottom / 2});
}

void FakeWindow::MouseMove(Point client) { MouseMessage(WM_MOUSEMOVE, client); }

void FakeWindow::KeyDown(unsigned virtualKey) {
  platform_.UserInput();
  // The 1 in lParam is the repeat count of a single key press.
  Send(Message{WM_KEYDOWN, virtualKey, 1, nullptr});
}

void FakeWindow::SysKeyDown(unsigned virtualKey) {
  platform_.UserInput();
  // Bit 29 of lParam: the Alt key is down.
  Send(Message{WM_SYSKEYDOWN, virtualKey, 1 | (std::intptr_t{1} << 29), nullptr});
}

// The handler edits info through the pointer while Send runs; a program that does not handle the
// message leaves the defaults in place. The outcome is also kept in lastMinMax_.
MinMaxInfo FakeWindow::GetMinMaxInfo() {
  MinMaxInfo info = kDefaultMinMax;
  Send(Message{WM_GETMINMAXINFO, 0, 0, &info});
  lastMinMax_ = info;
  return info;
}

void FakeWindow::UserResize(int width, int height) {
  Log("user: Resize " + std::to_string(width) + ' ' + std::to_string(height));
  if (destroyed_ || iconic_ || zoomed_ || (style_ & WS_THICKFRAME) == 0) {
    Log("ignored, the window cannot be sized now");
    return;
  }
  const MinMaxInfo info = GetMinMaxInfo();
  // The minimum is applied last and wins if the limits conflict: asked for 320 with a maximum of
  // 300 and a minimum of 342, the width becomes 342.
  width = std::max(std::min(width, info.maxTrackSize.x), info.minTrackSize.x);
  height = std::max(std::min(height, info.maxTrackSize.y), info.minTrackSize.y);
  windowRect_.right = windowRect_.left + width;
  windowRect_.bottom = windowRect_.top + height;
  normalRect_ = windowRect_;
  ReportGeometry(true);
}

void FakeWindow::UserMove(int x, int y) {
  Log("user: Move " + std::to_string(x) + ' ' + std::to_string(y));
  if (destroyed_ || zoomed_) {
    Log("ignored, the window cannot be moved now");
    return;
  }
  windowRect_ = Rect{x, y, x + windowRect_.Width(), y + windowRect_.Height()};
  // An icon can be dragged too, but the place it will be restored to stays the same.
  if (!iconic_) normalRect_ = windowRect_;
  ReportGeometry(true);
}

}  // namespace horalux
