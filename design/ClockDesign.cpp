/*
 * Reads, stores and shows a clock design. Loading runs through one ObjectReader in file order
 * (face block, nested objects, hand block); the reader carries the failure state, which the outer
 * functions turn into a result. Store writes the same parts back in that order. For display,
 * SetupHands makes the hands from the hand block and takes the time, Resize then builds the face
 * and lays out the hands for the client area, and Paint draws what Resize prepared, so they have
 * to run in this sequence.
 */
#include "design/ClockDesign.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "design/LittleEndian.h"
#include "design/PaintFace.h"
#include "design/StringList.h"
#include "framework/DialGeometry.h"
#include "framework/Rounding.h"
#include "framework/SystemClock.h"
#include "framework/Window.h"

namespace horalux {

namespace {

std::string FormatValue(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Offsets inside the block that Load reads in one piece.
constexpr std::size_t kBlockFaceDescription =
    DesignFileLayout::FaceDescription.offset - DesignFileLayout::FixedBlock.offset;
// Relative to the start of the block, not of the file. ReadFaceBlock adds the block's own offset
// again when it reports an error.
constexpr std::size_t kBlockBackgroundIndex =
    DesignFileLayout::BackgroundIndex.offset - DesignFileLayout::FixedBlock.offset;

}  // namespace

// The offset is in bytes from the start of the hand block and is not checked here; callers take it
// from HandBlockLayout.
Real6 HandBlock::RealAt(std::size_t offset) const {
  return Real6::FromBytes(
      std::span<const std::uint8_t, kReal6Size>(bytes_.data() + offset, kReal6Size));
}

// The first element is the point count, the same value PointCount rounds; the outline is copied
// whole, whatever that count says.
HandOutline HandBlock::Outline(HandKind hand) const {
  HandOutline outline;
  const std::size_t start = HandBlockLayout::Outline(hand).offset;
  for (std::size_t i = 0; i < outline.size(); ++i) outline[i] = RealAt(start + i * kReal6Size);
  return outline;
}

int HandBlock::PointCount(HandKind hand) const {
  return RoundHalfEven<int>(RealAt(HandBlockLayout::Outline(hand).offset).ToDouble());
}

ColorRef HandBlock::Color(HandKind hand) const {
  return ReadLittleEndian<std::uint32_t>(
      std::span(bytes_).subspan(HandBlockLayout::Color(hand).offset));
}

Real6 HandBlock::PivotX(HandKind hand) const { return RealAt(HandBlockLayout::Pivot(hand).offset); }

// Y is stored directly behind X.
Real6 HandBlock::PivotY(HandKind hand) const {
  return RealAt(HandBlockLayout::Pivot(hand).offset + kReal6Size);
}

// Starts with an empty list so that there is one to work on even when no list is read; ReadObjects
// replaces it only once it holds another.
ClockDesign::ClockDesign() : shapes_(std::make_unique<ObjectList>()) {}

ClockDesign::~ClockDesign() = default;

// Reads on through all three parts without looking at failures in between and returns the design
// in any case. The caller must ask the reader whether it failed before using the result.
std::unique_ptr<ClockDesign> ClockDesign::Load(ObjectReader& reader) {
  auto design = std::make_unique<ClockDesign>();
  design->ReadFaceBlock(reader);
  design->ReadObjects(reader);
  design->ReadHandBlock(reader);
  return design;
}

void ClockDesign::ReadFaceBlock(ObjectReader& reader) {
  // Taken before the read, so that an error points at the radius itself and not at what follows
  // it.
  const std::uint64_t radiusOffset = reader.Offset();
  radius_ = reader.ReadReal6("radius");
  // Every Real6 is finite, so a positive radius is one the face can be
  // scaled by.
  if (!reader.Failed() && !(radius_.ToDouble() > 0.0)) {
    reader.Fail(radiusOffset, "radius " + FormatValue(radius_.ToDouble()) + " is not positive");
  }

  const std::uint64_t blockOffset = reader.Offset();
  std::array<std::uint8_t, DesignFileLayout::FixedBlock.size> block;
  reader.ReadBytes(block, "face description and background index");
  // The block's leading bytes are kept as they are, only so that Store can write them back.
  std::copy_n(block.begin(), reservedReference_.size(), reservedReference_.begin());
  for (std::size_t k = 0; k < kFaceDescriptionSize; ++k) {
    faceDescription_[k] = Real6::FromBytes(std::span<const std::uint8_t, kReal6Size>(
        block.data() + kBlockFaceDescription + k * kReal6Size, kReal6Size));
  }
  backgroundIndex_ =
      ReadLittleEndian<std::int16_t>(std::span(block).subspan(kBlockBackgroundIndex));
  // Checked only after a successful read; otherwise the index would not come from the file.
  if (!reader.Failed() && (backgroundIndex_ < 0 || backgroundIndex_ >= kBackgroundIndexCount)) {
    reader.Fail(blockOffset + kBlockBackgroundIndex,
                "background index " + std::to_string(backgroundIndex_) + " is outside 0.." +
                    std::to_string(kBackgroundIndexCount - 1));
  }
}

void ClockDesign::ReadObjects(ObjectReader& reader) {
  // A design inside a design is refused before its body is read: nothing
  // would ever use it, and it could only nest further.
  const std::uint64_t reservedOffset = reader.Offset();
  // The type number is read apart from the body, so that an unwanted type can be refused before
  // ReadBody starts on it.
  const std::uint16_t reservedType = reader.ReadTypeNumber();
  if (!reader.Failed() && reservedType == kStreamType) {
    reader.Fail(reservedOffset, "the reserved object is itself " +
                                    DescribeStreamType(reader.Types(), reservedType));
  }
  // The clock uses neither the reserved object nor what the Shapes list
  // holds: a reader that keeps no unused objects checks them and drops them.
  const bool wasDropping = reader.Dropping();
  if (!reader.KeepsUnused()) {
    reader.SetDropping(true);
    // Makes Store refuse this design, since it could no longer write the reserved object it was
    // read with.
    partial_ = true;
  }
  reservedObject_ = reader.ReadBody(reservedType, reservedOffset);
  if (!reader.KeepsUnused()) reservedObject_.reset();

  // The Shapes list must be there and be an object list; an unknown type
  // number is left to ReadBody, which names it as such.
  const std::uint64_t shapesOffset = reader.Offset();
  const std::uint16_t shapesType = reader.ReadTypeNumber();
  if (!reader.Failed() && shapesType != ObjectList::kStreamType &&
      (shapesType == 0 || reader.Types().Find(shapesType) != nullptr)) {
    reader.Fail(shapesOffset, "expected an object list of face shapes (type " +
                                  std::to_string(ObjectList::kStreamType) + "), found " +
                                  DescribeStreamType(reader.Types(), shapesType));
  }
  std::unique_ptr<Object> shapes = reader.ReadBody(shapesType, shapesOffset);
  // Puts back the caller's setting. No return lies between the switch above and this point, so it
  // is restored after a failed read too.
  reader.SetDropping(wasDropping);
  if (auto* list = dynamic_cast<ObjectList*>(shapes.get())) {
    // Ownership moves to shapes_ only after the cast has succeeded; an object of another type
    // stays with its pointer and is freed at the end of the function.
    shapes.release();
    shapes_.reset(list);
  } else if (shapes != nullptr) {
    reader.Fail(shapesOffset, "the face shapes are not an object list");
  }
}

void ClockDesign::ReadHandBlock(ObjectReader& reader) {
  const std::uint64_t handOffset = reader.Offset();
  reader.ReadBytes(handBlock_.Bytes(), "hand block");
  for (HandKind hand : kHandKinds) {
    // Covers a failed read of the block as well as a bad count of the previous hand, so the first
    // problem is the one reported.
    if (reader.Failed()) break;
    const int count = handBlock_.PointCount(hand);
    if (count < 1 || count > kMaxHandPoints) {
      reader.Fail(handOffset + HandBlockLayout::Outline(hand).offset,
                  std::string(HandName(hand)) + " hand point count " + std::to_string(count) +
                      " is outside 1.." + std::to_string(kMaxHandPoints));
    }
  }
}

// The order of the writes is the file format: it has to match ReadFaceBlock, ReadObjects and
// ReadHandBlock step by step.
Result<void, StreamError> ClockDesign::Store(ObjectWriter& writer) const {
  if (partial_) {
    writer.Fail("the design was read without the parts the clock does not use");
    return writer.Outcome();
  }
  writer.WriteReal6(radius_);
  writer.WriteBytes(reservedReference_);
  for (const Real6& value : faceDescription_) writer.WriteReal6(value);
  writer.WriteI16(backgroundIndex_);
  writer.WriteObject(reservedObject_.get());
  writer.WriteObject(shapes_.get());
  writer.WriteBytes(handBlock_.Bytes());
  return writer.Outcome();
}

// The new hands have no layout for a window yet; Resize supplies it and applies the positions
// stored here. The window argument is not used.
void ClockDesign::SetupHands(Window&, SystemClock& clock) {
  const auto make = [&](HandKind kind) {
    return ClockHand(handBlock_.Outline(kind), handBlock_.Color(kind),
                     handBlock_.PivotX(kind).ToDouble(), handBlock_.PivotY(kind).ToDouble(),
                     radius_);
  };
  hourHand_ = make(HandKind::Hour);
  minuteHand_ = make(HandKind::Minute);
  secondHand_ = make(HandKind::Second);

  // One reading of the clock serves all three hands, so they cannot disagree when a second or
  // minute turns over between them.
  const DateTime now = clock.Now();
  currentMinute_ = static_cast<std::int16_t>(now.minute);
  currentSecond_ = static_cast<std::int16_t>(now.second);
  currentHour_ = static_cast<std::int16_t>(HourPosition(now.hour, now.minute));
}

namespace {

// The face is made from the FaceDescription and the Radius for the client
// area alone, so these are what its picture shows: a face made from the
// same ones as the last is the same picture, and a design loaded again, as
// the screen saver does with a queue of one design, keeps the picture a
// surface may keep of its face.
std::shared_ptr<const Picture::Content> FaceContent(const FaceDescriptionValues& description,
                                                    Real6 radius, const Rect& client) {
  auto content = std::make_shared<Picture::Content>();
  // Room for all values of the description, the radius (the + 1) and the four edges.
  content->reserve((description.size() + 1) * kReal6Size + sizeof(client));
  for (const Real6& value : description) {
    content->insert(content->end(), value.Bytes().begin(), value.Bytes().end());
  }
  content->insert(content->end(), radius.Bytes().begin(), radius.Bytes().end());
  for (const int edge : {client.left, client.top, client.right, client.bottom}) {
    for (int shift = 0; shift < 32; shift += 8) {
      // Four bytes for each edge, lowest first: 350 becomes 5E 01 00 00 in hexadecimal. The cast
      // to unsigned comes before the shift, so a negative edge gives its two's complement bytes.
      content->push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(edge) >> shift));
    }
  }
  return content;
}

}  // namespace

