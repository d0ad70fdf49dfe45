#include "platform/qt/QtFileWatch.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace horalux {
namespace {

// How long a file must stay unchanged before its change is told.
constexpr int kSettleMs = 150;

}  // namespace

QtFileWatch::QtFileWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    const QString now = Signature();
    if (now == signature_) return;
    signature_ = now;
    if (changed_) changed_();
  });
}

bool QtFileWatch::Watch(const std::string& path) {
  if (!watcher_) {
    watcher_ = std::make_unique<QFileSystemWatcher>();
    connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, [this] { OnChange(); });
    connect(watcher_.get(), &QFileSystemWatcher::fileChanged, this, [this] { OnChange(); });
  }
  if (const QStringList watched = watcher_->files() + watcher_->directories(); !watched.isEmpty()) {
    watcher_->removePaths(watched);
  }
  settle_.stop();
  path_.clear();
  if (path.empty()) return true;
  path_ = QFileInfo(QString::fromStdString(path)).absoluteFilePath();
  signature_ = Signature();
  const bool folder = watcher_->addPath(QFileInfo(path_).absolutePath());
  if (QFileInfo::exists(path_)) watcher_->addPath(path_);
  return folder;
}

QString QtFileWatch::Signature() const {
  struct stat info {};
  if (path_.isEmpty() || ::stat(QFile::encodeName(path_).constData(), &info) != 0) return {};
  return QStringLiteral("%1:%2:%3:%4.%5")
      .arg(info.st_dev)
      .arg(info.st_ino)
      .arg(info.st_size)
      .arg(info.st_mtim.tv_sec)
      .arg(info.st_mtim.tv_nsec);
}

void QtFileWatch::OnChange() {
  if (path_.isEmpty()) return;
  // A file renamed over the old one is a new file to the watcher: watch it
  // again for writes in place.
  if (!watcher_->files().contains(path_) && QFileInfo::exists(path_)) watcher_->addPath(path_);
  settle_.start();
}

}  // namespace horalux
