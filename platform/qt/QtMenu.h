#pragma once

// A menu bar built from a menu resource. Every command is an action that
// carries its command id; choosing it reports the id. Check marks belong to
// the program: choosing a checkable item does not flip its mark, the
// program sets it with SetChecked, as a desktop menu of commands behaves.

#include <QPoint>
#include <QPointer>
#include <functional>
#include <map>

#include "resources/MainMenu.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace horalux {

class QtMenu {
 public:
  using CommandHandler = std::function<void(int commandId)>;

  // The menu bar is a child of parent and goes with it.
  QtMenu(const MenuTemplate& menu, QWidget* parent, CommandHandler onCommand);
  QtMenu(const QtMenu&) = delete;
  QtMenu& operator=(const QtMenu&) = delete;

  QMenuBar* Bar() const { return bar_; }
  const std::string& Name() const { return name_; }
  // The action of a command; null when the menu has none of that id.
  QAction* Action(int commandId) const;
  // Sets or removes the check mark of a command; an item that is not a
  // setting becomes checkable for it. False when the menu has no such id.
  bool SetChecked(int commandId, bool checked);
  bool IsChecked(int commandId) const;
  // Opens the same menus, with the same actions and marks, as a popup at a
  // point on the screen; returns at once.
  void Popup(QPoint screen);
  QMenu* PopupMenu() const { return popup_; }

 private:
  void AddItems(QMenu* menu, const std::vector<MenuItem>& items);
  QAction* AddCommand(QWidget* container, const MenuItem& item);
  void Choose(QAction* action);

  std::string name_;
  QPointer<QMenuBar> bar_;
  QPointer<QMenu> popup_;
  CommandHandler onCommand_;
  std::map<int, QPointer<QAction>> actions_;
  // The program's own check marks, which a click must not change.
  std::map<int, bool> checked_;
};

}  // namespace horalux