// The rectangle is fetched once, so the shapes, the content that identifies their picture and the
// hands all belong to the same size. The face build and its content must be renewed together, or a
// kept picture could be taken for the wrong face.
void ClockDesign::Resize(Window& window) {
  const Rect client = window.ClientRect();
  faceBuild_ = BuildFace(*this, client);
  faceContent_ = FaceContent(faceDescription_, radius_, client);
  hourHand_.Layout(client);
  // Uses the position remembered from SetupHands or since, because a change of size does not
  // change the time.
  hourHand_.SetPosition(currentHour_);
  minuteHand_.Layout(client);
  minuteHand_.SetPosition(currentMinute_);
  secondHand_.Layout(client);
  secondHand_.SetPosition(currentSecond_);
}

Rect ClockDesign::GetSecondHandRect() const { return secondHand_.InvalidRect(); }

void ClockDesign::Paint(Window& window, DrawingSurface& dc, const Rect& paintRect,
                        bool secondHand) {
  dc.DrawPicture(
      Picture(faceContent_, [this](DrawingSurface& surface,
                                   const Rect& area) { PaintFace(faceShapes_, surface, area); }),
      paintRect);
  // The second hand is left out when the caller does not want it or the window is an icon. The
  // hand block decides whether it goes under or over the other two; the minute hand is drawn after
  // the hour hand in either case.
  const bool second = secondHand && !window.IsIconic();
  const bool secondOnTop = handBlock_.SecondOnTop();
  if (second && !secondOnTop) secondHand_.Draw(window);
  hourHand_.Draw(window);
  minuteHand_.Draw(window);
  if (second && secondOnTop) secondHand_.Draw(window);
}

