#include "resources/MainMenu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A menu's entries are reached from the keyboard by the letter after their
// "&": within one menu no two entries may share it, or the key would pick
// only the first.

namespace horalux {
namespace {

// The letter after the single "&" of text, in lower case; none without one.
std::optional<char> Mnemonic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;  // "&&" shows an ampersand
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return std::nullopt;
}

void ExpectDistinctMnemonics(const std::string& menuName, const std::vector<MenuItem>& items) {
  std::map<char, std::string> taken;
  for (const MenuItem& item : items) {
    if (item.kind == MenuItemKind::Separator) continue;
    const std::optional<char> letter = Mnemonic(item.text);
    EXPECT_TRUE(letter) << "\"" << item.text << "\" in " << menuName << " has no mnemonic";
    if (letter) {
      const auto [it, added] = taken.emplace(*letter, item.text);
      EXPECT_TRUE(added) << "\"" << item.text << "\" and \"" << it->second << "\" in " << menuName
                         << " share the mnemonic " << *letter;
    }
    if (item.kind == MenuItemKind::Submenu) ExpectDistinctMnemonics(item.text, item.items);
  }
}

TEST(MainMenuTest, NoTwoEntriesOfOneMenuShareAMnemonic) {
  ExpectDistinctMnemonics("the menu bar", MainMenu().items);
}

TEST(MainMenuTest, MnemonicIsTheLetterAfterASingleAmpersand) {
  EXPECT_EQ(Mnemonic("&Help"), 'h');
  EXPECT_EQ(Mnemonic("Set &Time..."), 't');
  EXPECT_EQ(Mnemonic("Fish && &Chips"), 'c');
  EXPECT_EQ(Mnemonic("None"), std::nullopt);
}

}  // namespace
}  // namespace horalux
