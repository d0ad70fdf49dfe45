#pragma once

// The program's message boxes: text and caption as given (see TextForBox
// for texts too long for the screen), one OK button, the icon of the
// style. A box is never larger than its screen.

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "framework/Dialog.h"

class QWidget;

namespace horalux {

QMessageBox::Icon IconOf(MessageBoxStyle style);

// The text as a box shows it: as given, but a run without spaces longer
// than a line (a deep path) is shortened in the middle and may be broken
// after its slashes, so that the box fits the screen.
QString TextForBox(const std::string& text);

// A message box ready to run; owner may be null. A topmost box stays above
// every other window, as a box of a topmost window must. Given an area of
// the screen, the box opens in the middle of it.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const std::string& text,
                                            const std::string& caption, MessageBoxStyle style,
                                            bool topmost,
                                            std::optional<QRect> centreOn = std::nullopt);

// Runs the box modally; the button pressed, which is always IDOK. While
// boxes go to standard error, the caption and text are written there as
// one line instead, and the box is not shown.
int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageBoxStyle style, bool topmost,
                  std::optional<QRect> centreOn = std::nullopt);

// While the program ends on a signal or with the session, nobody is there
// to answer a box: what a box would say goes to standard error.
void SendMessageBoxesToStandardError(bool send);

}  // namespace horalux
