/*
 * Builds the main menu as a tree of values. Small helpers make one kind of item each, and nesting
 * their calls gives the tree its shape. The result is kept in a static object that both the
 * accessor and the lookup by name return.
 */
#include "resources/MainMenu.h"

namespace horalux {
namespace {

MenuItem Command(std::string text, int id) {
  // The values follow the member order of MenuItem, so a member added in the middle would shift
  // them in every helper.
  return MenuItem{MenuItemKind::Command, std::move(text), id, false, {}};
}

// A setting that the program shows checked or not.
MenuItem Setting(std::string text, int id) {
  return MenuItem{MenuItemKind::Command, std::move(text), id, true, {}};
}

MenuItem Separator() { return MenuItem{MenuItemKind::Separator, {}, 0, false, {}}; }

MenuItem Submenu(std::string text, std::vector<MenuItem> items) {
  return MenuItem{MenuItemKind::Submenu, std::move(text), 0, false, std::move(items)};
}

MenuTemplate BuildMainMenu() {
  // Mnemonics differ within each menu: Title Bar uses i and Always on Top uses l, because Set Time
  // and Set Alarm already have t and a. A new entry needs a letter that is still free among its
  // neighbours.
  return MenuTemplate{
      "main_menu",
      {
          Submenu("&File", {Command("New &Clock...", IDM_NEW_CLOCK), Separator(),
                            Command("E&xit", IDM_EXIT)}),
          Submenu(
              "&Settings",
              {Command("Set &Time...", IDM_SET_TIME), Command("Set &Alarm...", IDM_SET_ALARM),
               Setting("&Second Hand", IDM_SECOND_HAND), Separator(),
               Setting("T&itle Bar", IDM_TITLE_BAR), Setting("A&lways on Top", IDM_ALWAYS_ON_TOP),
               Separator(), Setting("&US Date", IDM_US_DATE), Setting("&24 Hour Time", IDM_24_HOUR),
               Separator(), Command("S&creen Saver...", IDM_SCREEN_SAVER)}),
          Submenu("&Help", {Command("&Hints and Tips...", IDM_HINTS),
                            Command("&Clock Descriptions...", IDM_CLOCK_DESCRIPTIONS),
                            Submenu("Companion &Tools",
                                    {Command("&Render Tool...", IDM_RENDER_TOOL),
                                     Command("&Design Compiler...", IDM_DESIGN_COMPILER)}),
                            Separator(), Command("&About HORALUX...", IDM_ABOUT)}),
      }};
}

}  // namespace

const MenuTemplate& MainMenu() {
  static const MenuTemplate menu = BuildMainMenu();
  return menu;
}

const MenuTemplate* FindMenuTemplate(std::string_view name) {
  // The pointer leads to the one static menu, which the caller does not own.
  if (name == MainMenu().name) return &MainMenu();
  return nullptr;
}

}  // namespace horalux
