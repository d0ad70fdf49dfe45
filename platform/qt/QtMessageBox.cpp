#include "platform/qt/QtMessageBox.h"

#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QString>
#include <algorithm>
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
// It is never larger than the screen it opens on, so that its OK button can
// always be reached.
class CentredMessageBox final : public QMessageBox {
 public:
  CentredMessageBox(QWidget* owner, std::optional<QRect> area) : QMessageBox(owner), area_(area) {}

 protected:
  void showEvent(QShowEvent* event) override {
    // The box takes its final size here.
    QMessageBox::showEvent(event);
    std::optional<QRect> screenArea = area_;
    if (!screenArea && screen()) screenArea = screen()->availableGeometry();
    if (screenArea && (width() > screenArea->width() || height() > screenArea->height())) {
      setFixedSize(std::min(width(), screenArea->width()),
                   std::min(height(), screenArea->height()));
    }
    if (area_) move(area_->center() - QPoint(width() / 2, height() / 2));
  }

 private:
  std::optional<QRect> area_;
};

bool toStandardError = false;

// A run of characters without a space is shown whole up to this length; a
// longer one, a path deep in folders most likely, keeps its start and its
// end (where the file's name is) around an ellipsis.
constexpr qsizetype kLongestRun = 120;
constexpr qsizetype kRunEnd = 56;
// A run longer than this may be broken after each '/', since a box breaks
// lines only between words.
constexpr qsizetype kBreakableRun = 40;
// A whole text beyond this many characters keeps its start and its end.
constexpr qsizetype kLongestText = 1200;

const QChar kEllipsis(0x2026);
const QChar kBreakChance(0x200B);  // zero-width space

}  // namespace

QString TextForBox(const std::string& text) {
  const QString given = QString::fromStdString(text);
  QString shown;
  for (qsizetype i = 0; i < given.size();) {
    if (given[i].isSpace()) {
      shown += given[i++];
      continue;
    }
    qsizetype end = i;
    while (end < given.size() && !given[end].isSpace()) ++end;
    QString run = given.mid(i, end - i);
    if (run.size() > kLongestRun) run = run.left(kRunEnd) + kEllipsis + run.right(kRunEnd);
    if (run.size() > kBreakableRun) run.replace(QChar('/'), QString('/') + kBreakChance);
    shown += run;
    i = end;
  }
  if (shown.size() > kLongestText) {
    shown = shown.left(kLongestText / 2) + kEllipsis + shown.right(kLongestText / 2);
  }
  return shown;
}

void SendMessageBoxesToStandardError(bool send) { toStandardError = send; }

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* owner, const std::string& text,
                                            const std::string& caption, MessageBoxStyle style,
                                            bool topmost, std::optional<QRect> centreOn) {
  std::unique_ptr<QMessageBox> box = std::make_unique<CentredMessageBox>(owner, centreOn);
  box->setIcon(IconOf(style));
  box->setWindowTitle(QString::fromStdString(caption));
  // The texts are shown as they are, never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(TextForBox(text));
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
