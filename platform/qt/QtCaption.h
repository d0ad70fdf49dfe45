#pragma once

// The caption of a window: the text the program gave it, and whether it is
// shown inverted (marked) while the window asks for attention.

#include <string>

class QWidget;

namespace horalux {

class QtCaption {
 public:
  explicit QtCaption(std::string text) : text_(std::move(text)) {}

  void SetText(std::string text) { text_ = std::move(text); }
  const std::string& Text() const { return text_; }
  // The caption as the desktop shows it, marked while it is inverted.
  std::string Displayed() const { return inverted_ ? "*** " + text_ + " ***" : text_; }
  bool IsInverted() const { return inverted_; }
  // Inverts the caption (invert) or makes it normal again; whether it was
  // normal before.
  bool Flash(bool invert) {
    const bool wasNormal = !inverted_;
    inverted_ = invert ? !inverted_ : false;
    return wasNormal;
  }
  // Shows the caption as the title of window and of its icon.
  void ShowOn(QWidget& window) const;

 private:
  std::string text_;
  bool inverted_ = false;
};

}  // namespace horalux
