#pragma once

// A clock design as its file holds it. The file is one stream object of
// type 200:
//
//   offset  size  content
//        0     2  type number 200
//        2     6  Radius, a Real6, in design units
//        8     4  not read; Store writes the design's ReservedReference
//       12  3006  FaceDescription, 501 Real6 (element k at 12 + 6k)
//     3018     2  BackgroundIndex, i16, 0..47 into the Palette
//     3020     -  ReservedObject, a stream object, normally none (u16 0)
//        -     -  Shapes, a stream object: an ObjectList (type 50)
//        -  1327  HandBlock
//
// Bytes after the HandBlock are never read. With no ReservedObject and an
// empty Shapes list the HandBlock begins at 3030 and the file is 4357 bytes.
//
// Loading refuses a design that could not be laid out or painted: a Radius
// that is not positive, Shapes that are not an object list, a
// BackgroundIndex outside the Palette, a hand whose point count lies outside
// 1..30, a ReservedObject that is itself a design, and any design that was
// read only in part. Each is a stream failure with its own text, so a bad
// file still gives exactly one report.
//
// A loaded design is not yet drawable. SetupHands makes the three hands from
// the HandBlock and reads the time; Resize builds the face for the window's
// client area (design/BuildFace.h) and lays the hands out on it; Paint
// draws the face shapes that meet the paint rectangle (design/PaintFace.h)
// and then the hands. Tick, once a second, moves the hands that changed and
// flashes the caption of an unanswered alarm; it lives in
// design/ClockTick.cpp with the rest of the clock's motion, and the other
// operations here in ClockDesign.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "design/BuildFace.h"
#include "design/Object.h"
#include "design/ObjectList.h"
#include "design/ObjectStream.h"
#include "framework/DrawingSurface.h"
#include "framework/Picture.h"
#include "framework/Real6.h"
#include "framework/Rect.h"
#include "hands/ClockHand.h"

