#pragma once

// The program's message boxes: text and caption exactly as given, one OK
// button, the icon of the style.

#include <QMessageBox>
#include <memory>
#include <string>

#include "shell/framework/Dialog.h"

class QWidget;

namespace horalux {

QMessageBox::Icon IconOf(MessageBoxStyle style);

// A message box ready to run; owner may be null. A topmost box stays above
// every other window, as a box of a topmost window must.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const std::string& text,
                                            const std::string& caption, MessageBoxStyle style,
                                            bool topmost);

// Runs the box modally; the button pressed, which is always IDOK.
int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageBoxStyle style, bool topmost);

}  // namespace horalux
