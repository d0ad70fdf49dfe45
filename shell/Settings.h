#pragma once

// The persistent settings: one record of 147 bytes in horal.dat, read when
// the main window is made and written when it goes. In between, everything
// reads and changes the one in-memory copy directly.
//
// The file is the raw record, little-endian, with no header, version or
// checksum. Settings holds the fields as typed values; the byte layout lives
// in SettingsLayout and is checked at compile time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/Result.h"
#include "hands/AlarmFields.h"
#include "timekeeping/DriftRecord.h"
#include "timekeeping/SaverTimes.h"

namespace horalux {

class Platform;
class Window;

inline constexpr std::size_t kSettingsSize = 147;
inline constexpr char kSettingsFileName[] = "horal.dat";

// ClockFile is 79 bytes with a terminator, so a name has at most 78
// characters.
inline constexpr std::size_t kClockFileBytes = 79;
inline constexpr std::size_t kClockFileMaxChars = kClockFileBytes - 1;

// Where each field lies in the record.
namespace SettingsLayout {
struct Field {
  std::size_t offset;
  std::size_t size;
  constexpr std::size_t End() const { return offset + size; }
};
inline constexpr Field WindowX{0, 2};
inline constexpr Field WindowY{2, 2};
inline constexpr Field WindowWidth{4, 2};
inline constexpr Field WindowHeight{6, 2};
inline constexpr Field Correction{8, 4};
inline constexpr Field LastSetMinutes{12, 4};
inline constexpr Field LastCorrectedMinutes{16, 4};
inline constexpr Field NoSettingYet{20, 1};
inline constexpr Field WasMinimized{21, 1};
inline constexpr Field SettingsInCycle{22, 2};
inline constexpr Field ClockFile{24, kClockFileBytes};
inline constexpr Field LastCorrectionDay{103, 2};
inline constexpr Field Reserved105{105, 2};
inline constexpr Field Reserved107{107, 2};
inline constexpr Field SecondHand{109, 1};
inline constexpr Field UsDate{110, 1};
inline constexpr Field Use24Hour{111, 1};
inline constexpr Field TitleBar{112, 1};
inline constexpr Field AlwaysOnTop{113, 1};
inline constexpr Field AlarmOn{114, 1};
inline constexpr Field AlarmHour{115, 4};
inline constexpr Field AlarmMinute{119, 4};
inline constexpr Field AlarmSecond{123, 4};
inline constexpr Field AlarmAM{127, 1};
inline constexpr Field AlarmBeeps{128, 4};
inline constexpr Field AlarmInterval{132, 4};
inline constexpr Field AlarmFlashing{136, 1};
inline constexpr Field SaverDelay{137, 4};
inline constexpr Field SaverChangeTime{141, 4};
inline constexpr Field QueuePosition{145, 2};

// The alarm settings, AlarmOn to AlarmFlashing, which the Set Alarm dialog
// takes and gives back as one unit.
inline constexpr Field AlarmBlock{114, 23};

// Every field starts where the one before it ends, and the last one ends at
// the end of the record: no gap, no overlap, nothing left over.
static_assert(WindowX.offset == 0);
static_assert(WindowY.offset == WindowX.End());
static_assert(WindowWidth.offset == WindowY.End());
static_assert(WindowHeight.offset == WindowWidth.End());
static_assert(Correction.offset == WindowHeight.End());
static_assert(LastSetMinutes.offset == Correction.End());
static_assert(LastCorrectedMinutes.offset == LastSetMinutes.End());
static_assert(NoSettingYet.offset == LastCorrectedMinutes.End());
static_assert(WasMinimized.offset == NoSettingYet.End());
static_assert(SettingsInCycle.offset == WasMinimized.End());
static_assert(ClockFile.offset == SettingsInCycle.End());
static_assert(LastCorrectionDay.offset == ClockFile.End());
static_assert(Reserved105.offset == LastCorrectionDay.End());
static_assert(Reserved107.offset == Reserved105.End());
static_assert(SecondHand.offset == Reserved107.End());
static_assert(UsDate.offset == SecondHand.End());
static_assert(Use24Hour.offset == UsDate.End());
static_assert(TitleBar.offset == Use24Hour.End());
static_assert(AlwaysOnTop.offset == TitleBar.End());
static_assert(AlarmOn.offset == AlwaysOnTop.End());
static_assert(AlarmHour.offset == AlarmOn.End());
static_assert(AlarmMinute.offset == AlarmHour.End());
static_assert(AlarmSecond.offset == AlarmMinute.End());
static_assert(AlarmAM.offset == AlarmSecond.End());
static_assert(AlarmBeeps.offset == AlarmAM.End());
static_assert(AlarmInterval.offset == AlarmBeeps.End());
static_assert(AlarmFlashing.offset == AlarmInterval.End());
static_assert(SaverDelay.offset == AlarmFlashing.End());
static_assert(SaverChangeTime.offset == SaverDelay.End());
static_assert(QueuePosition.offset == SaverChangeTime.End());
static_assert(QueuePosition.End() == kSettingsSize);
static_assert(AlarmBlock.offset == AlarmOn.offset && AlarmBlock.End() == AlarmFlashing.End());
}  // namespace SettingsLayout

using SettingsImage = std::array<std::uint8_t, kSettingsSize>;

// What went wrong with horal.dat, and where.
struct SettingsError {
  std::string path;    // the file concerned
  std::string reason;  // what failed, in words
  std::string Message() const { return path + ": " + reason; }
};

// The settings record. A default-made Settings is the record of a first
// start, byte for byte. Values are kept exactly as read, even ones that no
// dialog would make; the accessors below give the safe form where a field is
// used.
//
// The fields that one part of the program owns are a part of their own, a
// base of the record: the drift correction (DriftRecord: Correction,
// LastSetMinutes, LastCorrectedMinutes, NoSettingYet, SettingsInCycle,
// LastCorrectionDay), the alarm (AlarmFields: AlarmOn to AlarmInterval) and
// the screen saver (SaverTimes: SaverDelay, SaverChangeTime). Each is handed
// its part, so a dialog or the correction sees only its own fields, and
// none of them needs this header. The record is still one flat set of
// fields to read and write, and the byte layout above places each.
struct Settings : DriftRecord, AlarmFields, SaverTimes {
  std::int16_t WindowX = 50;
  std::int16_t WindowY = 50;
  std::int16_t WindowWidth = 350;  // outer size
  std::int16_t WindowHeight = 350;
  bool WasMinimized = false;
  // Zero-terminated, but a file may hold all 79 bytes without a terminator;
  // read it through ClockFileName() and change it through SetClockFile().
  std::array<char, kClockFileBytes> ClockFile = {'d', 'e', 'f', 'a', 'u', 'l',
                                                 't', '.', 'c', 'l', 'k'};
  // Unused; kept as read so that a file keeps them.
  std::array<std::uint8_t, 2> Reserved105{};
  std::array<std::uint8_t, 2> Reserved107{};
  bool SecondHand = false;
  bool UsDate = false;
  bool Use24Hour = false;
  bool TitleBar = true;
  bool AlwaysOnTop = true;
  bool AlarmFlashing = false;      // an alarm has rung and is not answered yet
  std::int16_t QueuePosition = 0;  // byte offset into the clock queue

