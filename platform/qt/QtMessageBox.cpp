#include "platform/qt/QtMessageBox.h"

#include <QPointer>
#include <QShowEvent>
#include <QString>
#include <cstdio>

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

namespace {

// A box that places itself in the middle of an area of the screen once it
// knows its size. Left to itself, a box without an owner is placed by the
// window manager, which may well put it in a corner of the screen.
class CentredMessageBox final : public QMessageBox {
 public:
  CentredMessageBox(QWidget* owner, std::optional<QRect> area) : QMessageBox(owner), area_(area) {}

 protected:
  void showEvent(QShowEvent* event) override {
    // The box takes its final size here.
    QMessageBox::showEvent(event);
    if (area_) move(area_->center() - QPoint(width() / 2, height() / 2));
  }

 private:
  std::optional<QRect> area_;
};

bool toStandardError = false;

}  // namespace

void SendMessageBoxesToStandardError(bool send) { toStandardError = send; }

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const std::string& text,
                                            const std::string& caption, MessageBoxStyle style,
                                            bool topmost, std::optional<QRect> centreOn) {
  std::unique_ptr<QMessageBox> box = std::make_unique<CentredMessageBox>(owner, centreOn);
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
                  MessageBoxStyle style, bool topmost, std::optional<QRect> centreOn) {
  if (toStandardError) {
    std::fprintf(stderr, "horalux: %s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return IDOK;
  }
  auto box = MakeMessageBox(owner, text, caption, style, topmost, centreOn);
  // The owner may go while the box runs (the session ends, say), and takes
  // the box with it.
  const QPointer<QMessageBox> alive = box.get();
  box->exec();
  if (!alive) box.release();
  return IDOK;
}

}  // namespace horalux
