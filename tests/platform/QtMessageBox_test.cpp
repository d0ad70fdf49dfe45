/*
 * Checks the message boxes in two ways: most tests inspect a box from MakeMessageBox without
 * running it, and one runs RunMessageBox in full and presses its button from a timer. The last
 * tests cover long texts, which are shortened and given places to break so that the box fits the
 * screen, while ordinary texts stay as they are.
 */
#include "platform/qt/QtMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "tests/platform/QtTestSupport.h"

namespace horalux {
namespace {

TEST(QtMessageBoxTest, EachStyleHasItsIcon) {
  struct Case {
    const char* name;
    MessageBoxStyle style;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {
      {"stop", MessageBoxStyle::IconStop, QMessageBox::Critical},
      {"exclamation", MessageBoxStyle::IconExclamation, QMessageBox::Warning},
      {"information", MessageBoxStyle::IconInformation, QMessageBox::Information},
      {"plain OK", MessageBoxStyle::Ok, QMessageBox::NoIcon},
  };
  // The icon is checked twice, from the mapping alone and on a finished box, so a failure shows
  // which of the two is wrong.
  for (const Case& c : cases) {
    EXPECT_EQ(IconOf(c.style), c.icon) << c.name;
    EXPECT_EQ(MakeMessageBox(nullptr, "text", "caption", c.style, false)->icon(), c.icon) << c.name;
  }
}

TEST(QtMessageBoxTest, TextAndCaptionAreShownExactlyWithOneOkButton) {
  // A text that would be markup, with the leading space of a message that
  // follows a number.
  const std::string text = " Time correction <b>has</b> been set & so on.";
  const auto box = MakeMessageBox(nullptr, text, "Clock", MessageBoxStyle::IconInformation, false);
  EXPECT_EQ(box->text().toStdString(), text);
  // Left to itself, Qt guesses whether a text is markup and would show the word between the tags
  // in bold.
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Clock"));
  // Stops the test here if the count is wrong, because the next line takes the first button of the
  // list.
  ASSERT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
  EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(QtMessageBoxTest, TopmostBoxStaysOnTopAndBelongsToItsOwner) {
  QWidget owner;
  const auto box =
      MakeMessageBox(&owner, "text", "WARNING", MessageBoxStyle::IconExclamation, true);
  EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(box->parentWidget(), &owner);
}

TEST(QtMessageBoxTest, RunningTheBoxReturnsOk) {
  bool seen = false;
  const QObject guard;
  // RunMessageBox returns only once the box is closed, so the click is queued beforehand and runs
  // inside the box's own event loop. The guard ties the timer to this test: once the guard is
  // gone, the lambda and its reference to seen are no longer used.
  QTimer::singleShot(0, &guard, [&] {
    PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A failure here leaves only the lambda, not the test.
    ASSERT_NE(box, nullptr);
    seen = box->text() == QStringLiteral("Missing clock file.");
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(
      RunMessageBox(nullptr, "Missing clock file.", "ERROR", MessageBoxStyle::IconStop, false),
      IDOK);
  EXPECT_TRUE(seen);
}

// The warning of a queue in a folder 4,542 characters deep must fit the
// screen: a box wider than it leaves its OK button out of reach.
TEST(QtMessageBoxTest, ABoxWithADeepPathFitsTheScreenAndNamesTheFile) {
  // 18 levels of 251 characters and the 12 of the file name make a path of 4530 characters without
  // a single space to wrap at.
  std::string path;
  for (int level = 0; level < 18; ++level) path += "/" + std::string(250, 'd');
  path += "/horalux.que";
  const std::string text =
      "The clock queue cannot be used: cannot open " + path + ": File name too long.";
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  const auto box =
      MakeMessageBox(nullptr, text, "WARNING", MessageBoxStyle::IconExclamation, false, area);
  // The box is shown before it is measured, since the frame is part of what must fit.
  box->show();
  PumpUntil([&] { return box->isVisible(); });
  EXPECT_LE(box->frameGeometry().width(), area.width());
  EXPECT_LE(box->frameGeometry().height(), area.height());
  // Without the break chances after the slashes, which are not seen.
  const QString shown = box->text().remove(QChar(0x200B));
  EXPECT_TRUE(shown.startsWith(QStringLiteral("The clock queue cannot be used: cannot open /ddd")));
  EXPECT_TRUE(shown.contains(QStringLiteral("horalux.que: File name too long.")));
  // The middle of the path is left out: of more than 4530 characters fewer than 400 remain, with
  // the start of the sentence, the file name and the reason still there.
  EXPECT_LT(shown.size(), 400);
  box->hide();
}

TEST(QtMessageBoxTest, ShortTextsAndSentencesAreShownAsGiven) {
  const std::string sentence(30, 'x');
  std::string words;
  // 200 characters in all, but with spaces to wrap at, so the length alone must not change the
  // text.
  for (int i = 0; i < 40; ++i) words += "word ";
  for (const std::string& text : {std::string("Missing clock file."), sentence, words,
                                  std::string("/home/user/clocks/default.clk")}) {
    // The comparison is exact, so an unseen break character added to the short path would fail
    // too.
    EXPECT_EQ(TextForBox(text).toStdString(), text);
  }
}

}  // namespace
}  // namespace horalux
