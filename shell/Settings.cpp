/*
 * Turns a Settings value into a fixed-size byte record and back, and keeps that record in one file
 * of a given directory. LoadSettings checks and opens the file, reads the record's bytes and hands
 * them to DecodeSettings; SaveSettings runs EncodeSettings and passes the image to ReplaceFile.
 * Both directions take their positions from the SettingsLayout table, so a field added to one must
 * be added to the other. Decoding refuses no value: numbers arrive as stored, and the accessors
 * for beeps, alarm interval and saver times bring them into range when they are used.
 */
#include "shell/Settings.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "design/InputFile.h"
#include "design/LittleEndian.h"
#include "framework/Platform.h"
#include "resources/StringTable.h"
#include "shell/ReplaceFile.h"

namespace horalux {
namespace {

namespace L = SettingsLayout;

// Field access on the byte image; every integer field is as wide as its
// type.
template <typename T>
T Get(const std::uint8_t* image, L::Field field) {
  // A flag is one byte, and any value but zero reads as true: a stored 2 becomes true and is
  // written back as 1.
  if constexpr (std::is_same_v<T, bool>) {
    return image[field.offset] != 0;
  } else {
    // The caller names T by hand, so this catches a type that does not fit the layout entry; with
    // NDEBUG defined the check is gone.
    assert(field.size == sizeof(T));
    return ReadLittleEndian<T>(std::span(image + field.offset, field.size));
  }
}

// T is deduced from the member passed in, so changing a member's type in Settings changes the
// width written here and must go with a change of the layout entry.
template <typename T>
void Put(std::uint8_t* image, L::Field field, T value) {
  if constexpr (std::is_same_v<T, bool>) {
    image[field.offset] = value ? 1 : 0;
  } else {
    assert(field.size == sizeof(T));
    WriteLittleEndian(std::span(image + field.offset, field.size), value);
  }
}

// The count comes from the array, not from field.size, so the array must be as long as its field
// in the record.
template <std::size_t N, typename T>
void GetBytes(const std::uint8_t* image, L::Field field, std::array<T, N>& bytes) {
  static_assert(sizeof(T) == 1);
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<T>(image[field.offset + i]);
}

template <std::size_t N, typename T>
void PutBytes(std::uint8_t* image, L::Field field, const std::array<T, N>& bytes) {
  static_assert(sizeof(T) == 1);
  for (std::size_t i = 0; i < N; ++i) image[field.offset + i] = static_cast<std::uint8_t>(bytes[i]);
}

// With an empty directory the bare name is used, which the system looks up in the current
// directory.
std::filesystem::path SettingsPath(const std::filesystem::path& directory) {
  return directory.empty() ? std::filesystem::path(kSettingsFileName)
                           : directory / kSettingsFileName;
}

}  // namespace

SettingsImage EncodeSettings(const Settings& s) {
  // Starts as zeros, so a byte that no field covers is written as zero and equal settings give
  // equal records.
  SettingsImage bytes{};
  std::uint8_t* image = bytes.data();
  Put(image, L::WindowX, s.WindowX);
  Put(image, L::WindowY, s.WindowY);
  Put(image, L::WindowWidth, s.WindowWidth);
  Put(image, L::WindowHeight, s.WindowHeight);
  Put(image, L::Correction, s.Correction);
  Put(image, L::LastSetMinutes, s.LastSetMinutes);
  Put(image, L::LastCorrectedMinutes, s.LastCorrectedMinutes);
  Put(image, L::NoSettingYet, s.NoSettingYet);
  Put(image, L::WasMinimized, s.WasMinimized);
  Put(image, L::SettingsInCycle, s.SettingsInCycle);
  PutBytes(image, L::ClockFile, s.ClockFile);
  Put(image, L::LastCorrectionDay, s.LastCorrectionDay);
  // The reserved bytes go through loading and saving unchanged, whatever they hold.
  PutBytes(image, L::Reserved105, s.Reserved105);
  PutBytes(image, L::Reserved107, s.Reserved107);
  Put(image, L::SecondHand, s.SecondHand);
  Put(image, L::UsDate, s.UsDate);
  Put(image, L::Use24Hour, s.Use24Hour);
  Put(image, L::TitleBar, s.TitleBar);
  Put(image, L::AlwaysOnTop, s.AlwaysOnTop);
  Put(image, L::AlarmOn, s.AlarmOn);
  Put(image, L::AlarmHour, s.AlarmHour);
  Put(image, L::AlarmMinute, s.AlarmMinute);
  Put(image, L::AlarmSecond, s.AlarmSecond);
  Put(image, L::AlarmAM, s.AlarmAM);
  Put(image, L::AlarmBeeps, s.AlarmBeeps);
  Put(image, L::AlarmInterval, s.AlarmInterval);
  Put(image, L::AlarmFlashing, s.AlarmFlashing);
  Put(image, L::SaverDelay, s.SaverDelay);
  Put(image, L::SaverChangeTime, s.SaverChangeTime);
  Put(image, L::QueuePosition, s.QueuePosition);
  return bytes;
}

// The span's fixed extent makes the full record length a precondition; LoadSettings refuses
// shorter files before it gets here.
Settings DecodeSettings(std::span<const std::uint8_t, kSettingsSize> bytes) {
  const std::uint8_t* image = bytes.data();
  Settings s;
  s.WindowX = Get<std::int16_t>(image, L::WindowX);
  s.WindowY = Get<std::int16_t>(image, L::WindowY);
  s.WindowWidth = Get<std::int16_t>(image, L::WindowWidth);
  s.WindowHeight = Get<std::int16_t>(image, L::WindowHeight);
  s.Correction = Get<std::int32_t>(image, L::Correction);
  s.LastSetMinutes = Get<std::int32_t>(image, L::LastSetMinutes);
  s.LastCorrectedMinutes = Get<std::int32_t>(image, L::LastCorrectedMinutes);
  s.NoSettingYet = Get<bool>(image, L::NoSettingYet);
  s.WasMinimized = Get<bool>(image, L::WasMinimized);
  s.SettingsInCycle = Get<std::uint16_t>(image, L::SettingsInCycle);
  GetBytes(image, L::ClockFile, s.ClockFile);
  s.LastCorrectionDay = Get<std::uint16_t>(image, L::LastCorrectionDay);
  GetBytes(image, L::Reserved105, s.Reserved105);
  GetBytes(image, L::Reserved107, s.Reserved107);
  s.SecondHand = Get<bool>(image, L::SecondHand);
  s.UsDate = Get<bool>(image, L::UsDate);
  s.Use24Hour = Get<bool>(image, L::Use24Hour);
  s.TitleBar = Get<bool>(image, L::TitleBar);
  s.AlwaysOnTop = Get<bool>(image, L::AlwaysOnTop);
  s.AlarmOn = Get<bool>(image, L::AlarmOn);
  s.AlarmHour = Get<std::int32_t>(image, L::AlarmHour);
  s.AlarmMinute = Get<std::int32_t>(image, L::AlarmMinute);
  s.AlarmSecond = Get<std::int32_t>(image, L::AlarmSecond);
  s.AlarmAM = Get<bool>(image, L::AlarmAM);
  s.AlarmBeeps = Get<std::int32_t>(image, L::AlarmBeeps);
  s.AlarmInterval = Get<std::int32_t>(image, L::AlarmInterval);
  s.AlarmFlashing = Get<bool>(image, L::AlarmFlashing);
  s.SaverDelay = Get<std::int32_t>(image, L::SaverDelay);
  s.SaverChangeTime = Get<std::int32_t>(image, L::SaverChangeTime);
  s.QueuePosition = Get<std::int16_t>(image, L::QueuePosition);
  return s;
}

std::string Settings::ClockFileName() const {
  // The search stops at kClockFileMaxChars, so a name read from a record without a closing zero
  // still ends there.
  const auto end = std::find(ClockFile.begin(), ClockFile.begin() + kClockFileMaxChars, '\0');
  return std::string(ClockFile.begin(), end);
}

// Both checks come before the first change, so a refused name leaves the old one in place. An
// empty name is accepted.
Result<void, SettingsError> Settings::SetClockFile(std::string_view name) {
  if (name.size() > kClockFileMaxChars) {
    return Fail(SettingsError{std::string(name), "the clock file name has " +
                                                     std::to_string(name.size()) +
                                                     " characters; at most " +
                                                     std::to_string(kClockFileMaxChars) + " fit"});
  }
  // ClockFileName stops at the first zero, so a name with one inside would come back shortened.
  if (name.find('\0') != std::string_view::npos) {
    return Fail(SettingsError{std::string(name), "the clock file name holds a zero byte"});
  }
  // Clears the old name first: "xy" copied over "abcdef" would otherwise read back as "xycdef".
  ClockFile.fill('\0');
  std::copy(name.begin(), name.end(), ClockFile.begin());
  return {};
}

std::uint16_t Settings::AlarmBeepCount() const {
  // Clamped before narrowing: 70000 gives 65535, where the cast alone would give 4464; a negative
  // count gives 0.
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(AlarmBeeps, 0, 65535));
}

