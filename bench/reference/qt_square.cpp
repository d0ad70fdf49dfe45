// A reference for the cost of running: the least a Qt Widgets program does
// to change what it shows once a second. One window, one precise timer of
// one second, and a repaint of an 8 x 8 square in another colour each time.
// Run beside the clock by cpu_vs_xclock.sh, it tells how much of the clock's
// CPU time is Qt's own per-second cost on the machine at hand.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

class Square : public QWidget {
 protected:
  void timerEvent(QTimerEvent*) override {
    red_ = !red_;
    update(QRect(0, 0, 8, 8));
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), red_ ? Qt::red : Qt::white);
  }

 private:
  bool red_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Square square;
  square.resize(350, 350);
  square.show();
  square.startTimer(1000, Qt::PreciseTimer);
  return QApplication::exec();
}
