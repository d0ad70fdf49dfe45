#pragma once

// What the program asks of the desktop besides its windows: the viewer of a
// document, and the cursor over the program's windows.

#include <functional>
#include <string>

#include "framework/Window.h"

class QObject;

namespace horalux {

// Opens the file with the desktop's application for its type. done runs
// later from the event loop, never inside this call, with false when the
// file does not exist or the desktop has no program to open it (the
// desktop's opener, xdg-open, says so by its exit status within a second
// and a half; one still running by then has started a viewer). Nothing
// waits for the opener meanwhile. done does not run once context is gone.
// A relative name is taken from the current directory.
void OpenDocumentWithDesktop(const std::string& path, QObject* context,
                             std::function<void(bool opened)> done);

// The cursor over all windows of the program.
class QtCursor {
 public:
  // The shape it replaces.
  CursorShape Set(CursorShape shape);
  CursorShape Current() const { return current_; }

 private:
  CursorShape current_ = CursorShape::Arrow;
  // Whether the wait cursor is Qt's override now. A wait while none of the
  // program's windows is on the screen, such as the loading before the
  // first frame, shows on nothing, and making the cursor would only hold
  // the start up.
  bool overriding_ = false;
};

}  // namespace horalux