std::uint32_t Settings::AlarmIntervalMs() const {
  return static_cast<std::uint32_t>(std::clamp<std::int32_t>(AlarmInterval, 0, 999));
}

std::int64_t Settings::SaverDelayMs() const {
  // Widened before multiplying: 40000 minutes are 2,400,000,000 ms, more than 32 signed bits hold.
  // The 0 for a delay of zero or less does not mean "at once", since CheckIdle returns before
  // asking for it.
  return SaverDelay > 0 ? static_cast<std::int64_t>(SaverDelay) * 60000 : 0;
}

std::uint32_t Settings::SaverChangePeriodMs() const {
  const std::int64_t ms = static_cast<std::int64_t>(SaverChangeTime) * 1000;
  // The timer period stays between 1 and 99 seconds: a stored 0 or negative time gives 1000, and
  // 120 gives 99000.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 1000, 99000));
}

// An empty optional means there is no file yet, so the caller can tell a first start from a record
// that exists but cannot be used, which is an error.
Result<std::optional<Settings>, SettingsError> LoadSettings(
    const std::filesystem::path& directory) {
  const std::filesystem::path path = SettingsPath(directory);
  auto fail = [&](std::string reason) -> Result<std::optional<Settings>, SettingsError> {
    return Fail(SettingsError{path.string(), std::move(reason)});
  };

  // Whether there is a file at all decides only between the first start and
  // a damaged record; what is read is decided on the opened file.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  // Tested before ec, because a missing file can set ec too and would then be reported as a
  // failure.
  if (status.type() == std::filesystem::file_type::not_found) return std::optional<Settings>();
  if (ec) return fail("cannot be examined: " + ec.message());

  // A longer file is read as far as the record goes: its first 147 bytes are
  // the record, and bytes behind them are no reason to start from the
  // defaults.
  auto file = InputFile::Open(path, std::numeric_limits<std::uint64_t>::max(), "a settings record");
  if (!file) {
    // Unlike the first look, status follows links: a link to nothing, or a file removed since
    // then, counts as a first start.
    if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) {
      return std::optional<Settings>();
    }
    return fail(file.error().notRegular ? "is not a regular file" : file.error().reason);
  }
  // A record cut short is refused whole, never filled up with defaults.
  if (file->Size() < kSettingsSize) {
    return fail("holds " + std::to_string(file->Size()) + " bytes; a settings record has " +
                std::to_string(kSettingsSize));
  }
  SettingsImage image{};
  if (auto read = file->Read(image); !read) return fail(read.error().reason);
  return std::optional<Settings>(DecodeSettings(image));
}

