#pragma once

// Everything the program needs of its platform, in one interface: the
// application with its main window and message loop, message boxes, modal
// dialogs, the open-file dialog, the desktop's document viewer, the cursor,
// the system clock, the beep and the watch on the user's input. platform/ holds its
// implementations; the tests drive the program through a recording double.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/Rect.h"
#include "framework/SystemClock.h"
#include "framework/Window.h"

namespace horalux {

// A note shown by the desktop's notification service, away from the
// clock's window, with buttons for its actions.
struct NotificationAction {
  std::string key;    // what the action callback is told
  std::string label;  // what the button says
};
struct DesktopNotification {
  std::string summary;
  std::string body;
  std::vector<NotificationAction> actions;
};

// What keeps the screen saver from starting (Platform::ScreenSaverHold).
enum class SaverHold {
  Unknown,           // the desktop has not answered yet
  None,              // nothing: the mode may start
  Inhibited,         // another program holds an idle inhibitor
  FullScreenWindow,  // another program's window is full screen on the clock's screen
};

class Platform : public SystemClock {
 public:
  // Creates the main window and runs procedure.SetupWindow on it before it
  // is shown. The window lives until it is destroyed.
  virtual Window& CreateMainWindow(const WindowAttributes& attributes,
                                   WindowProcedure& procedure) = 0;
  virtual void ShowMainWindow(ShowCommand command) = 0;
  // The area each screen offers to windows (without the desktop's panels),
  // in screen coordinates; empty when the platform cannot tell.
  virtual std::vector<Rect> ScreenRects() { return {}; }
  // Where the main window will open (its outer rectangle), told before it
  // exists, so that what shows before it, a message box about the settings
  // say, opens on the same screen.
  virtual void AnnounceMainWindow(const Rect& outer) { static_cast<void>(outer); }
  // Dispatches messages until the main window is destroyed; the exit code.
  virtual int RunMessageLoop() = 0;

  // A modal message box; owner may be none. Returns the button pressed.
  virtual int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                         MessageBoxStyle style) = 0;
  // Runs a dialog built from its template modally; the result it ended with.
  virtual int RunDialog(Window* parent, const DialogTemplate& dialog,
                        DialogProcedure& procedure) = 0;
  // Lets the user pick an existing file whose name matches pattern (letter
  // case ignored); none when cancelled. The current directory never moves.
  virtual std::optional<std::string> OpenFileDialog(Window* owner, const std::string& pattern) = 0;
  // Opens a document with the desktop's viewer for it. done comes later,
  // from the message loop, never from inside this call: false when no
  // viewer could be started for it. The clock goes on meanwhile.
  virtual void OpenDocument(const std::string& path, std::function<void(bool opened)> done) = 0;
  // Sets the cursor of the program's windows; the shape it replaces.
  virtual CursorShape SetCursor(CursorShape shape) = 0;
  virtual void Beep() = 0;
  // Shows a note through the desktop's notification service. shown comes
  // later, from the message loop, never from inside this call: true once
  // the service took the note, false when no service answered (the caller
  // then tells the user another way). action comes with the key of each
  // action the user chooses. Answers still due when the platform goes are
  // dropped.
  virtual void Notify(const DesktopNotification& note, std::function<void(bool shown)> shown,
                      std::function<void(const std::string& key)> action) = 0;

  // Watches one file, named as the program names it: the main window gets
  // WM_FILECHANGE when a file of that name is made, replaced, written or
  // removed. The file's folder is watched, not the file, since compilers
  // and editors replace a file by renaming a new one over it. A new path
  // replaces the watch; an empty one ends it. False when the platform
  // cannot watch that folder (nothing then arrives).
  virtual bool WatchFile(const std::string& path) = 0;

  // The watch on the user's input anywhere on the desktop, for the screen
  // saver. Installing it starts the count: until the user's next input,
  // the last input is the moment of installing.
  virtual void InstallIdleWatch() = 0;
  // The tick count (SystemClock::TickCount) of the last keyboard or mouse
  // input, or of installing if that came later. Where the desktop cannot
  // tell, the current tick count: the user counts as busy.
  virtual std::uint32_t LastInputTick() = 0;
  // Stops the watch; harmless when repeated or without InstallIdleWatch.
  virtual void RemoveIdleWatch() = 0;

  // Whether a modal dialog, message box or file dialog of the program is
  // open: the screen saver must not cover it, or the input that should end
  // the mode would go to the box instead.
  virtual bool ModalOpen() { return false; }
  // What keeps the screen saver from starting now, as far as the desktop
  // tells: another program holds an idle inhibitor (a video player, a
  // presentation), or another program's window is full screen on the
  // clock's screen. Never waits for the desktop: each call sends the
  // questions for the next one and answers from the replies that have come
  // in, so an answer may be a second or two old; Unknown until the first
  // replies are in.
  virtual SaverHold ScreenSaverHold() { return SaverHold::None; }
};

}  // namespace horalux