namespace horalux {

class Window;
class SystemClock;
struct DateTime;

inline constexpr std::size_t kFaceDescriptionSize = 501;
inline constexpr std::int16_t kBackgroundIndexCount = 48;  // the colours of the Palette
inline constexpr int kMaxHandPoints = 30;
inline constexpr std::size_t kHandOutlineSize = 61;  // the point count, then 30 points x, y

using FaceDescriptionValues = std::array<Real6, kFaceDescriptionSize>;
using ReservedReferenceBytes = std::array<std::uint8_t, 4>;
// Element 0 is the point count u; point j is (element 2j + 1, element 2j + 2).
using HandOutline = std::array<Real6, kHandOutlineSize>;
static_assert(kHandOutlineSize == ClockHand::kOutlineSize &&
              kMaxHandPoints == ClockHand::kMaxPoints);

enum class HandKind : std::uint8_t { Hour = 0, Minute = 1, Second = 2 };
inline constexpr std::array<HandKind, 3> kHandKinds = {HandKind::Hour, HandKind::Minute,
                                                       HandKind::Second};
// "hour", "minute" or "second", as messages and design sources name them.
inline constexpr std::array<std::string_view, 3> kHandNames = {"hour", "minute", "second"};
constexpr std::string_view HandName(HandKind hand) {
  return kHandNames[static_cast<std::size_t>(hand)];
}

namespace DesignFileLayout {
struct Field {
  std::size_t offset;
  std::size_t size;
  constexpr std::size_t End() const { return offset + size; }
};
inline constexpr Field TypeNumber{0, 2};
inline constexpr Field Radius{2, kReal6Size};
inline constexpr Field ReservedReference{8, 4};
inline constexpr Field FaceDescription{12, 3006};
inline constexpr Field BackgroundIndex{3018, 2};
inline constexpr std::size_t ReservedObject = 3020;
// Load reads the reference, the description and the index as one block.
inline constexpr Field FixedBlock{8, 3012};
inline constexpr std::size_t kHandBlockSize = 1327;
// No ReservedObject (u16 0) and an empty Shapes list (u16 50 and a header).
inline constexpr std::size_t kMinimalHandBlockOffset = ReservedObject + 2 + 8;
inline constexpr std::size_t kMinimalFileSize = kMinimalHandBlockOffset + kHandBlockSize;

static_assert(FaceDescription.size == kFaceDescriptionSize * kReal6Size);
static_assert(Radius.offset == TypeNumber.End());
static_assert(ReservedReference.offset == Radius.End());
static_assert(FaceDescription.offset == ReservedReference.End());
static_assert(BackgroundIndex.offset == FaceDescription.End());
static_assert(ReservedObject == BackgroundIndex.End());
static_assert(FixedBlock.offset == ReservedReference.offset &&
              FixedBlock.End() == BackgroundIndex.End());
static_assert(kMinimalHandBlockOffset == 3030 && kMinimalFileSize == 4357);
}  // namespace DesignFileLayout

// Offsets from the first byte of the HandBlock.
namespace HandBlockLayout {
using Field = DesignFileLayout::Field;
inline constexpr Field Reserved{0, 180};  // not interpreted; kept as read
inline constexpr Field HourOutline{180, 366};
inline constexpr Field MinuteOutline{546, 366};
inline constexpr Field SecondOutline{912, 366};
inline constexpr Field HourColor{1278, 4};  // a ColorRef, 0x00BBGGRR
inline constexpr Field MinuteColor{1282, 4};
inline constexpr Field SecondColor{1286, 4};
inline constexpr Field HourPivot{1290, 2 * kReal6Size};  // x, then y growing upwards
inline constexpr Field MinutePivot{1302, 2 * kReal6Size};
inline constexpr Field SecondPivot{1314, 2 * kReal6Size};
inline constexpr Field SecondOnTop{1326, 1};  // non-zero: second hand over the others
inline constexpr std::size_t kSize = DesignFileLayout::kHandBlockSize;

static_assert(HourOutline.size == kHandOutlineSize * kReal6Size);
static_assert(MinuteOutline.size == HourOutline.size && SecondOutline.size == HourOutline.size);
static_assert(Reserved.offset == 0);
static_assert(HourOutline.offset == Reserved.End());
static_assert(MinuteOutline.offset == HourOutline.End());
static_assert(SecondOutline.offset == MinuteOutline.End());
static_assert(HourColor.offset == SecondOutline.End());
static_assert(MinuteColor.offset == HourColor.End());
static_assert(SecondColor.offset == MinuteColor.End());
static_assert(HourPivot.offset == SecondColor.End());
static_assert(MinutePivot.offset == HourPivot.End());
static_assert(SecondPivot.offset == MinutePivot.End());
static_assert(SecondOnTop.offset == SecondPivot.End());
static_assert(SecondOnTop.End() == kSize);

constexpr Field Outline(HandKind hand) {
  constexpr std::array<Field, 3> fields = {HourOutline, MinuteOutline, SecondOutline};
  return fields[static_cast<std::size_t>(hand)];
}
constexpr Field Color(HandKind hand) {
  constexpr std::array<Field, 3> fields = {HourColor, MinuteColor, SecondColor};
  return fields[static_cast<std::size_t>(hand)];
}
constexpr Field Pivot(HandKind hand) {
  constexpr std::array<Field, 3> fields = {HourPivot, MinutePivot, SecondPivot};
  return fields[static_cast<std::size_t>(hand)];
}
}  // namespace HandBlockLayout

// The 1327 bytes that describe the hands, held unchanged and read through
// the layout above.
class HandBlock {
 public:
  using Image = std::array<std::uint8_t, HandBlockLayout::kSize>;

  HandBlock() = default;
  explicit HandBlock(const Image& bytes) : bytes_(bytes) {}

  const Image& Bytes() const { return bytes_; }
  Image& Bytes() { return bytes_; }

  HandOutline Outline(HandKind hand) const;
  // Element 0 of the outline rounded to the nearest integer, an exact half
  // to the even one; a usable hand has 1..kMaxHandPoints points.
  int PointCount(HandKind hand) const;
  ColorRef Color(HandKind hand) const;
  // Design units from the face centre; y grows upwards.
  Real6 PivotX(HandKind hand) const;
  Real6 PivotY(HandKind hand) const;
  bool SecondOnTop() const { return bytes_[HandBlockLayout::SecondOnTop.offset] != 0; }

