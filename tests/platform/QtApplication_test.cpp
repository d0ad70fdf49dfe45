// The one application object of this test program. Widgets need a
// QApplication before the first of them is made; the environment makes one
// before any test runs, unless something made one already, and it runs on
// the offscreen platform that the test build selects.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace horalux {
namespace {

class QtApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    // Without a display the tests still run: offscreen, unless the caller
    // chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { application_.reset(); }

 private:
  int argc_ = 1;
  char name_[24] = "horalux_platform_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> application_;
};

// Registered while the program starts, before main runs the tests; gtest
// owns the environment.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

TEST(QtApplicationTest, TheTestsRunInOneWidgetApplication) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
}

}  // namespace
}  // namespace horalux