const ClockHand& ClockDesign::Hand(HandKind hand) const {
  switch (hand) {
    case HandKind::Hour:
      return hourHand_;
    case HandKind::Minute:
      return minuteHand_;
    case HandKind::Second:
      break;
  }
  return secondHand_;
}

void RegisterDesignStreamTypes(StreamRegistry& types) {
  types.Register<ObjectList>();
  types.Register<StringList>();
  types.Register<ClockDesign>();
}

// Built once, on first use, and kept until the program ends, so readers and writers may refer to
// it for as long as they live.
const StreamRegistry& DesignStreamTypes() {
  static const StreamRegistry types = [] {
    StreamRegistry registry;
    RegisterDesignStreamTypes(registry);
    return registry;
  }();
  return types;
}

// Returns null exactly when the reader has failed, and the reader then holds the reason.
std::unique_ptr<ClockDesign> ReadDesign(ObjectReader& reader) {
  const std::uint64_t typeOffset = reader.Offset();
  const std::uint16_t type = reader.ReadTypeNumber();
  // A registered type other than a design, or none at all, is as bad a file
  // as an unknown type; ReadBody reports the unknown ones.
  if (!reader.Failed() && type != ClockDesign::kStreamType &&
      (type == 0 || reader.Types().Find(type) != nullptr)) {
    reader.Fail(typeOffset, "expected " +
                                DescribeStreamType(reader.Types(), ClockDesign::kStreamType) +
                                ", found " + DescribeStreamType(reader.Types(), type));
  }
  std::unique_ptr<Object> object = reader.ReadBody(type, typeOffset);
  if (reader.Failed()) return nullptr;
  auto* design = dynamic_cast<ClockDesign*>(object.get());
  if (design == nullptr) {
    reader.Fail(typeOffset, "type " + std::to_string(type) + " is not a clock design");
    return nullptr;
  }
  // Released only after the cast is known to be good; on the earlier returns the object is still
  // owned and gets freed.
  object.release();
  return std::unique_ptr<ClockDesign>(design);
}