  friend bool operator==(const HandBlock&, const HandBlock&) = default;

 private:
  Real6 RealAt(std::size_t offset) const;

  Image bytes_{};
};

// What the clock's tick reads of the settings.
struct TickSettings {
  bool secondHand = false;     // SecondHand
  bool alarmFlashing = false;  // AlarmFlashing: an alarm has rung and is not answered yet
};

class ClockDesign : public Object {
 public:
  static constexpr std::uint16_t kStreamType = 200;
  static constexpr std::string_view kStreamName = "clock design";

  // An empty design: all zeros, an empty Shapes list, no ReservedObject.
  ClockDesign();
  ~ClockDesign() override;
  ClockDesign(const ClockDesign&) = delete;
  ClockDesign& operator=(const ClockDesign&) = delete;

  // The body after the type number, in file order. Always returns the
  // design; when the stream failed, or refused what it read, the reader
  // holds the failure and the design is not to be used.
  static std::unique_ptr<ClockDesign> Load(ObjectReader& reader);
  // The exact mirror of Load. A Shapes list holding an object of a class
  // with no stream type cannot be stored, nor can a design read without the
  // parts the clock does not use (see Partial). The error is the writer's
  // first failure.
  Result<void, StreamError> Store(ObjectWriter& writer) const;
  // Read by a reader that keeps no unused objects: the reserved object and
  // the items of the Shapes list were checked and dropped, so the design
  // shows as it always does but cannot be stored back.
  bool Partial() const { return partial_; }

  Real6 Radius() const { return radius_; }
  void SetRadius(Real6 radius) { radius_ = radius; }
  // What Store writes at file offset 8; Load keeps the bytes it skipped.
  const ReservedReferenceBytes& ReservedReference() const { return reservedReference_; }
  void SetReservedReference(const ReservedReferenceBytes& bytes) { reservedReference_ = bytes; }
  const FaceDescriptionValues& FaceDescription() const { return faceDescription_; }
  FaceDescriptionValues& FaceDescription() { return faceDescription_; }
  std::int16_t BackgroundIndex() const { return backgroundIndex_; }
  void SetBackgroundIndex(std::int16_t index) { backgroundIndex_ = index; }
  // Never used by the clock; none for most designs.
  const Object* ReservedObject() const { return reservedObject_.get(); }
  void SetReservedObject(std::unique_ptr<Object> object) { reservedObject_ = std::move(object); }
  // The list of stream objects that the file holds in place of the face
  // shapes, empty in a usable file; only its Limit and Delta outlive the
  // first Resize. There is always a list.
  const ObjectList& Shapes() const { return *shapes_; }
  ObjectList& Shapes() { return *shapes_; }
  // The face shapes that the last Resize built, in drawing order.
  const FaceShapeList& FaceShapes() const { return faceShapes_; }
  FaceShapeList& FaceShapes() { return faceShapes_; }
  const horalux::HandBlock& HandBlock() const { return handBlock_; }
  horalux::HandBlock& HandBlock() { return handBlock_; }

  // Makes the hour, minute and second hands from the HandBlock, each with
  // the design's Radius, and takes the current minute, second and hour
  // position (HourPosition, framework/DialGeometry.h) from the clock. The
  // previous positions are left as they are. The window is not needed.
  void SetupHands(Window& window, SystemClock& clock);

  // Builds the face for the window's client area, then lays out the hour,
  // minute and second hands in that order and puts each at its current
  // position. The face is named for the surfaces that keep a picture of it:
  // a face made from the same FaceDescription, Radius and client area as
  // the last keeps the name of the last.
  void Resize(Window& window);

  // The area the second hand covered at its last move.
  Rect GetSecondHandRect() const;

