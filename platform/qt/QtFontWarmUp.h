#pragma once

#include <QFont>
#include <thread>

namespace horalux {

// Reads the desktop's font configuration on a thread of its own while Qt
// opens the display. The menu bar in the first frame needs the fonts, and
// reading the configuration's files and caches is the largest single part
// of the start; done beside the rest, it does not stand in front of the
// first frame. Fontconfig keeps one configuration for the process: if Qt
// asks for it first, both read it and one of the two is dropped.
class QtFontWarmUp {
 public:
  QtFontWarmUp() = default;
  ~QtFontWarmUp();
  QtFontWarmUp(const QtFontWarmUp&) = delete;
  QtFontWarmUp& operator=(const QtFontWarmUp&) = delete;

  // Starts the reading; once only.
  void Start();

 private:
  std::thread thread_;
};

// Once the application exists, makes Qt's font database (the fonts the
// desktop has and the fallbacks for the menu's font) on a thread of its own
// while the window is made: the database is the process's, kept for the
// window's menu bar, which needs it for the first frame. It ends before
// the application does.
class QtMenuFontWarmUp {
 public:
  QtMenuFontWarmUp() = default;
  ~QtMenuFontWarmUp();
  QtMenuFontWarmUp(const QtMenuFontWarmUp&) = delete;
  QtMenuFontWarmUp& operator=(const QtMenuFontWarmUp&) = delete;

  // Starts it for a font like menuFont; once only.
  void Start(const QFont& menuFont);

 private:
  std::thread thread_;
};

}  // namespace horalux
