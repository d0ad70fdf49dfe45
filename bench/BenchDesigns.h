#pragma once

// Designs for the benchmarks, made in memory: a face description that uses
// every one of its 501 values, most of them in rings, as a rich design
// would, and one that asks for as many rotations as fit.

#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <vector>

#include "design/BuildFace.h"
#include "design/ClockDesign.h"
#include "framework/Real6.h"

namespace horalux::bench {

inline Real6 Real(double value) {
  const auto real = Real6::FromDouble(value);
  if (real) return *real;
  std::cerr << value << " has no Real6\n";
  std::abort();
}

class DescriptionBuilder {
 public:
  // opcode, pen width, pen and brush colours, fill.
  DescriptionBuilder& Header(double opcode, double pen, double fill) {
    return Add({opcode, pen, 10, 20, 30, 200, 180, 160, fill});
  }
  DescriptionBuilder& Add(std::initializer_list<double> values) {
    values_.insert(values_.end(), values);
    return *this;
  }
  // count points along a small zig-zag, 2 units apart.
  DescriptionBuilder& Points(int count, double x0, double y0) {
    for (int k = 0; k < count; ++k) Add({x0 + (k % 2) * 2.0, y0 + k * 0.5});
    return *this;
  }
  std::vector<double> Values() const { return values_; }

 private:
  std::vector<double> values_;
};

inline FaceDescriptionValues ToDescription(const std::vector<double>& values) {
  if (values.size() > kFaceDescriptionSize) {
    std::cerr << "description of " << values.size() << " values\n";
    std::abort();
  }
  FaceDescriptionValues description{};
  for (std::size_t i = 0; i < values.size(); ++i) description[i] = Real(values[i]);
  return description;
}

// 500 values of records and the terminator as the 501st: minute and hour
// ticks, numerals as rotated polylines and poly-polygons, and a large
// central poly-polygon: 218 shapes and 1,152 rotated points.
inline FaceDescriptionValues RichFace() {
  DescriptionBuilder b;
  b.Header(1, 0, 1).Add({-0.5, -3, 0.5, 3, 60, 0, 0, 90});                // 17: 60 ticks
  b.Header(3, 1, 0).Add({20}).Points(20, -2, -5).Add({1, 12, 0, 0, 75});  // 55: 12 numerals
  b.Header(0, 0, 1).Add({-1, -1, 1, 1, 48, 0, 0, 82});                    // 17: 48 dots
  b.Header(4, 0.6, 1).Add({4, 5, 5, 5, 5, 20}).Points(20, -3, -4).Add({1, 12, 0, 0, 62});  // 60
  b.Header(3, 1, 0).Add({10}).Points(10, -1, -2).Add({1, 60, 0, 0, 95});  // 35: 60 marks
  b.Header(4, 1, 1).Add({20});                                            // 233: a rosette
  for (int k = 0; k < 20; ++k) b.Add({5});
  b.Add({100}).Points(100, -20, -25).Add({0, 0});
  b.Header(2, 1, 1).Add({-4, -2, 4, 2, -3, -1, 12, 0, 0, 50});         // 19
  b.Header(0, 2, 0).Add({-5, -5, 5, 5, 4, 0, 0, 40});                  // 17
  b.Header(1, 1, 0).Add({-98, -98, 98, 98, 0});                        // 14
  b.Header(3, 1, 0).Add({9}).Points(9, -1, -2).Add({1, 8, 0, 0, 30});  // 33
  b.Add({999});
  const FaceDescriptionValues description = ToDescription(b.Values());
  const auto length = FaceDescriptionLength(description);
  if (!length || *length != 501) {
    std::cerr << "the rich face does not use exactly 501 values\n";
    std::abort();
  }
  return description;
}

// Rings of rotated polylines with as many points as fit: 13,560 rotations.
inline FaceDescriptionValues MostRotationsFace() {
  DescriptionBuilder b;
  b.Header(3, 1, 0).Add({100}).Points(100, -2, -25).Add({1, 60, 0, 0, 70});
  b.Header(3, 1, 0).Add({100}).Points(100, -2, -25).Add({1, 60, 0, 0, 40});
  b.Header(3, 1, 0).Add({26}).Points(26, -2, -6).Add({1, 60, 0, 0, 90});
  b.Add({999});
  return ToDescription(b.Values());
}

inline std::unique_ptr<ClockDesign> MakeBenchDesign(const FaceDescriptionValues& face) {
  auto design = std::make_unique<ClockDesign>();
  design->SetRadius(Real(100));
  design->FaceDescription() = face;
  design->SetBackgroundIndex(16);
  return design;
}

// A second hand from 15 units behind the pivot to 85 beyond it.
inline ClockHand SecondHand() {
  ClockHand::Outline outline{};
  const double values[] = {3, -15, 2, 0, 1.5, 85, 0};
  for (std::size_t i = 0; i < std::size(values); ++i) outline[i] = Real(values[i]);
  return ClockHand(outline, Rgb(0xCC, 0, 0), 0, 0, Real(100));
}

}  // namespace horalux::bench
