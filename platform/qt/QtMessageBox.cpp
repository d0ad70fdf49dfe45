#include "platform/qt/QtMessageBox.h"

#include <QPointer>
#include <QString>

#include "platform/qt/QtWindowFlags.h"

namespace horalux {

QMessageBox::Icon IconOf(MessageBoxStyle style) {
  switch (style) {
    case MessageBoxStyle::IconStop:
      return QMessageBox::Critical;
    case MessageBoxStyle::IconExclamation:
      return QMessageBox::Warning;
    case MessageBoxStyle::IconInformation:
      return QMessageBox::Information;
    case MessageBoxStyle::Ok:
      return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const std::string& text,
                                            const std::string& caption, MessageBoxStyle style,
                                            bool topmost) {
  auto box = std::make_unique<QMessageBox>(owner);
  box->setIcon(IconOf(style));
  box->setWindowTitle(QString::fromStdString(caption));
  // The texts are shown as they are, never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(QString::fromStdString(text));
  box->setStandardButtons(QMessageBox::Ok);
  box->setDefaultButton(QMessageBox::Ok);
  box->setEscapeButton(QMessageBox::Ok);
  if (topmost) SetStaysOnTop(box.get(), true);
  return box;
}

int RunMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                  MessageBoxStyle style, bool topmost) {
  auto box = MakeMessageBox(owner, text, caption, style, topmost);
  // The owner may go while the box runs (the session ends, say), and takes
  // the box with it.
  const QPointer<QMessageBox> alive = box.get();
  box->exec();
  if (!alive) box.release();
  return IDOK;
}

}  // namespace horalux
