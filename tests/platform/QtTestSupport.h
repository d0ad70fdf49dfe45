#pragma once

// Running the event loop in the platform tests: events are processed until
// a condition holds or a deadline passes, so a test never waits longer than
// it must and never hangs.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdint>
#include <functional>

namespace horalux {

// Processes events until done() holds; whether it did within the time.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents();
  }
  return true;
}

// Processes the events that are due now and those they post in turn.
inline void PumpPending() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
  }
}

// Processes events for the given time.
inline void PumpFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace horalux

#include <optional>
#include <string>
#include <vector>

#include "framework/Window.h"

namespace horalux {

// A window procedure that records what reaches it. Each message can be
// answered through `answer`; Paint runs `paint` when set.
class TestProcedure : public WindowProcedure {
 public:
  struct PaintCall {
    Rect rect;
    bool iconic = false;
  };

  void SetupWindow(Window& window) override {
    window_ = &window;
    ++setups;
    visibleAtSetup = (window.Style() & WS_VISIBLE) != 0;
    if (setup) setup(window);
  }
  std::optional<std::intptr_t> HandleMessage(const Message& message) override {
    messages.push_back(message);
    if (message.id == WM_GETMINMAXINFO && message.minMax) {
      offeredLimits = *message.minMax;
      if (limits) *message.minMax = *limits;
      return 0;
    }
    if (answer) return answer(message);
    return std::nullopt;
  }
  void Paint(DrawingSurface& dc, const Rect& paintRect) override {
    paints.push_back({paintRect, window_ && window_->IsIconic()});
    if (paint) paint(dc, paintRect);
  }
  void Destroyed() override {
    ++destroyedCalls;
    iconicWhenDestroyed = window_ && window_->IsIconic();
  }

  // The messages of one id, in order.
  std::vector<Message> Of(MessageId id) const {
    std::vector<Message> found;
    for (const Message& m : messages) {
      if (m.id == id) found.push_back(m);
    }
    return found;
  }
  int Count(MessageId id) const { return static_cast<int>(Of(id).size()); }
  int CountTimer(int timerId) const {
    int n = 0;
    for (const Message& m : Of(WM_TIMER)) n += m.wParam == static_cast<std::uintptr_t>(timerId);
    return n;
  }

  std::function<void(Window&)> setup;
  std::function<std::optional<std::intptr_t>(const Message&)> answer;
  std::function<void(DrawingSurface&, const Rect&)> paint;
  std::optional<MinMaxInfo> limits;

  std::vector<Message> messages;
  std::vector<PaintCall> paints;
  std::optional<MinMaxInfo> offeredLimits;
  int setups = 0;
  bool visibleAtSetup = true;
  int destroyedCalls = 0;
  bool iconicWhenDestroyed = false;

 private:
  Window* window_ = nullptr;
};

}  // namespace horalux
