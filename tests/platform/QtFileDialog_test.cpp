#include "platform/qt/QtFileDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/platform/QtTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;

// A directory with design files named in every letter case, another file
// and a subdirectory; the test runs with it as the current directory.
class QtFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    fs::create_directories(dir_ / "more");
    for (const char* name :
         {"default.clk", "STATION.CLK", "Railway.Clk", "notes.txt", "more/inner.clk"}) {
      std::ofstream(dir_ / name) << "x";
    }
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(saved_); }

  // The names the dialog lists in the directory it shows.
  static std::set<std::string> Listed(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    if (!model) return {};
    const QModelIndex root = model->index(dialog.directory().absolutePath());
    PumpUntil([&] { return model->rowCount(root) > 0; });
    PumpPending();
    std::set<std::string> names;
    for (int row = 0; row < model->rowCount(root); ++row) {
      const QModelIndex index = model->index(row, 0, root);
      // Entries the name filter rejects stay in the model, disabled.
      if (model->flags(index) & Qt::ItemIsEnabled)
        names.insert(model->fileName(index).toStdString());
    }
    return names;
  }

  fs::path saved_;
  fixture::TemporaryDirectory temporary_{"horalux-files"};
  fs::path dir_ = temporary_.path();
  // The receiver of the test's timers, which go with the test.
  QObject guard_;
};

TEST_F(QtFileDialogTest, ListsDesignFilesWhateverTheirLetterCase) {
  const auto dialog = MakeOpenFileDialog(nullptr, "*.CLK", false);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->directory().absolutePath(), QDir::currentPath());
  dialog->show();
  const std::set<std::string> expected{"default.clk", "STATION.CLK", "Railway.Clk", "more"};
  EXPECT_EQ(Listed(*dialog), expected);
  dialog->hide();
}

TEST_F(QtFileDialogTest, ChosenFileComesBackAsChosenAndTheCurrentDirectoryStays) {
  const std::string before = fs::current_path().string();
  QTimer::singleShot(0, &guard_, [&] {
    PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The user goes into the subdirectory and picks a file there.
    dialog->setDirectory(QString::fromStdString((dir_ / "more").string()));
    dialog->selectFile(QStringLiteral("inner.clk"));
    static_cast<QDialog*>(dialog)->accept();
  });
  const auto chosen = RunOpenFileDialog(nullptr, "*.CLK", true);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(fs::path(*chosen), fs::canonical(dir_ / "more" / "inner.clk"));
  EXPECT_EQ(fs::current_path().string(), before);
}

TEST_F(QtFileDialogTest, CancelGivesNothing) {
  QTimer::singleShot(0, &guard_, [&] {
    PumpUntil([] { return QApplication::activeModalWidget() != nullptr; });
    QApplication::activeModalWidget()->close();
  });
  EXPECT_FALSE(RunOpenFileDialog(nullptr, "*.CLK", false));
}

}  // namespace
}  // namespace horalux
