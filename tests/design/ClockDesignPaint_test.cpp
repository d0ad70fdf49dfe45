// The design's hand and face operations as the main window calls them:
// SetupHands, Resize, GetSecondHandRect and Paint.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "platform/recording/RecordingSurface.h"
#include "tests/support/DesignInMemory.h"

namespace horalux {
namespace {

using design_fixture::Description;
using design_fixture::DesignRecipe;
using design_fixture::DesignWindow;
using design_fixture::MakeDesign;

// Twelve black dots on the hours, 80 units out.
FaceDescriptionValues Dots() {
  return Description({0, 0, 0, 0, 0, 0, 0, 0, 1, -3, -3, 3, 3, 12, 0, 0, 80, 999});
}

const std::string kHour = "brush=112233";
const std::string kMinute = "brush=445566";
const std::string kSecond = "brush=CC0000";

// Which hands the lines drew, by colour, in order.
std::vector<std::string> Hands(const std::vector<std::string>& lines) {
  std::vector<std::string> hands;
  for (const std::string& line : lines) {
    if (!line.starts_with("polygon ")) continue;
    for (const std::string* colour : {&kHour, &kMinute, &kSecond}) {
      if (line.ends_with(*colour)) hands.push_back(*colour);
    }
  }
  return hands;
}

TEST(ClockDesignPaintTest, SetupHandsTakesThePositionsFromTheClock) {
  DesignWindow w;
  const auto design = MakeDesign(DesignRecipe{});
  const struct {
    DateTime now;
    int hour;
    int minute;
    int second;
  } cases[] = {
      {{1996, 3, 5, 13, 12, 0, 0}, 6, 12, 0},
      {{1996, 3, 5, 0, 59, 30, 0}, 4, 59, 30},
      {{1996, 3, 5, 12, 11, 59, 0}, 0, 11, 59},
      {{1996, 3, 5, 23, 48, 7, 0}, 59, 48, 7},
  };
  for (const auto& c : cases) {
    w.Platform().SetNow(c.now);
    design->SetupHands(w.Window(), w.Platform());
    EXPECT_EQ(design->CurrentHour(), c.hour) << c.now.hour << ':' << c.now.minute;
    EXPECT_EQ(design->CurrentMinute(), c.minute);
    EXPECT_EQ(design->CurrentSecond(), c.second);
    EXPECT_EQ(design->PreviousHour(), 0) << "left alone";
  }
}

TEST(ClockDesignPaintTest, ResizeBuildsTheFaceAndPutsTheHandsInPlace) {
  DesignWindow w(200, 300);
  DesignRecipe recipe;
  recipe.face = Dots();
  const auto design = MakeDesign(recipe);
  w.Platform().SetNow(DateTime{1996, 3, 5, 3, 40, 15, 0});
  design->SetupHands(w.Window(), w.Platform());
  design->Resize(w.Window());

  EXPECT_EQ(design->FaceShapes().size(), 12u);
  EXPECT_EQ(design->LastFaceBuild().centre, (Point{100, 150}));
  const struct {
    HandKind kind;
    int position;
  } hands[] = {{HandKind::Hour, 18}, {HandKind::Minute, 40}, {HandKind::Second, 15}};
  for (const auto& h : hands) {
    const ClockHand& hand = design->Hand(h.kind);
    EXPECT_EQ(hand.Position(), h.position);
    EXPECT_EQ(hand.Scale(), design->LastFaceBuild().pixelScale);
    EXPECT_EQ(hand.Pivot(), (Point{100, 150}));
  }
  // The second hand points to three o'clock, 85 units (76.5 pixels) out.
  EXPECT_EQ(design->Hand(HandKind::Second).CurrentPolygon()[1], (ClockHand::Vertex{176, 150}));
  EXPECT_EQ(design->GetSecondHandRect(), design->Hand(HandKind::Second).InvalidRect());
  EXPECT_FALSE(design->GetSecondHandRect().IsEmpty());

  // A second resize rebuilds, it does not add.
  design->Resize(w.Window());
  EXPECT_EQ(design->FaceShapes().size(), 12u);
}

TEST(ClockDesignPaintTest, PaintDrawsTheFaceOnTheDcAndTheHandsOnAWindowDc) {
  DesignWindow w;
  DesignRecipe recipe;
  recipe.face = Dots();
  const auto design = MakeDesign(recipe);
  design->SetupHands(w.Window(), w.Platform());
  design->Resize(w.Window());
  w.WindowSettings().SecondHand = true;

  RecordingSurface dc;
  design->Paint(w.Window(), dc, Rect{0, 0, 300, 300}, w.WindowSettings().SecondHand);
  EXPECT_EQ(dc.Lines().size(), 12u);
  EXPECT_TRUE(Hands(dc.Lines()).empty());
  EXPECT_EQ(Hands(w.Window().DcLines()), (std::vector<std::string>{kSecond, kHour, kMinute}));
  EXPECT_EQ(w.Window().OpenDcCount(), 0);
}

// 300 x 300: 1.35 pixels a unit, the three o'clock dot at (258, 150).
TEST(ClockDesignPaintTest, PaintDrawsOnlyTheFaceShapesThatMeetThePaintRectangle) {
  DesignWindow w;
  DesignRecipe recipe;
  recipe.face = Dots();
  const auto design = MakeDesign(recipe);
  design->SetupHands(w.Window(), w.Platform());
  design->Resize(w.Window());

  RecordingSurface dc;
  design->Paint(w.Window(), dc, Rect{250, 140, 270, 160}, w.WindowSettings().SecondHand);
  EXPECT_EQ(
      dc.Lines(),
      (std::vector<std::string>{"ellipse 254 146 262 154 pen=null,0,000000 brush=solid,000000"}));
  // The hands are drawn whole whatever the rectangle.
  EXPECT_EQ(Hands(w.Window().DcLines()), (std::vector<std::string>{kHour, kMinute}));
}

TEST(ClockDesignPaintTest, SecondHandGoesUnderOrOverAsTheDesignSays) {
  const struct {
    const char* name;
    bool secondOnTop;
    bool secondHandSetting;
    bool iconic;
    std::vector<std::string> hands;
  } cases[] = {
      {"under", false, true, false, {kSecond, kHour, kMinute}},
      {"over", true, true, false, {kHour, kMinute, kSecond}},
      {"setting off", true, false, false, {kHour, kMinute}},
      {"minimised", false, true, true, {kHour, kMinute}},
  };
  for (const auto& c : cases) {
    DesignWindow w;
    DesignRecipe recipe;
    recipe.secondOnTop = c.secondOnTop;
    const auto design = MakeDesign(recipe);
    design->SetupHands(w.Window(), w.Platform());
    design->Resize(w.Window());
    w.WindowSettings().SecondHand = c.secondHandSetting;
    if (c.iconic) w.Window().Show(ShowCommand::Minimize);
    RecordingSurface dc;
    design->Paint(w.Window(), dc, w.Window().ClientRect(), w.WindowSettings().SecondHand);
    EXPECT_EQ(Hands(w.Window().DcLines()), c.hands) << c.name;
  }
}

// Keeps the pictures a design asks to be drawn, drawing nothing.
class PictureCatcher final : public DrawingSurface {
 public:
  std::vector<Picture> pictures;
  void DrawPicture(const Picture& picture, const Rect&) override { pictures.push_back(picture); }
  void Ellipse(const Rect&, const Pen&, const Brush&) override {}
  void Rectangle(const Rect&, const Pen&, const Brush&) override {}
  void RoundRect(const Rect&, int, int, const Pen&, const Brush&) override {}
  void Polyline(std::span<const Point>, const Pen&, const Brush&) override {}
  void PolyPolygon(std::span<const Point>, std::span<const int>, const Pen&,
                   const Brush&) override {}
  void Polygon(std::span<const Point>, const Brush&) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void FillRect(const Rect&, ColorRef) override {}
};

// The face a design paints is a picture known by what it shows: its
// description, its radius and the client area. The same design laid out
// again for the same area shows the same picture whatever other designs
// were laid out in between (the screen saver lays out the next one of its
// queue), so a window keeps its face; another size, another description
// or another radius is another picture.
TEST(ClockDesignPaintTest, TheFaceIsAPictureKnownByWhatItShows) {
  DesignWindow w(200, 300);
  DesignWindow other(240, 200);
  DesignRecipe dots;
  dots.face = Dots();
  const auto design = MakeDesign(dots);
  DesignRecipe four;
  four.face = Description({0, 0, 0, 0, 0, 0, 0, 0, 1, -5, -5, 5, 5, 4, 0, 0, 60, 999});
  const auto otherDesign = MakeDesign(four);
  for (auto* d : {design.get(), otherDesign.get()}) d->SetupHands(w.Window(), w.Platform());
  const auto faceOf = [&](ClockDesign& d, DesignWindow& in) {
    d.Resize(in.Window());
    PictureCatcher catcher;
    d.Paint(in.Window(), catcher, in.Window().ClientRect(), false);
    EXPECT_EQ(catcher.pictures.size(), 1u);
    return catcher.pictures.empty() ? Picture() : catcher.pictures.front();
  };
  const Picture first = faceOf(*design, w);
  ASSERT_TRUE(first.HasContent());
  const struct {
    std::string name;
    ClockDesign* design;
    DesignWindow* window;
    bool same;
  } cases[] = {
      {"the same design laid out again", design.get(), &w, true},
      {"another design in another window", otherDesign.get(), &other, false},
      {"the first design after the other", design.get(), &w, true},
      {"the first design in a window of another size", design.get(), &other, false},
      {"another design in the first window", otherDesign.get(), &w, false},
      {"the first design back in its window", design.get(), &w, true},
  };
  for (const auto& c : cases) {
    const Picture face = faceOf(*c.design, *c.window);
    EXPECT_EQ(face.Shows(first.SharedContent()), c.same) << c.name;
  }
}

}  // namespace
}  // namespace horalux