Result<void, SettingsError> SaveSettings(const Settings& settings,
                                         const std::filesystem::path& directory) {
  const std::filesystem::path path = SettingsPath(directory);
  const SettingsImage image = EncodeSettings(settings);
  // A link is followed only to a file that is a settings record already:
  // one left in the folder to lead elsewhere (to a key file, a password
  // file) must not have that file overwritten with a record.
  ReplaceOptions options;
  // The size must match exactly. A link to a longer file, which LoadSettings would read, is itself
  // replaced by a new record, and the longer file stays as it was.
  options.writeThroughLinkTo = [](std::uint64_t size) { return size == kSettingsSize; };
  if (auto replaced = ReplaceFile(path, image, options); !replaced) {
    return Fail(SettingsError{path.string(), replaced.error()});
  }
  return {};
}

// The path and reason are set into one sentence, so a reason should carry no full stop of its own.
// OnQueryEndSession passes a null owner.
void ReportSettingsSaveFailure(Platform& platform, Window* owner, const SettingsError& error) {
  const std::string text =
      "The settings could not be saved to " + error.path + ": " + error.reason + ".";
  platform.MessageBox(owner, text, LoadString(IDS_CAPTION_ERROR, kMessageLimit),
                      MessageBoxStyle::IconExclamation);
}

}  // namespace horalux
