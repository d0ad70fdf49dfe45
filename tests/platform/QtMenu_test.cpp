/*
 * Builds the program's main menu from its template as real Qt actions and checks its entries, the
 * ids it reports and its check marks. The fixture's callback gathers each chosen id in a list, so
 * a test can trigger actions and then compare what was reported, in order.
 */
#include "platform/qt/QtMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <string>
#include <vector>

#include "resources/MainMenu.h"

namespace horalux {
namespace {

// The menu as one line per entry: "File > E&xit 109", "File > ----",
// with "[x]" after the id of an entry that can carry a check mark.
void Describe(const QList<QAction*>& actions, const std::string& path,
              std::vector<std::string>& lines) {
  // Separators and submenus are sorted out first, since only the remaining entries are described
  // with an id, which is read from the action's data.
  for (const QAction* action : actions) {
    if (action->isSeparator()) {
      lines.push_back(path + "----");
    } else if (action->menu()) {
      const std::string title = action->text().toStdString();
      lines.push_back(path + title);
      // The title is added to the path for the level below, so an entry two levels down reads
      // "&Help > Companion &Tools > &Render Tool... 906".
      Describe(action->menu()->actions(), path + title + " > ", lines);
    } else {
      lines.push_back(path + action->text().toStdString() + " " +
                      std::to_string(action->data().toInt()) +
                      (action->isCheckable() ? " [x]" : ""));
    }
  }
}

class QtMenuTest : public ::testing::Test {
 protected:
  // The order of these members matters: the menu takes the parent's address and its callback
  // writes to the list, so both are made before it and destroyed after it.
  QWidget parent_;
  std::vector<int> chosen_;
  QtMenu menu_{MainMenu(), &parent_, [this](int id) { chosen_.push_back(id); }};
};

TEST_F(QtMenuTest, MainMenuHasEveryEntryWithItsMnemonicIdAndCheckability) {
  std::vector<std::string> lines;
  Describe(menu_.Bar()->actions(), "", lines);
  // The whole list is compared, so an entry that is missing, added or moved fails the test, as
  // does a changed mnemonic.
  const std::vector<std::string> expected = {
      "&File",
      "&File > New &Clock... 101",
      "&File > ----",
      "&File > E&xit 109",
      "&Settings",
      "&Settings > Set &Time... 201",
      "&Settings > Set &Alarm... 202",
      "&Settings > &Second Hand 203 [x]",
      "&Settings > ----",
      "&Settings > T&itle Bar 204 [x]",
      "&Settings > A&lways on Top 205 [x]",
      "&Settings > ----",
      "&Settings > &US Date 206 [x]",
      "&Settings > &24 Hour Time 207 [x]",
      "&Settings > ----",
      "&Settings > S&creen Saver... 208",
      "&Help",
      "&Help > &Hints and Tips... 901",
      "&Help > &Clock Descriptions... 905",
      "&Help > Companion &Tools",
      "&Help > Companion &Tools > &Render Tool... 906",
      "&Help > Companion &Tools > &Design Compiler... 907",
      "&Help > ----",
      "&Help > &About HORALUX... 999",
  };
  EXPECT_EQ(lines, expected);
  // The template is found by name as the same object, not a copy, and a name that is no menu gives
  // null.
  EXPECT_EQ(FindMenuTemplate("main_menu"), &MainMenu());
  EXPECT_EQ(FindMenuTemplate("set_time"), nullptr);
}

TEST_F(QtMenuTest, ChoosingAnEntryReportsItsIdAndLeavesTheMarkToTheProgram) {
  ASSERT_TRUE(menu_.SetChecked(IDM_SECOND_HAND, true));
  // Qt flips the mark of a checkable action when it is triggered, so the menu has to put it back.
  // Both starting states are tried: a set mark stays set and a cleared one stays cleared.
  menu_.Action(IDM_SECOND_HAND)->trigger();
  EXPECT_TRUE(menu_.IsChecked(IDM_SECOND_HAND));
  ASSERT_TRUE(menu_.SetChecked(IDM_SECOND_HAND, false));
  menu_.Action(IDM_SECOND_HAND)->trigger();
  EXPECT_FALSE(menu_.IsChecked(IDM_SECOND_HAND));
  menu_.Action(IDM_DESIGN_COMPILER)->trigger();
  EXPECT_EQ(chosen_, (std::vector<int>{IDM_SECOND_HAND, IDM_SECOND_HAND, IDM_DESIGN_COMPILER}));
}

TEST_F(QtMenuTest, CheckMarksOnOtherEntriesAndUnknownIds) {
  // A plain command can be marked too; an id the menu lacks is refused.
  EXPECT_TRUE(menu_.SetChecked(IDM_NEW_CLOCK, true));
  EXPECT_TRUE(menu_.IsChecked(IDM_NEW_CLOCK));
  EXPECT_FALSE(menu_.SetChecked(4242, true));
  EXPECT_FALSE(menu_.IsChecked(4242));
  // Marking one entry leaves the others alone.
  EXPECT_FALSE(menu_.IsChecked(IDM_US_DATE));
}

}  // namespace
}  // namespace horalux
