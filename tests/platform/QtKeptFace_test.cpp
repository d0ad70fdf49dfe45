/*
 * Counts the calls of a picture's drawing function to tell when QtKeptFace draws anew and when it
 * hands out the image it holds. Keep returns that image, or null when nothing is kept and the
 * drawing is left to the caller. Has answers whether the held image fits, without being given a
 * picture to draw.
 */
#include "platform/qt/QtKeptFace.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "framework/DrawingSurface.h"

// The face a window keeps is drawn once for what its picture shows, the
// image's size and pixel ratio and the background, and drawn again only
// when one of them changes.

namespace horalux {
namespace {

// Each call allocates a new copy, so two calls with the same byte give equal contents at different
// addresses. This lets the tests tell a comparison by value from one by pointer.
std::shared_ptr<const Picture::Content> ContentOf(std::uint8_t byte) {
  return std::make_shared<const Picture::Content>(Picture::Content{1, 2, byte});
}

// A picture that counts how often it is drawn.
Picture Counted(std::shared_ptr<const Picture::Content> content, int& draws) {
  // The counter is held by reference and must outlive the picture.
  return Picture(std::move(content), [&draws](DrawingSurface& surface, const Rect&) {
    ++draws;
    surface.FillRect(Rect{0, 0, 4, 4}, Rgb(255, 0, 0));
  });
}

// The ratio leaves the number of pixels as it is, so size and ratio can be varied separately.
QImage ImageOf(int width, int height, double ratio = 1.0) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  return image;
}

TEST(QtKeptFaceTest, DrawnAgainOnlyWhenWhatItShowsChanges) {
  const QImage image = ImageOf(40, 30);
  const QColor white(Qt::white);
  const Rect client{0, 0, 40, 30};
  // The order of the rows matters, since each one starts from what the row before left. Content 7
  // is drawn again after content 8 because only the latest face is held, and each later row
  // changes one thing more.
  const struct {
    std::string name;
    std::shared_ptr<const Picture::Content> content;
    QImage like;
    QColor background;
    int draws;  // 0: taken from what is kept
  } cases[] = {
      {"the same content, the same copy of it", nullptr, image, white, 0},
      {"equal content in another copy", ContentOf(7), image, white, 0},
      {"other content", ContentOf(8), image, white, 1},
      {"the first content again", ContentOf(7), image, white, 1},
      {"another size", ContentOf(7), ImageOf(41, 30), white, 1},
      {"another pixel ratio", ContentOf(7), ImageOf(41, 30, 2.0), white, 1},
      {"another background", ContentOf(7), ImageOf(41, 30, 2.0), QColor(Qt::black), 1},
  };
  QtKeptFace kept;
  int draws = 0;
  const auto first = ContentOf(7);
  ASSERT_NE(kept.Keep(Counted(first, draws), image, white, client), nullptr);
  EXPECT_EQ(draws, 1);
  // The pixel lies within the 4 x 4 square the picture fills, so red shows that the picture was
  // drawn over the white background.
  EXPECT_EQ(kept.Image().pixelColor(1, 1), QColor(Qt::red));
  for (const auto& c : cases) {
    draws = 0;
    // A null content in the table stands for the very pointer that was kept first.
    const auto content = c.content ? c.content : first;
    const QImage* picture = kept.Keep(Counted(content, draws), c.like, c.background, client);
    ASSERT_NE(picture, nullptr) << c.name;
    EXPECT_EQ(draws, c.draws) << c.name;
    EXPECT_TRUE(kept.Has(content, c.like, c.background)) << c.name;
    EXPECT_EQ(picture->size(), c.like.size()) << c.name;
    EXPECT_EQ(picture->devicePixelRatio(), c.like.devicePixelRatio()) << c.name;
  }
}

TEST(QtKeptFaceTest, NothingIsKeptOfAPictureWithoutContentOrWhenTurnedOff) {
  const QImage image = ImageOf(40, 30);
  const Rect client{0, 0, 40, 30};
  QtKeptFace kept;
  int draws = 0;
  EXPECT_EQ(kept.Keep(Counted(nullptr, draws), image, Qt::white, client), nullptr);
  // An empty content counts like a missing one: null comes back and nothing is drawn.
  EXPECT_EQ(kept.Keep(Counted(std::make_shared<const Picture::Content>(), draws), image, Qt::white,
                      client),
            nullptr);
  EXPECT_EQ(draws, 0) << "drawn by the caller, not kept";
  ASSERT_NE(kept.Keep(Counted(ContentOf(1), draws), image, Qt::white, client), nullptr);
  // Turning the keeping off drops the held image at once, and later calls of Keep give null even
  // for the same content.
  kept.SetKeeping(false);
  EXPECT_TRUE(kept.Image().isNull());
  EXPECT_FALSE(kept.Has(ContentOf(1), image, Qt::white));
  EXPECT_EQ(kept.Keep(Counted(ContentOf(1), draws), image, Qt::white, client), nullptr);
}

}  // namespace
}  // namespace horalux
