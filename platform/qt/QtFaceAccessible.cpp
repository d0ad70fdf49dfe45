#include "platform/qt/QtFaceAccessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLocale>
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace horalux {
namespace {

// How the face is known to the factory below.
const char* const kFaceName = "horalux-clock-face";

// The time as the desktop's language writes a short time.
QString TimeText(const QTime& time) {
  return QLocale::system().toString(time, QLocale::ShortFormat);
}

// The face: a picture named "Clock" (the desktop's accessibility bus has no
// role for a clock and reports Qt's as unknown, which readers skip) whose
// value is the time of day. Numerically the value
// is the seconds since midnight, for readers that ask for a number; as text
// it is the time written out, which is what readers speak.
class FaceAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit FaceAccessible(QWidget* face) : QAccessibleWidget(face, QAccessible::Graphic) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return QStringLiteral("Clock");
      case QAccessible::Value:
      case QAccessible::Description:
        return TimeText(QTime::currentTime());
      default:
        return QAccessibleWidget::text(t);
    }
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleValueInterface: the clock is read, never set from here.
  QVariant currentValue() const override { return QTime(0, 0).secsTo(QTime::currentTime()); }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 24 * 3600 - 1; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* FaceFactory(const QString& className, QObject* object) {
  static_cast<void>(className);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && widget->objectName() == QLatin1String(kFaceName)) return new FaceAccessible(widget);
  return nullptr;
}

// Tells readers at every whole minute that the face's value changed, so that
// one that watches the clock hears the new time. The timer runs only while
// assistive technology listens: with no reader it would wake the clock once
// a minute for nothing.
class MinuteAnnouncer final : public QObject, public QAccessible::ActivationObserver {
 public:
  explicit MinuteAnnouncer(QWidget* face) : QObject(face), face_(face), timer_(this) {
    timer_.setObjectName(QStringLiteral("horalux-minute-announcer"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Announce(); });
    QAccessible::installActivationObserver(this);
    accessibilityActiveChanged(QAccessible::isActive());
  }
  ~MinuteAnnouncer() override { QAccessible::removeActivationObserver(this); }
  MinuteAnnouncer(const MinuteAnnouncer&) = delete;
  MinuteAnnouncer& operator=(const MinuteAnnouncer&) = delete;

  void accessibilityActiveChanged(bool active) override {
    if (active) {
      Arm();
    } else {
      timer_.stop();
    }
  }

 private:
  void Arm() {
    const QTime now = QTime::currentTime();
    timer_.start(60000 - (now.second() * 1000 + now.msec()) + 50);
  }
  void Announce() {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent changed(face_, QTime(0, 0).secsTo(QTime::currentTime()));
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent described(face_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    Arm();
  }

  QWidget* face_;
  QTimer timer_;
};

}  // namespace

void MakeAccessibleAsClockFace(QWidget* face) {
  static const bool installed = [] {
    QAccessible::installFactory(FaceFactory);
    return true;
  }();
  static_cast<void>(installed);
  face->setObjectName(QLatin1String(kFaceName));
  new MinuteAnnouncer(face);
}

}  // namespace horalux
