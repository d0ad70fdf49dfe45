#include "platform/qt/QtMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace horalux {

QtMenu::QtMenu(const MenuTemplate& menu, QWidget* parent, CommandHandler onCommand)
    : name_(menu.name), bar_(new QMenuBar(parent)), onCommand_(std::move(onCommand)) {
  // The program's menu sits inside its window on every desktop, never in a
  // global menu of the desktop, so that hiding it with the title bar works.
  bar_->setNativeMenuBar(false);
  for (const MenuItem& item : menu.items) {
    const QString text = QString::fromStdString(item.text);
    switch (item.kind) {
      case MenuItemKind::Submenu:
        AddItems(bar_->addMenu(text), item.items);
        break;
      case MenuItemKind::Command:
        AddCommand(bar_, item);
        break;
      case MenuItemKind::Separator:
        bar_->addSeparator();
        break;
    }
  }
}

void QtMenu::AddItems(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItemKind::Command:
        AddCommand(menu, item);
        break;
      case MenuItemKind::Separator:
        menu->addSeparator();
        break;
      case MenuItemKind::Submenu:
        AddItems(menu->addMenu(QString::fromStdString(item.text)), item.items);
        break;
    }
  }
}

QAction* QtMenu::AddCommand(QWidget* container, const MenuItem& item) {
  auto* action = new QAction(QString::fromStdString(item.text), container);
  container->addAction(action);
  action->setData(item.commandId);
  action->setCheckable(item.checkable);
  actions_[item.commandId] = action;
  QObject::connect(action, &QAction::triggered, container, [this, action] { Choose(action); });
  return action;
}

void QtMenu::Choose(QAction* action) {
  const int id = action->data().toInt();
  // Qt flips a checkable action when it is chosen; put the program's mark
  // back, the command decides.
  if (action->isCheckable()) action->setChecked(checked_[id]);
  if (onCommand_) onCommand_(id);
}

QAction* QtMenu::Action(int commandId) const {
  const auto it = actions_.find(commandId);
  return it == actions_.end() ? nullptr : it->second.data();
}

bool QtMenu::SetChecked(int commandId, bool checked) {
  QAction* action = Action(commandId);
  if (!action) return false;
  checked_[commandId] = checked;
  if (checked) action->setCheckable(true);
  if (action->isCheckable()) action->setChecked(checked);
  return true;
}

void QtMenu::Popup(QPoint screen) {
  if (!bar_) return;
  if (!popup_) {
    // The bar's own actions: a command chosen here is the same command, and
    // its check mark the same mark.
    popup_ = new QMenu(bar_->parentWidget());
    popup_->addActions(bar_->actions());
  }
  popup_->popup(screen);
}

bool QtMenu::IsChecked(int commandId) const {
  const QAction* action = Action(commandId);
  return action && action->isCheckable() && action->isChecked();
}

}  // namespace horalux
