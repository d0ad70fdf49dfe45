#pragma once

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

}  // namespace horalux
