#include "tools/clkc/DesignBuilder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "design/ClockDesign.h"
#include "design/LittleEndian.h"
#include "tools/clkc/SourceFormat.h"

namespace horalux {
namespace {

// The bytes of a colour in the hand block: red first.
constexpr std::size_t kColourBytes = 4;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) { AppendLittleEndian(out, value); }

void PutReal(std::span<std::uint8_t> out, std::size_t offset, const Real6& value) {
  std::copy(value.Bytes().begin(), value.Bytes().end(),
            out.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string StreamErrorText(const StreamError& error) {
  return error.offset ? "at byte " + std::to_string(*error.offset) + " of it: " + error.what
                      : error.what;
}

// Raw records may hold values that the clock reads differently from the
// way the records are written: a record may run on past the end of its raw
// record, or a value may end the description early. Readable records always
// have the length the clock reads, so only raw ones can be the cause; the
// warning names the statement in which the clock's record begins.
std::optional<SourceMessage> CheckRecordWalk(const DesignSourceModel& model,
                                             std::span<const Real6> values) {
  const std::string prefix = "the clock reads the face description differently: ";
  std::size_t i = 0;
  std::size_t recordEnd = 0;
  for (const RecordSource& record : model.records) {
    recordEnd += record.values.size();
    while (i < recordEnd) {
      const std::string element = std::to_string(i);
      if (IsTerminator(values[i])) {
        return SourceMessage{record.where, prefix + "a value of 999 or more at element " + element +
                                               " in this " + record.name +
                                               " ends the description there, before the "
                                               "records after it"};
      }
      const std::optional<std::size_t> length = FaceRecordLength(values, i);
      if (!length) {
        return SourceMessage{
            record.where, prefix + "it cannot tell the length of the record at element " + element +
                              " in this " + record.name +
                              " (a count is negative or runs past the end) and stops there"};
      }
      if (i + *length > recordEnd) {
        return SourceMessage{record.where, prefix + "the record at element " + element +
                                               " in this " + record.name + " takes " +
                                               std::to_string(*length) +
                                               " values and runs on past its end"};
      }
      i += *length;
    }
  }
  return std::nullopt;
}

// The face description, or why it does not fit; used counts the values of
// the records and the terminator.
Parsed<FaceDescriptionValues> BuildDescription(const DesignSourceModel& model, std::size_t& used) {
  const std::size_t terminatorValues = model.terminator ? 1 : 0;
  used = 0;
  for (const RecordSource& record : model.records) {
    used += record.values.size();
    if (used + terminatorValues > kFaceDescriptionSize) {
      return Mistake(record.where, "the face description is full: this " + record.name +
                                       " ends at value " + std::to_string(used + terminatorValues) +
                                       ", but a design holds " +
                                       std::to_string(kFaceDescriptionSize) + " values" +
                                       (model.terminator ? ", the terminator included" : ""));
    }
  }
  used += terminatorValues;
  if (used + model.tail.size() > kFaceDescriptionSize) {
    return Mistake(model.tailWhere,
                   "the tail has " + std::to_string(model.tail.size()) + " values, but only " +
                       std::to_string(kFaceDescriptionSize - used) + " of the " +
                       std::to_string(kFaceDescriptionSize) + " are left after the records");
  }
  FaceDescriptionValues description{};
  std::size_t at = 0;
  for (const RecordSource& record : model.records) {
    for (const Real6& value : record.values) description[at++] = value;
  }
  if (model.terminator) description[at++] = *model.terminator;
  for (const Real6& value : model.tail) description[at++] = value;
  return description;
}

HandBlock::Image BuildHands(const DesignSourceModel& model) {
  HandBlock::Image hands{};
  std::copy(model.handReserved.begin(), model.handReserved.end(), hands.begin());
  for (std::size_t h = 0; h < kHandKinds.size(); ++h) {
    const HandKind kind = kHandKinds[h];
    const HandSource& hand = model.hands[h];
    const std::size_t outline = HandBlockLayout::Outline(kind).offset;
    PutReal(hands, outline,
            hand.count.value_or(IntegerReal6(static_cast<long long>(hand.points.size()))));
    std::size_t element = 1;
    for (const auto& [x, y] : hand.points) {
      PutReal(hands, outline + kReal6Size * element++, x);
      PutReal(hands, outline + kReal6Size * element++, y);
    }
    for (const Real6& value : hand.extra) PutReal(hands, outline + kReal6Size * element++, value);
    const std::size_t colour = HandBlockLayout::Color(kind).offset;
    for (std::size_t b = 0; b < kColourBytes; ++b) {
      hands[colour + b] = static_cast<std::uint8_t>(hand.colour >> (8 * b));
    }
    PutReal(hands, HandBlockLayout::Pivot(kind).offset, hand.pivotX);
    PutReal(hands, HandBlockLayout::Pivot(kind).offset + kReal6Size, hand.pivotY);
  }
  hands[HandBlockLayout::SecondOnTop.offset] = model.hands.back().onTop;
  return hands;
}

// A design has no setter for its Shapes list: like every list of a design it
// comes from the file. A new design is therefore read from an image that
// holds nothing but the list, and all else is set field by field.
Result<std::unique_ptr<ClockDesign>, StreamError> DesignWithShapes(
    std::span<const std::uint8_t> shapes) {
  std::vector<std::uint8_t> image;
  const Real6 one = IntegerReal6(1);
  image.insert(image.end(), one.Bytes().begin(), one.Bytes().end());
  image.resize(image.size() + DesignFileLayout::FixedBlock.size, 0);
  PutU16(image, 0);
  image.insert(image.end(), shapes.begin(), shapes.end());
  const std::size_t handBlock = image.size();
  image.resize(image.size() + HandBlockLayout::kSize, 0);
  for (HandKind hand : kHandKinds) {
    PutReal(image, handBlock + HandBlockLayout::Outline(hand).offset, one);
  }
  MemorySource source(image);
  ObjectReader reader(source, DesignStreamTypes());
  std::unique_ptr<ClockDesign> design = ClockDesign::Load(reader);
  if (reader.Failed()) return Fail(*reader.Error());
  return design;
}

Result<std::unique_ptr<Object>, StreamError> ReadObjectBytes(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  ObjectReader reader(source, DesignStreamTypes());
  std::unique_ptr<Object> object = reader.ReadObject();
  if (reader.Failed()) return Fail(*reader.Error());
  return object;
}

Parsed<std::unique_ptr<ClockDesign>> MakeDesign(const DesignSourceModel& model,
                                                const FaceDescriptionValues& description) {
  std::unique_ptr<ClockDesign> design;
  if (model.shapes) {
    auto withShapes = DesignWithShapes(model.shapes->bytes);
    if (!withShapes) {
      return Mistake(model.shapes->where,
                     "the shapes list does not load: " + StreamErrorText(withShapes.error()));
    }
    design = std::move(withShapes).value();
  } else {
    design = std::make_unique<ClockDesign>();
  }
  design->SetRadius(*model.radius);
  design->SetReservedReference(model.reference);
  design->FaceDescription() = description;
  design->SetBackgroundIndex(model.background);
  design->HandBlock() = HandBlock(BuildHands(model));
  if (model.reservedObject) {
    auto object = ReadObjectBytes(model.reservedObject->bytes);
    if (!object) {
      return Mistake(model.reservedObject->where,
                     "the reserved object does not load: " + StreamErrorText(object.error()));
    }
    design->SetReservedObject(std::move(object).value());
  }
  return design;
}

// The file must load as the clock loads it. A nested object that nests too
// deep only shows here, inside the design; the mistake points at its
// statement. designSize counts the bytes before the trailing ones.
Step CheckLoads(const DesignSourceModel& model, std::span<const std::uint8_t> bytes,
                std::size_t designSize) {
  const LoadedDesign loaded = LoadDesign(bytes);
  if (loaded) return {};
  const StreamError& error = loaded.error();
  const std::uint64_t offset = error.offset.value_or(0);
  // A missing object is its null type number, two bytes.
  const std::size_t reservedEnd = DesignFileLayout::ReservedObject +
                                  (model.reservedObject ? model.reservedObject->bytes.size() : 2);
  const std::size_t shapesEnd = designSize - HandBlockLayout::kSize;
  if (model.reservedObject && offset >= DesignFileLayout::ReservedObject && offset < reservedEnd) {
    return Mistake(model.reservedObject->where,
                   "the reserved object does not load in the design: " + error.what);
  }
  if (model.shapes && offset >= reservedEnd && offset < shapesEnd) {
    return Mistake(model.shapes->where,
                   "the shapes list does not load in the design: " + error.what);
  }
  return Mistake(std::nullopt,
                 "internal error: the compiled design does not load: " + error.Message());
}

// In source order; messages without a place first.
void SortWarnings(std::vector<SourceMessage>& warnings) {
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const SourceMessage& a, const SourceMessage& b) {
                     const SourcePosition x = a.where.value_or(SourcePosition{});
                     const SourcePosition y = b.where.value_or(SourcePosition{});
                     return x.line != y.line ? x.line < y.line : x.column < y.column;
                   });
}

}  // namespace

CompileResult BuildDesign(DesignSourceModel model) {
  std::size_t used = 0;
  const auto description = BuildDescription(model, used);
  if (!description) return Fail(description.error());
  if (model.terminator) {
    if (auto warning = CheckRecordWalk(model, *description)) {
      model.warnings.push_back(std::move(*warning));
    }
  }
  const auto design = MakeDesign(model, *description);
  if (!design) return Fail(design.error());
  auto stored = StoreDesign(**design);
  if (!stored) {
    return Mistake(std::nullopt,
                   "internal error: the design does not store: " + stored.error().Message());
  }
  CompiledDesign compiled;
  compiled.bytes = std::move(stored).value();
  const std::size_t designSize = compiled.bytes.size();
  compiled.bytes.insert(compiled.bytes.end(), model.trailing.begin(), model.trailing.end());
  if (auto loads = CheckLoads(model, compiled.bytes, designSize); !loads) {
    return Fail(loads.error());
  }
  // Without a terminator the clock reads every value there is.
  compiled.valuesUsed = model.terminator ? used : kFaceDescriptionSize;
  compiled.warnings = std::move(model.warnings);
  SortWarnings(compiled.warnings);
  return compiled;
}

}  // namespace horalux