namespace {

LoadedDesign ReadFrom(ByteSource& source, UnusedParts unused) {
  ObjectReader reader(source, DesignStreamTypes());
  // Must be set before reading starts, since ReadObjects asks for it. Only a design read with Keep
  // can be stored again.
  reader.SetKeepUnused(unused == UnusedParts::Keep);
  std::unique_ptr<ClockDesign> design = ReadDesign(reader);
  if (reader.Failed() || design == nullptr) {
    // The fallback text applies only if there is no design and the reader has recorded no error.
    return Fail(reader.Error().value_or(StreamError{std::nullopt, "no clock design"}));
  }
  return design;
}

}  // namespace

LoadedDesign LoadDesign(std::span<const std::uint8_t> bytes, UnusedParts unused) {
  MemorySource source(bytes);
  return ReadFrom(source, unused);
}

LoadedDesign LoadDesignFile(const std::filesystem::path& path, UnusedParts unused) {
  auto source = FileSource::Open(path);
  // No offset is given, because nothing has been read yet.
  if (!source) return Fail(StreamError{std::nullopt, source.error().Message()});
  return ReadFrom(*source, unused);
}

Result<std::vector<std::uint8_t>, StreamError> StoreDesign(const ClockDesign& design) {
  ObjectWriter writer(DesignStreamTypes());
  writer.WriteObject(&design);
  // A design read without its unused parts ends here, with the error Store set on the writer.
  if (auto written = writer.Outcome(); !written) return Fail(written.error());
  return writer.TakeBytes();
}

}  // namespace horalux
