#include "tools/clkc/SourceFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "design/FaceShape.h"
#include "framework/Rounding.h"

namespace horalux {

namespace {

// The sixteen basic colours of the web, all of which are also Palette
// colours, then a few more of the common web names with their usual
// values, then the aliases.
constexpr std::array<NamedColour, 43> kColourNames = {{
    {"black", Rgb(0, 0, 0)},           {"white", Rgb(255, 255, 255)},
    {"red", Rgb(255, 0, 0)},           {"lime", Rgb(0, 255, 0)},
    {"blue", Rgb(0, 0, 255)},          {"yellow", Rgb(255, 255, 0)},
    {"cyan", Rgb(0, 255, 255)},        {"magenta", Rgb(255, 0, 255)},
    {"silver", Rgb(192, 192, 192)},    {"gray", Rgb(128, 128, 128)},
    {"maroon", Rgb(128, 0, 0)},        {"olive", Rgb(128, 128, 0)},
    {"green", Rgb(0, 128, 0)},         {"purple", Rgb(128, 0, 128)},
    {"teal", Rgb(0, 128, 128)},        {"navy", Rgb(0, 0, 128)},
    {"orange", Rgb(255, 165, 0)},      {"gold", Rgb(255, 215, 0)},
    {"brown", Rgb(165, 42, 42)},       {"pink", Rgb(255, 192, 203)},
    {"ivory", Rgb(255, 255, 240)},     {"beige", Rgb(245, 245, 220)},
    {"lightgray", Rgb(211, 211, 211)}, {"dimgray", Rgb(105, 105, 105)},
    {"crimson", Rgb(220, 20, 60)},     {"darkred", Rgb(139, 0, 0)},
    {"darkgreen", Rgb(0, 100, 0)},     {"darkblue", Rgb(0, 0, 139)},
    {"skyblue", Rgb(135, 206, 235)},   {"steelblue", Rgb(70, 130, 180)},
    {"indigo", Rgb(75, 0, 130)},       {"violet", Rgb(238, 130, 238)},
    {"chocolate", Rgb(210, 105, 30)},  {"tan", Rgb(210, 180, 140)},
    {"khaki", Rgb(240, 230, 140)},     {"coral", Rgb(255, 127, 80)},
    {"salmon", Rgb(250, 128, 114)},    {"orchid", Rgb(218, 112, 214)},
    {"aqua", Rgb(0, 255, 255)},        {"fuchsia", Rgb(255, 0, 255)},
    {"grey", Rgb(128, 128, 128)},      {"lightgrey", Rgb(211, 211, 211)},
    {"dimgrey", Rgb(105, 105, 105)},
}};

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::optional<Real6> Encode(double value) {
  const auto encoded = Real6::FromDouble(value);
  if (!encoded) return std::nullopt;
  return *encoded;
}

// The decimal digits and exponent of value with `digits` significant
// digits, as printf's %e gives them: "-1.2345e+02" gives "-", "12345", 2.
struct DecimalForm {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

DecimalForm Scientific(double value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  DecimalForm form;
  const char* p = text;
  if (*p == '-') {
    form.negative = true;
    ++p;
  }
  for (; *p != 'e' && *p != '\0'; ++p) {
    if (*p != '.') form.digits.push_back(*p);
  }
  if (*p == 'e') form.exponent = std::atoi(p + 1);
  while (form.digits.size() > 1 && form.digits.back() == '0') form.digits.pop_back();
  return form;
}

// The digits written out in plain notation where that stays short, in
// scientific notation otherwise: 1.5, 100, 0.001, 1e-7, 1.25e+38.
std::string Render(const DecimalForm& form) {
  std::string text = form.negative ? "-" : "";
  const int count = static_cast<int>(form.digits.size());
  const int e = form.exponent;
  // Whole numbers up to a billion, and anything whose digits reach the
  // decimal point without zeros added, read best written out.
  if (e >= -5 && e < 16 && (e < 9 || e + 1 <= count)) {
    if (e < 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-e - 1), '0');
      text += form.digits;
    } else if (e + 1 >= count) {
      text += form.digits;
      text.append(static_cast<std::size_t>(e + 1 - count), '0');
    } else {
      text += form.digits.substr(0, static_cast<std::size_t>(e + 1));
      text += '.';
      text += form.digits.substr(static_cast<std::size_t>(e + 1));
    }
    return text;
  }
  text += form.digits[0];
  if (count > 1) {
    text += '.';
    text += form.digits.substr(1);
  }
  text += 'e';
  text += e < 0 ? '-' : '+';
  text += std::to_string(e < 0 ? -e : e);
  return text;
}

bool ReadsBackTo(const std::string& text, const Real6& value) {
  const auto read = Real6FromNumberText(text);
  return read && *read == value;
}

}  // namespace

std::span<const NamedColour> ColourNames() { return kColourNames; }

