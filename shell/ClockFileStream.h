#pragma once

// The stream the program opens on a design file. It reads the file through
// the design's object stream and replaces the stream's error operation: the
// first failure (the file cannot be opened, it ends early, a type number is
// unknown, or the design is one the clock cannot show) puts up a message box
// with no owner, the string of the text id and the string of the caption id,
// and the exclamation icon. Afterwards every read yields zeros and nothing
// more is shown, so one bad file gives one message. The file is opened for
// reading only: the clock never writes a design, and a write-protected one
// must load.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "design/ClockDesign.h"
#include "design/ObjectStream.h"

namespace horalux {

class Platform;

class ClockFileStream {
 public:
  // The status of a stream after a failure.
  static constexpr int kErrorStatus = -1;

  // Opens fileName; a failure to open is reported at once. The program uses
  // text id 7 ("Not a valid clock file - please try again.") and caption
  // id 8 ("ERROR").
  ClockFileStream(Platform& platform, const std::string& fileName, int textId, int captionId);
  ~ClockFileStream();
  ClockFileStream(const ClockFileStream&) = delete;
  ClockFileStream& operator=(const ClockFileStream&) = delete;

  // Reads the one design of the file: the design, or none after a failure,
  // which has been reported already.
  std::unique_ptr<ClockDesign> ReadDesign();

  // 0 while nothing has failed, kErrorStatus after.
  int Status() const { return reader_.Failed() ? kErrorStatus : 0; }
  // The first failure in detail, for the tools that show it to authors.
  const std::optional<StreamError>& Error() const { return reader_.Error(); }
  std::uint16_t TextId() const { return textId_; }
  std::uint16_t CaptionId() const { return captionId_; }

 private:
  class Reader final : public ObjectReader {
   public:
    Reader(ByteSource& source, ClockFileStream& owner);

   protected:
    void ReportError(const StreamError& error) override;

   private:
    ClockFileStream& owner_;
  };

  void Report();

  Platform& platform_;
  std::uint16_t textId_;
  std::uint16_t captionId_;
  Result<FileSource, InputFileError> file_;
  // What the reader reads when the file cannot be opened: nothing.
  MemorySource nothing_{{}};
  Reader reader_;
};

}  // namespace horalux
