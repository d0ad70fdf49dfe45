/*
 * Joins a design file, an object reader and a message box. The nested reader passes a failure back
 * to its owner, which shows the two strings chosen at construction.
 */
#include "shell/ClockFileStream.h"

#include "framework/Dialog.h"
#include "framework/Platform.h"
#include "resources/StringTable.h"

namespace horalux {

ClockFileStream::Reader::Reader(ByteSource& source, ClockFileStream& owner)
    : ObjectReader(source, DesignStreamTypes()), owner_(owner) {}

void ClockFileStream::Reader::ReportError(const StreamError&) { owner_.Report(); }

// The reader keeps a reference to its source, so file_ and nothing_ must stay declared before
// reader_.
ClockFileStream::ClockFileStream(Platform& platform, const std::string& fileName, int textId,
                                 int captionId)
    : platform_(platform),
      textId_(static_cast<std::uint16_t>(textId)),
      captionId_(static_cast<std::uint16_t>(captionId)),
      file_(FileSource::Open(fileName)),
      reader_(file_ ? static_cast<ByteSource&>(*file_) : nothing_, *this) {
  // The clock never stores a design, so it keeps nothing it does not use.
  reader_.SetKeepUnused(false);
  // Done in the body, when all members that Report uses are ready.
  if (!file_) reader_.FailWithoutOffset(file_.error().Message());
}

ClockFileStream::~ClockFileStream() = default;

// The qualifier is needed because the member hides the free function of that name.
std::unique_ptr<ClockDesign> ClockFileStream::ReadDesign() { return horalux::ReadDesign(reader_); }

void ClockFileStream::Report() {
  platform_.MessageBox(nullptr, LoadString(textId_, kMessageLimit),
                       LoadString(captionId_, kMessageLimit), MessageBoxStyle::IconExclamation);
}

}  // namespace horalux
