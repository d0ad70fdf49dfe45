#pragma once

// The one Qt application of the benchmarks, made on first use: on the
// offscreen platform unless the environment names another, with a screen of
// 3840 x 2160, so that a window can be as large as on a large monitor.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

namespace horalux::bench {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "horalux_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    QTemporaryFile screens;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && screens.open()) {
      screens.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 3840,
                        "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      screens.flush();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    // Never destroyed: at exit, Qt's own statics may be gone before it.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
  }
}

}  // namespace horalux::bench
