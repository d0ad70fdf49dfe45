#pragma once

// The menu resources of the program as data: a tree of items, each a command
// with its id, a separator or a submenu. Texts mark their mnemonic with '&'
// ("E&xit" is chosen with x); "&&" stands for a plain ampersand.

#include <string>
#include <string_view>
#include <vector>

namespace horalux {

// Command ids of the main menu, grouped by menu: File 1xx, Settings 2xx,
// Help 9xx. They reach the main window as WM_COMMAND.
inline constexpr int IDM_NEW_CLOCK = 101;
inline constexpr int IDM_EXIT = 109;
inline constexpr int IDM_SET_TIME = 201;
inline constexpr int IDM_SET_ALARM = 202;
inline constexpr int IDM_SECOND_HAND = 203;
inline constexpr int IDM_TITLE_BAR = 204;
inline constexpr int IDM_ALWAYS_ON_TOP = 205;
inline constexpr int IDM_US_DATE = 206;
inline constexpr int IDM_24_HOUR = 207;
inline constexpr int IDM_SCREEN_SAVER = 208;
inline constexpr int IDM_HINTS = 901;
inline constexpr int IDM_CLOCK_DESCRIPTIONS = 905;
inline constexpr int IDM_RENDER_TOOL = 906;
inline constexpr int IDM_DESIGN_COMPILER = 907;
inline constexpr int IDM_ABOUT = 999;

enum class MenuItemKind { Command, Separator, Submenu };

struct MenuItem {
  MenuItemKind kind = MenuItemKind::Command;
  std::string text;
  int commandId = 0;  // 0 for separators and submenus
  // An on/off setting: the item shows a check mark while the program has it
  // checked.
  bool checkable = false;
  std::vector<MenuItem> items;  // the entries of a submenu
};

// A menu bar: its top-level entries, each normally a submenu.
struct MenuTemplate {
  std::string name;
  std::vector<MenuItem> items;
};

// The menu bar of the main window, resource "main_menu".
const MenuTemplate& MainMenu();

// The menu resource of that name; null when there is none.
const MenuTemplate* FindMenuTemplate(std::string_view name);

}  // namespace horalux
