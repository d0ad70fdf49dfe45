#include "platform/qt/QtDesktop.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace horalux {

bool OpenDocumentWithDesktop(const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  if (path.empty() || !file.isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

CursorShape QtCursor::Set(CursorShape shape) {
  const CursorShape previous = current_;
  if (shape == previous) return previous;
  // The wait cursor overrides every window's own cursor until it is taken
  // back; the arrow is each window's own cursor.
  if (shape == CursorShape::Wait) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
  current_ = shape;
  return previous;
}

}  // namespace horalux
