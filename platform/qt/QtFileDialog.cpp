#include "platform/qt/QtFileDialog.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include "platform/qt/QtWindowFlags.h"

namespace horalux {

std::unique_ptr<QFileDialog> MakeOpenFileDialog(QWidget* owner, const std::string& pattern,
                                                bool topmost) {
  auto dialog =
      std::make_unique<QFileDialog>(owner, QStringLiteral("File Open"), QDir::currentPath());
  // Qt's own dialog behaves the same on every desktop and never changes the
  // current directory as the user browses.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  QStringList patterns = QString::fromStdString(pattern).split(
      QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
  // File names match their pattern in any letter case: design files come
  // from systems that wrote names in capitals.
  dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
  if (topmost) SetStaysOnTop(dialog.get(), true);
  return dialog;
}

std::optional<std::string> RunOpenFileDialog(QWidget* owner, const std::string& pattern,
                                             bool topmost) {
  auto dialog = MakeOpenFileDialog(owner, pattern, topmost);
  const QPointer<QFileDialog> alive = dialog.get();
  const int result = dialog->exec();
  if (!alive) {
    // The owner went while the dialog ran and took the dialog with it.
    (void)dialog.release();
    return std::nullopt;
  }
  if (result != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // The name in the bytes the file system holds, whatever their encoding.
  return QFile::encodeName(files.front()).toStdString();
}

}  // namespace horalux
