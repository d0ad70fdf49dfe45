#pragma once

// Clock designs made in memory for the tests of the face, the hands and the
// render tool: a face description from a list of reals, hands from their
// points, and the rest of the design set field by field. Header only.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "design/ClockDesign.h"
#include "framework/Real6.h"
#include "hands/ClockHand.h"
#include "shell/Settings.h"
#include "tests/support/FakePlatform.h"

namespace horalux::design_fixture {

// The Real6 of value; the test fails if there is none.
inline Real6 Real(double value) {
  const auto real = Real6::FromDouble(value);
  if (real) return *real;
  ADD_FAILURE() << value << " has no Real6";
  return Real6();
}

// A face description of 501 values: `values` from element `start` on, zeros
// elsewhere.
inline FaceDescriptionValues Description(std::initializer_list<double> values,
                                         std::size_t start = 0) {
  FaceDescriptionValues description{};
  std::size_t i = start;
  for (double v : values) {
    if (i >= description.size()) {
      ADD_FAILURE() << "description longer than 501 values";
      break;
    }
    description[i++] = Real(v);
  }
  return description;
}

inline FaceDescriptionValues Description(const std::vector<double>& values, std::size_t start = 0) {
  FaceDescriptionValues description{};
  for (std::size_t k = 0; k < values.size() && start + k < description.size(); ++k) {
    description[start + k] = Real(values[k]);
  }
  if (start + values.size() > description.size()) ADD_FAILURE() << "description too long";
  return description;
}

// One side of a hand, pivot outwards, and its point count; a count that
// differs from the number of points makes a malformed outline.
struct HandRecipe {
  std::vector<std::pair<double, double>> points;
  ColorRef color = 0;
  double pivotX = 0.0;
  double pivotY = 0.0;  // upwards, as the design file holds it
  std::optional<double> count;
};

inline ClockHand::Outline Outline(const HandRecipe& hand) {
  ClockHand::Outline outline{};
  outline[0] = Real(hand.count.value_or(static_cast<double>(hand.points.size())));
  for (std::size_t j = 0; j < hand.points.size() && 2 * j + 2 < outline.size(); ++j) {
    outline[2 * j + 1] = Real(hand.points[j].first);
    outline[2 * j + 2] = Real(hand.points[j].second);
  }
  return outline;
}

inline void PutReal(HandBlock::Image& bytes, std::size_t offset, double value) {
  const Real6Bytes real = Real(value).Bytes();
  std::copy(real.begin(), real.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline void PutHand(HandBlock& block, HandKind kind, const HandRecipe& hand) {
  HandBlock::Image& bytes = block.Bytes();
  const ClockHand::Outline outline = Outline(hand);
  const std::size_t start = HandBlockLayout::Outline(kind).offset;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Real6Bytes real = outline[i].Bytes();
    std::copy(real.begin(), real.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(start + i * kReal6Size));
  }
  const std::size_t colour = HandBlockLayout::Color(kind).offset;
  for (int b = 0; b < 4; ++b) bytes[colour + b] = static_cast<std::uint8_t>(hand.color >> (8 * b));
  PutReal(bytes, HandBlockLayout::Pivot(kind).offset, hand.pivotX);
  PutReal(bytes, HandBlockLayout::Pivot(kind).offset + kReal6Size, hand.pivotY);
}

// Three distinct hands about the face centre, all pointing along their own
// axis: a wide hour hand, a long minute hand and a thin second hand.
inline HandRecipe Hand(std::vector<std::pair<double, double>> points, ColorRef color) {
  HandRecipe hand;
  hand.points = std::move(points);
  hand.color = color;
  return hand;
}
inline HandRecipe HourHand() { return Hand({{-10, 0}, {0, 8}, {50, 0}}, Rgb(0x11, 0x22, 0x33)); }
inline HandRecipe MinuteHand() { return Hand({{-10, 0}, {0, 5}, {75, 0}}, Rgb(0x44, 0x55, 0x66)); }
inline HandRecipe SecondHand() { return Hand({{-15, 2}, {85, 0}}, Rgb(0xCC, 0x00, 0x00)); }

struct DesignRecipe {
  double radius = 100.0;
  FaceDescriptionValues face = Description({999});
  std::int16_t background = 0;
  HandRecipe hour = HourHand();
  HandRecipe minute = MinuteHand();
  HandRecipe second = SecondHand();
  bool secondOnTop = false;
};

inline std::unique_ptr<ClockDesign> MakeDesign(const DesignRecipe& recipe) {
  auto design = std::make_unique<ClockDesign>();
  design->SetRadius(Real(recipe.radius));
  design->FaceDescription() = recipe.face;
  design->SetBackgroundIndex(recipe.background);
  PutHand(design->HandBlock(), HandKind::Hour, recipe.hour);
  PutHand(design->HandBlock(), HandKind::Minute, recipe.minute);
  PutHand(design->HandBlock(), HandKind::Second, recipe.second);
  design->HandBlock().Bytes()[HandBlockLayout::SecondOnTop.offset] = recipe.secondOnTop ? 1 : 0;
  return design;
}

// The platform double's main window with a client area of the given size,
// shown, whose paint step paints a design as the main window does.
class DesignWindow : public WindowProcedure {
 public:
  explicit DesignWindow(int width = 300, int height = 300) {
    WindowAttributes attributes;
    attributes.style = WS_THICKFRAME;
    attributes.width = width + 2 * FakeWindow::kFrame;
    attributes.height = height + 2 * FakeWindow::kFrame;
    attributes.background = Rgb(0xC0, 0xC0, 0xC0);
    window_ = &static_cast<FakeWindow&>(platform_.CreateMainWindow(attributes, *this));
    platform_.ShowMainWindow(ShowCommand::Normal);
    window_->PaintNow();
    window_->ClearPaints();
    platform_.ClearLog();
  }

  FakePlatform& Platform() { return platform_; }
  FakeWindow& Window() { return *window_; }
  Settings& WindowSettings() { return settings_; }
  // The design painted from now on; none paints nothing.
  void SetDesign(ClockDesign* design) { design_ = design; }

  void SetupWindow(horalux::Window&) override {}
  std::optional<std::intptr_t> HandleMessage(const Message&) override { return 0; }
  void Paint(DrawingSurface& dc, const Rect& paintRect) override {
    if (design_ != nullptr) design_->Paint(*window_, dc, paintRect, settings_.SecondHand);
  }
  void Destroyed() override {}

 private:
  FakePlatform platform_;
  FakeWindow* window_ = nullptr;
  Settings settings_;
  ClockDesign* design_ = nullptr;
};

}  // namespace horalux::design_fixture