  // The clock file name: the bytes up to the first zero, and never more than
  // 78 of them. A 79th byte where the terminator belongs is not part of the
  // name, so what this returns always fits SetClockFile() again.
  std::string ClockFileName() const;
  // Stores name with its terminator and zeroes behind it. A name longer than
  // 78 characters, or one holding a zero byte, is refused and the field is
  // left as it was.
  Result<void, SettingsError> SetClockFile(std::string_view name);

  // Safe forms of the counts, for the places that use them:
  // The number of beeps, 0..65535 (a negative count rings none).
  std::uint16_t AlarmBeepCount() const;
  // The wait after each beep, 0..999 ms, the range the Set Alarm dialog
  // accepts.
  std::uint32_t AlarmIntervalMs() const;
  // Idle time before screen-saver mode, in milliseconds; 0 when off.
  std::int64_t SaverDelayMs() const;
  // The period of the clock change timer: SaverChangeTime seconds, from one
  // second to the 99 seconds the Screen Saver dialog accepts.
  std::uint32_t SaverChangePeriodMs() const;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The record as it is stored, and back. Decoding reads any non-zero boolean
// byte as true; encoding writes 0 or 1.
SettingsImage EncodeSettings(const Settings& settings);
Settings DecodeSettings(std::span<const std::uint8_t, kSettingsSize> image);

// Reads horal.dat in directory (the current directory when empty): the
// settings it holds, none when there is no horal.dat at all (a first start,
// on which the main window also makes the queue file), or why the file that
// is there cannot be used (unreadable, not a file, shorter than a record).
// Never half reads: the caller starts with the defaults unless a full
// record was read. A longer file is accepted and its first 147 bytes are
// used.
Result<std::optional<Settings>, SettingsError> LoadSettings(
    const std::filesystem::path& directory = {});

// Writes horal.dat in directory (the current directory when empty) through
// ReplaceFile, so that it is either the old file or the whole new record,
// never anything between. A horal.dat that is a symbolic link stays one and
// its target gets the record when the target is a settings record of 147
// bytes or does not exist yet; a link to anything else is replaced by a
// regular horal.dat and what it led to is left as it was. On failure the old
// file is untouched, no temporary file is left, and the error says which
// file and why.
Result<void, SettingsError> SaveSettings(const Settings& settings,
                                         const std::filesystem::path& directory = {});

// Tells the user that the settings could not be saved, with the reason, in
// an "ERROR" message box owned by owner (which may be none).
void ReportSettingsSaveFailure(Platform& platform, Window* owner, const SettingsError& error);

}  // namespace horalux