  // Draws the face shapes that meet paintRect on dc (from the picture of
  // the face that dc keeps, where it keeps one), then the hands on a
  // device context of the window of their own: the second hand under the
  // others or over them as the design says, and only while secondHand (the
  // SecondHand setting) is on and the window is not minimised; then hour,
  // then minute.
  void Paint(Window& window, DrawingSurface& dc, const Rect& paintRect, bool secondHand);

  // The clock's tick, with now read from the system clock. Moves the hands
  // whose positions changed, each with an immediate repaint of the area it
  // covered and covers, and flashes the caption while settings.alarmFlashing
  // is set. The alarm itself is not the design's: the main window rings it by
  // the moments of its AlarmSchedule (hands/AlarmSchedule.h), which follow
  // the zone's rules and every move of the clock, and sets AlarmFlashing
  // then, so that the ticks after the ring flash.
  void Tick(Window& window, const TickSettings& settings, const DateTime& now);

  const ClockHand& Hand(HandKind hand) const;
  // What the last Resize built: its scale, centre and face problems.
  const FaceBuild& LastFaceBuild() const { return faceBuild_; }
  // Dial positions 0..59: the hour hand's position, the minute, the second.
  std::int16_t CurrentHour() const { return currentHour_; }
  std::int16_t CurrentMinute() const { return currentMinute_; }
  std::int16_t CurrentSecond() const { return currentSecond_; }
  std::int16_t PreviousHour() const { return previousHour_; }
  std::int16_t PreviousMinute() const { return previousMinute_; }
  std::int16_t PreviousSecond() const { return previousSecond_; }

 private:
  // The parts of Load, in the order of the file: the radius, the face
  // description and the background index; the reserved object and the
  // Shapes list; the hand block.
  void ReadFaceBlock(ObjectReader& reader);
  void ReadObjects(ObjectReader& reader);
  void ReadHandBlock(ObjectReader& reader);

  std::unique_ptr<Object> reservedObject_;
  bool partial_ = false;
  FaceDescriptionValues faceDescription_{};
  std::int16_t backgroundIndex_ = 0;
  std::unique_ptr<ObjectList> shapes_;
  FaceShapeList faceShapes_;
  // What the face that the last Resize built shows (Picture::Content);
  // null before.
  std::shared_ptr<const Picture::Content> faceContent_;
  Real6 radius_;
  horalux::HandBlock handBlock_;
  ReservedReferenceBytes reservedReference_{};
  ClockHand hourHand_;
  ClockHand minuteHand_;
  ClockHand secondHand_;
  std::int16_t previousHour_ = 0;
  std::int16_t previousMinute_ = 0;
  std::int16_t previousSecond_ = 0;
  std::int16_t currentHour_ = 0;
  std::int16_t currentMinute_ = 0;
  std::int16_t currentSecond_ = 0;
  FaceBuild faceBuild_;
};

// Registers ObjectList (50), StringList (101) and ClockDesign (200).
void RegisterDesignStreamTypes(StreamRegistry& types);
// A registry holding the three, made once.
const StreamRegistry& DesignStreamTypes();

// Reads the one design of a design file from reader: the design, or none
// when the reader failed (its Error() says why). A leading type number other
// than 200 is a failure too.
std::unique_ptr<ClockDesign> ReadDesign(ObjectReader& reader);

// Either a design (never none) or the first failure of reading it.
using LoadedDesign = Result<std::unique_ptr<ClockDesign>, StreamError>;

// What a load keeps of the parts of a design that the clock never uses.
enum class UnusedParts : std::uint8_t {
  Keep,  // the design stores back exactly as it was read
  Drop,  // checked, then dropped as they are read: the design is Partial()
};

LoadedDesign LoadDesign(std::span<const std::uint8_t> bytes,
                        UnusedParts unused = UnusedParts::Keep);
// The file is opened for reading only.
LoadedDesign LoadDesignFile(const std::filesystem::path& path,
                            UnusedParts unused = UnusedParts::Keep);

// The file image of design: u16 200 and the body.
Result<std::vector<std::uint8_t>, StreamError> StoreDesign(const ClockDesign& design);

}  // namespace horalux
