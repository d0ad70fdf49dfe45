// Feeds arbitrary text to the reader of the numbers typed into the dialogs'
// edit fields, with a range from the first eight bytes. A number read must
// lie in the range and be what the text spells, digit by digit; a text that
// spells no number must give none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "timekeeping/FieldNumber.h"

namespace {

// One edit field holding the text, read as the platform reads controls:
// the first maxChars characters.
class OneField final : public horalux::DialogControls {
 public:
  explicit OneField(std::string text) : text_(std::move(text)) {}
  void SetItemText(int, const std::string& text) override { text_ = text; }
  std::string ItemText(int, int maxChars) const override {
    return text_.substr(0, static_cast<std::size_t>(maxChars));
  }
  void CheckButton(int, bool) override {}
  bool IsButtonChecked(int) const override { return false; }
  void EnableItem(int, bool) override {}
  void SetFocusItem(int) override {}
  void SelectItemText(int) override {}
  void SetTopmost() override {}
  int MessageBox(const std::string&, const std::string&, horalux::MessageBoxStyle) override {
    return horalux::IDOK;
  }
  void End(int) override {}

 private:
  std::string text_;
};

// The number the text spells, worked out another way: leading spaces, an
// optional sign, then only digits, at least one, within 32 bits.
std::optional<long long> Spelled(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  const bool negative = text.front() == '-';
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t first = text.find_first_not_of('0');
  if (first == std::string_view::npos) return 0;
  text.remove_prefix(first);
  if (text.size() > 10) return std::nullopt;
  const long long value = std::stoll(std::string(text));
  const long long signedValue = negative ? -value : value;
  if (signedValue < INT32_MIN || signedValue > INT32_MAX) return std::nullopt;
  return signedValue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
  std::memcpy(&lowest, data, 4);
  std::memcpy(&highest, data + 4, 4);
  const std::string text(reinterpret_cast<const char*>(data + 8), size - 8);

  const std::optional<std::int32_t> parsed = horalux::ParseFieldNumber(text);
  const std::optional<long long> spelled = Spelled(text);
  if (parsed.has_value() != spelled.has_value()) std::abort();
  if (parsed && *parsed != *spelled) std::abort();

  const OneField field(text);
  const std::optional<std::int32_t> read = horalux::ReadFieldNumber(field, 1, lowest, highest);
  const std::optional<long long> expected =
      Spelled(std::string_view(text).substr(0, horalux::kFieldReadLimit));
  const bool inRange = expected && *expected >= lowest && *expected <= highest;
  if (read.has_value() != inRange) std::abort();
  if (read && *read != *expected) std::abort();
  return 0;
}
