#pragma once

// The alarm beep. It plays a short sound of the desktop's sound theme (its
// bell) through libcanberra,
// loaded when the first beep sounds, so that the program also runs where
// the library is missing; without it, or when the sound cannot be played,
// the beep is the display's bell; after two beeps in a row that found no
// sound, the bell for the rest of the run. Sounds are played on a thread of
// their own, so that a slow or absent sound server never holds up the
// window.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace horalux {

class QtBeep {
 public:
  QtBeep() = default;
  ~QtBeep();
  QtBeep(const QtBeep&) = delete;
  QtBeep& operator=(const QtBeep&) = delete;

  // Starts a beep and returns at once.
  void Beep();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread worker_;
  int pending_ = 0;
  bool stopping_ = false;
};

}  // namespace horalux
