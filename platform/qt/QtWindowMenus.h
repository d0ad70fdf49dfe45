#pragma once

// The menus of a window, each loaded once from its resource and named by a
// handle from 1 on, and the one attached as the window's menu bar. The bar
// shows only while the window is decorated.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/Window.h"

class QMenuBar;
class QWidget;

namespace horalux {

class QtMenu;

class QtWindowMenus {
 public:
  QtWindowMenus();
  ~QtWindowMenus();
  QtWindowMenus(const QtWindowMenus&) = delete;
  QtWindowMenus& operator=(const QtWindowMenus&) = delete;

  // The handle of the menu of the resource, built on parent the first time;
  // onCommand gets the commands chosen from it. 0 without such a resource.
  MenuHandle Load(std::string_view resourceName, QWidget& parent,
                  std::function<void(int commandId)> onCommand);
  // The menu of a handle; null for none.
  QtMenu* Menu(MenuHandle menu) const;
  // Attaches the menu (0, or a handle of no menu, for none).
  void Attach(MenuHandle menu) { attached_ = Menu(menu) ? menu : 0; }
  // The bar of the attached menu, null without one or while the window is
  // not decorated.
  QMenuBar* Bar(bool decorated) const;
  // Hides the bars of all menus but shown.
  void HideAllBut(const QMenuBar* shown) const;
  // Marks the command in every menu, attached or not, so that a menu put
  // back shows the marks set meanwhile.
  void SetChecked(int commandId, bool checked) const;

 private:
  std::vector<std::unique_ptr<QtMenu>> menus_;
  MenuHandle attached_ = 0;
};

}  // namespace horalux
