// The About box as the platform builds it from its template: every text
// shows whole in its control at the default font, whatever the scale
// factor the ctests set; the icon is drawn for the screen's pixels; and the
// dialog's frame offers closing only.

#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QWindow>
#include <string>

#include "platform/qt/QtDialog.h"
#include "resources/DialogTemplates.h"
#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

class IdleProcedure : public DialogProcedure {
 public:
  void Setup(DialogControls&) override {}
  void Command(DialogControls&, int, Notification) override {}
};

class QtAboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text the program puts in, as it shows the box.
    dialog_.SetItemText(IDC_ABOUT_VERSION, "1.4");
  }

  IdleProcedure procedure_;
  QtDialog dialog_{nullptr, AboutBox(), procedure_};
};

// Every static text of each of the program's dialogs, on one line, as wide
// and as high as the font draws it.
TEST(QtDialogTextTest, EveryStaticTextShowsWholeInItsControl) {
  for (const char* name : {"about_box", "set_time", "set_alarm", "scr_svr"}) {
    SCOPED_TRACE(name);
    const DialogTemplate* dialogTemplate = FindDialogTemplate(name);
    ASSERT_NE(dialogTemplate, nullptr);
    IdleProcedure procedure;
    QtDialog dialog(nullptr, *dialogTemplate, procedure);
    // The text the program puts in, as it shows the About box.
    dialog.SetItemText(IDC_ABOUT_VERSION, "1.4");
    int texts = 0;
    for (QWidget* control : dialog.Controls()) {
      const auto* label = qobject_cast<const QLabel*>(control);
      if (!label || label->text().isEmpty()) continue;
      ++texts;
      const QFontMetrics metrics(label->font());
      const QRect room = label->contentsRect();
      const QSize needed(metrics.horizontalAdvance(label->text()), metrics.height());
      EXPECT_LE(needed.width(), room.width()) << '"' << label->text().toStdString() << '"';
      EXPECT_LE(needed.height(), room.height()) << '"' << label->text().toStdString() << '"';
      // As the label lays it out: no line is broken off below the control.
      const QRect laidOut = metrics.boundingRect(
          room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
      EXPECT_LE(laidOut.height(), room.height()) << '"' << label->text().toStdString() << '"';
    }
    EXPECT_GT(texts, 0);
  }
}

TEST_F(QtAboutBoxTest, IconIsDrawnForThePixelsOfTheScreen) {
  const QLabel* icon = nullptr;
  for (QWidget* control : dialog_.Controls()) {
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label && label->text().isEmpty() && !label->pixmap().isNull()) icon = label;
  }
  ASSERT_NE(icon, nullptr);
  const qreal ratio = icon->devicePixelRatioF();
  const QPixmap pixmap = icon->pixmap();
  EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
  // As many pixels as the screen shows in the control's place.
  EXPECT_EQ(pixmap.width(), qRound(icon->width() * ratio));
  EXPECT_EQ(pixmap.height(), qRound(icon->height() * ratio));
}

TEST_F(QtAboutBoxTest, FrameOffersClosingOnly) {
  QDialog* box = dialog_.Widget();
  const Qt::WindowFlags flags = box->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Fixed in size, so that a window manager offers neither maximising nor
  // sizing.
  EXPECT_EQ(box->minimumSize(), box->maximumSize());
}

}  // namespace
}  // namespace horalux
