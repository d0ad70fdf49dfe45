#pragma once

// The watch on one file for Platform::WatchFile. It watches the file's
// folder (inotify, through QFileSystemWatcher), since a compiler or an
// editor replaces a file by renaming a new one over it, and the file
// itself for writes in place. A change counts when what the folder holds
// under the name differs from before (made, removed, another file, another
// size or time); changes in a burst are told once, after the file has been
// quiet for a moment, so that a reader never sees a file halfway.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

namespace horalux {

class QtFileWatch final : public QObject {
 public:
  // changed runs on the event loop for every change that settled.
  explicit QtFileWatch(std::function<void()> changed);

  // Watches path instead of the file before; an empty path ends the watch.
  // False when its folder cannot be watched.
  bool Watch(const std::string& path);

 private:
  // What the folder holds under the name, to tell a change from none.
  QString Signature() const;
  void OnChange();

  std::function<void()> changed_;
  // Made by the first Watch: the watch needs the application's event loop,
  // which the platform starts after making this.
  std::unique_ptr<QFileSystemWatcher> watcher_;
  QTimer settle_;
  QString path_;
  QString signature_;
};

}  // namespace horalux
