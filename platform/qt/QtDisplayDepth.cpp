#include "platform/qt/QtDisplayDepth.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

namespace horalux {

namespace {

// The fewest bits a pixel that Qt's drawing of widgets takes on X11.
constexpr int kLeastDepth = 15;

}  // namespace

std::optional<std::string> ShallowDisplayMessage(int depth) {
  if (depth >= kLeastDepth) return std::nullopt;
  return "horalux: the display has " + std::to_string(depth) +
         " bits a pixel, which the clock cannot draw on; it needs " + std::to_string(kLeastDepth) +
         " bits or more.";
}

void EndIfDisplayCannotBeDrawnOn() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const std::optional<std::string> message = ShallowDisplayMessage(screen->depth());
  if (!message) return;
  std::fputs((*message + "\n").c_str(), stderr);
  std::fflush(stderr);
  // Nothing has been read or written yet.
  std::_Exit(1);
}

}  // namespace horalux
