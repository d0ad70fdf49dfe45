/*
 * Turns an icon name into a pixmap: candidate paths are tried in order, the first file that exists
 * and decodes is scaled, and a clock painted in code takes over when none does. Sizes are worked
 * out in device pixels first and the pixel ratio is set on the finished pixmap, so scaling and
 * painting need not deal with it. No result is kept here, so each call searches the folders again.
 */
#include "platform/qt/QtIcon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace horalux {
namespace {

QStringList Candidates(const QString& name) {
  QStringList folders{QStringLiteral(":/icons")};
  // The program's folder is known only once the application object exists; before that, only the
  // embedded icons are searched.
  if (QCoreApplication::instance()) {
    const QString bin = QCoreApplication::applicationDirPath();
    folders << bin << bin + QStringLiteral("/resources")
            << bin + QStringLiteral("/../share/horalux");
  }
  QStringList files;
  // The folder outranks the extension: an embedded .bmp wins over a .png beside the program.
  for (const QString& folder : folders) {
    for (const char* extension : {".png", ".ico", ".xpm", ".bmp"}) {
      files << folder + QLatin1Char('/') + name + QLatin1String(extension);
    }
  }
  return files;
}

// A clock face at ten past ten, the face clocks are shown with.
QPixmap DrawnClock(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const double r = size / 2.0 - 1.0;
  painter.translate(size / 2.0, size / 2.0);
  painter.setPen(QPen(QColor(40, 40, 40), std::max(1.0, size / 16.0)));
  painter.setBrush(QColor(250, 250, 235));
  painter.drawEllipse(QPointF(0, 0), r, r);
  for (int hour = 0; hour < 12; ++hour) {
    // Angles run clockwise from twelve, and y grows downwards, hence the minus before the cosine:
    // hour 3 points to the right.
    const double a = hour * std::numbers::pi / 6.0;
    painter.drawLine(QPointF(std::sin(a) * r * 0.8, -std::cos(a) * r * 0.8),
                     QPointF(std::sin(a) * r * 0.92, -std::cos(a) * r * 0.92));
  }
  auto hand = [&](double angle, double length) {
    painter.drawLine(QPointF(0, 0), QPointF(std::sin(angle) * length, -std::cos(angle) * length));
  };
  // Angles clockwise from twelve: the hour hand at 10 h 10 min, the minute
  // hand at 10 min.
  hand((10.0 + 10.0 / 60.0) * std::numbers::pi / 6.0, r * 0.5);
  hand(10.0 * std::numbers::pi / 30.0, r * 0.75);
  return pixmap;
}

}  // namespace

QPixmap LoadIconResource(std::string_view name, int size, qreal ratio) {
  // Size 16 at ratio 1.25 gives 20 pixels; the minimum of 1 keeps the pixmap from being null.
  const int pixels = std::max(1, static_cast<int>(std::lround(size * ratio)));
  const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  // A name with a slash is not looked up and gets the drawn clock, as an empty one does.
  if (!text.isEmpty() && !text.contains(QLatin1Char('/'))) {
    for (const QString& file : Candidates(text)) {
      if (!QFileInfo::exists(file)) continue;
      QPixmap pixmap(file);
      // A file that exists but cannot be decoded gives a null pixmap, and the search goes on.
      if (!pixmap.isNull()) {
        QPixmap scaled =
            pixmap.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        return scaled;
      }
    }
  }
  QPixmap drawn = DrawnClock(pixels);
  drawn.setDevicePixelRatio(ratio);
  return drawn;
}

}  // namespace horalux
