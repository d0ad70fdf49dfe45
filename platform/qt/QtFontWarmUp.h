#pragma once

#include <QFont>
#include <thread>

namespace horalux {

// Gets the fonts ready on threads of their own while the program starts.
// The menu bar in the first frame needs them, and reading them is the
// largest single part of the start; done beside the rest, it does not stand
// in front of the first frame. Both threads end before the application
// does.
class QtFontWarmUp {
 public:
  QtFontWarmUp() = default;
  ~QtFontWarmUp();
  QtFontWarmUp(const QtFontWarmUp&) = delete;
  QtFontWarmUp& operator=(const QtFontWarmUp&) = delete;

  // Reads the desktop's font configuration while Qt opens the display.
  // Fontconfig keeps one configuration for the process: if Qt asks for it
  // first, both read it and one of the two is dropped. Once only.
  void Start();
  // Once the application exists, makes Qt's font database (the fonts the
  // desktop has and the fallbacks for a font like menuFont) while the
  // window is made: the database is the process's, kept for the menu bar.
  // Once only.
  void StartMenuFont(const QFont& menuFont);

 private:
  std::thread configuration_;
  std::thread menuFont_;
};

}  // namespace horalux