std::optional<ColorRef> ColourByName(std::string_view name) {
  for (const NamedColour& entry : kColourNames) {
    if (entry.name == name) return entry.colour;
  }
  return std::nullopt;
}

std::optional<std::string_view> ColourName(ColorRef colour) {
  for (const NamedColour& entry : kColourNames) {
    if (entry.colour == colour) return entry.name;
  }
  return std::nullopt;
}

std::string HexColourText(ColorRef colour) {
  std::string text = "#";
  for (int component : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
    text += kHexDigits[component >> 4];
    text += kHexDigits[component & 0xF];
  }
  return text;
}

Result<Real6, std::string> Real6FromNumberText(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                         std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    return Fail("the number " + std::string(text) + " is out of range");
  }
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    return Fail("'" + std::string(text) + "' is not a number");
  }
  const auto encoded = Real6::FromDouble(value);
  if (!encoded) {
    return Fail("the number " + std::string(text) + " is " +
                std::string(Real6ErrorText(encoded.error())) + " (at most about 1.7e38)");
  }
  return *encoded;
}

std::string Real6HexText(const Real6& value) {
  std::string text = "r6:";
  for (std::uint8_t byte : value.Bytes()) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

std::string Real6Text(const Real6& value) {
  if (value.IsZero()) return value == Real6() ? "0" : Real6HexText(value);
  // Every Real6 is exactly a double, and 17 significant digits name every
  // double, so the search always ends; the fewest digits that read back to
  // the same 40-bit value are usually far fewer (0.1, not 0.10000000000036).
  const double exact = value.ToDouble();
  for (int digits = 1; digits <= 17; ++digits) {
    const std::string text = Render(Scientific(exact, digits));
    if (ReadsBackTo(text, value)) return text;
  }
  return Real6HexText(value);
}

std::optional<long long> ExactInteger(const Real6& value) {
  const double v = value.ToDouble();
  // Counts, colours and flags are small; anything beyond 2^31 is no field
  // value the readable records write.
  if (!(std::fabs(v) < 2147483648.0) || v != std::trunc(v)) return std::nullopt;
  const auto k = static_cast<long long>(v);
  const std::optional<Real6> canonical = Encode(static_cast<double>(k));
  if (!canonical || *canonical != value) return std::nullopt;
  return k;
}

Real6 IntegerReal6(long long value) {
  const std::optional<Real6> real = Encode(static_cast<double>(value));
  return real.value_or(Real6());
}

bool IsTerminator(const Real6& value) { return value.ToDouble() >= kFaceTerminator; }

long long RoundField(const Real6& value) { return RoundHalfEven<long long>(value.ToDouble()); }

bool IsRingCopies(long long n) { return n == 4 || n == 8 || n == 12 || n == 48 || n == 60; }

std::optional<std::size_t> FaceRecordLength(std::span<const Real6> values, std::size_t start) {
  const std::size_t size = values.size();
  const auto available = [&](std::size_t count) { return start <= size && count <= size - start; };
  // A count that sets the length: a negative one, or one beyond all the
  // values there are, leaves the length unknown.
  const auto lengthCount = [&](std::size_t at) -> std::optional<std::size_t> {
    const long long count = RoundField(values[start + at]);
    if (count < 0 || static_cast<unsigned long long>(count) > size) return std::nullopt;
    return static_cast<std::size_t>(count);
  };
  // The ring count at `at` and the three ring values when it is not 0.
  const auto withRing = [&](std::size_t at) -> std::optional<std::size_t> {
    if (!available(at + 1)) return std::nullopt;
    const std::size_t length = at + 1 + (RoundField(values[start + at]) != 0 ? 3 : 0);
    if (!available(length)) return std::nullopt;
    return length;
  };

  if (!available(kRecordHeaderSize)) return std::nullopt;
  const std::optional<ShapeKind> kind = ShapeKindOf(RoundField(values[start]));
  if (!kind) return kRecordHeaderSize;
  switch (*kind) {
    case ShapeKind::Ellipse:
    case ShapeKind::Rectangle:
      return withRing(kRecordHeaderSize + 4);
    case ShapeKind::RoundRect:
      return withRing(kRecordHeaderSize + 6);
    case ShapeKind::Polyline: {
      if (!available(kRecordHeaderSize + 1)) return std::nullopt;
      const auto m = lengthCount(kRecordHeaderSize);
      if (!m) return std::nullopt;
      return withRing(kRecordHeaderSize + 1 + 2 * *m + 1);
    }
    case ShapeKind::PolyPolygon:
      break;
  }
  if (!available(kRecordHeaderSize + 1)) return std::nullopt;
  const auto p = lengthCount(kRecordHeaderSize);
  if (!p) return std::nullopt;
  const std::size_t total = kRecordHeaderSize + 1 + *p;
  if (!available(total + 1)) return std::nullopt;
  const auto t = lengthCount(total);
  if (!t) return std::nullopt;
  return withRing(total + 1 + 2 * *t + 1);
}

}  // namespace horalux
