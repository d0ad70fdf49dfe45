#include "platform/qt/QtWindowMenus.h"

#include <QMenuBar>
#include <QWidget>

#include "platform/qt/QtMenu.h"
#include "resources/MainMenu.h"

namespace horalux {

QtWindowMenus::QtWindowMenus() = default;
QtWindowMenus::~QtWindowMenus() = default;

MenuHandle QtWindowMenus::Load(std::string_view resourceName, QWidget& parent,
                               std::function<void(int commandId)> onCommand) {
  const MenuTemplate* menu = FindMenuTemplate(resourceName);
  if (!menu) return 0;
  // A window holds one menu bar per menu resource: loading it again gives
  // the same menu, since a second bar, hidden or not, is a second menu bar
  // to a screen reader.
  for (std::size_t i = 0; i < menus_.size(); ++i) {
    if (menus_[i]->Name() == menu->name) return static_cast<MenuHandle>(i + 1);
  }
  auto built = std::make_unique<QtMenu>(*menu, &parent, std::move(onCommand));
  built->Bar()->hide();
  // The mouse over the menu bar is over the window too.
  built->Bar()->installEventFilter(&parent);
  menus_.push_back(std::move(built));
  return static_cast<MenuHandle>(menus_.size());
}

QtMenu* QtWindowMenus::Menu(MenuHandle menu) const {
  if (menu < 1 || menu > static_cast<MenuHandle>(menus_.size())) return nullptr;
  return menus_[static_cast<std::size_t>(menu - 1)].get();
}

QMenuBar* QtWindowMenus::Bar(bool decorated) const {
  const QtMenu* menu = Menu(attached_);
  return menu && decorated ? menu->Bar() : nullptr;
}

void QtWindowMenus::HideAllBut(const QMenuBar* shown) const {
  for (const auto& menu : menus_) {
    if (menu->Bar() && menu->Bar() != shown) menu->Bar()->hide();
  }
}

void QtWindowMenus::SetChecked(int commandId, bool checked) const {
  for (const auto& menu : menus_) menu->SetChecked(commandId, checked);
}

}  // namespace horalux
