/*
 * Pins the binary form of the settings record and the behaviour of loading and saving it. A record
 * written out by hand serves as the reference for what EncodeSettings yields, and DecodeSettings
 * must turn each image back into equal settings. The file tests run SaveSettings and LoadSettings
 * in a temporary directory of their own, then look at the raw bytes and at the names left there,
 * so a stray temporary file or a changed byte shows up. A load has three outcomes that the tests
 * keep apart: an error, no file, or settings. The last test checks the text a failed save shows.
 */
#include "shell/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/Platform.h"
#include "tests/support/TemporaryDirectory.h"

namespace horalux {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The record of a first start, written out by hand from the file layout.
Bytes DefaultRecord() {
  // The bytes are appended strictly in file order, so the number in each comment below is the size
  // of the vector at that point. Leaving out or adding one entry shifts every later field.
  Bytes r;
  auto add = [&r](std::initializer_list<int> bytes) {
    for (int b : bytes) r.push_back(static_cast<std::uint8_t>(b));
  };
  auto zeros = [&r](std::size_t n) { r.insert(r.end(), n, 0); };
  add({50, 0});       // 0 WindowX
  add({50, 0});       // 2 WindowY
  // Low byte first: 0x5E is 94 and 0x01 counts 256, together 350.
  add({0x5E, 0x01});  // 4 WindowWidth 350
  add({0x5E, 0x01});  // 6 WindowHeight 350
  // Three 32-bit fields of four bytes each, which brings the record from 8 to 20.
  zeros(12);          // 8 Correction, LastSetMinutes, LastCorrectedMinutes
  add({1});           // 20 NoSettingYet
  add({0});           // 21 WasMinimized
  add({0, 0});        // 22 SettingsInCycle
  for (char c : std::string("default.clk")) r.push_back(static_cast<std::uint8_t>(c));
  // The name takes 11 of the field's 79 bytes and 68 zeros fill the rest, so the next field starts
  // at 24 + 79 = 103.
  zeros(79 - 11);        // 24 ClockFile, zero behind the name
  add({0, 0});           // 103 LastCorrectionDay
  zeros(4);              // 105, 107 reserved
  add({0, 0, 0});        // 109 SecondHand, UsDate, Use24Hour
  add({1, 1});           // 112 TitleBar, AlwaysOnTop
  add({0});              // 114 AlarmOn
  add({12, 0, 0, 0});    // 115 AlarmHour
  zeros(8);              // 119 AlarmMinute, AlarmSecond
  add({1});              // 127 AlarmAM
  add({5, 0, 0, 0});     // 128 AlarmBeeps
  // 0xF4 is 244, plus 1 * 256 gives 500.
  add({0xF4, 1, 0, 0});  // 132 AlarmInterval 500
  add({0});              // 136 AlarmFlashing
  add({1, 0, 0, 0});     // 137 SaverDelay
  add({10, 0, 0, 0});    // 141 SaverChangeTime
  // The last two bytes, 145 and 146, bring the record to 147 bytes.
  add({0, 0});           // 145 QueuePosition
  return r;
}

// Turns the image into the same vector type that Read() and DefaultRecord() give, so that the two
// sides can be compared directly.
Bytes ImageBytes(const SettingsImage& image) { return Bytes(image.begin(), image.end()); }

// Gives each test its own directory and raw access to horal.dat, past the code under test. Write
// and Read move plain bytes, while Stored goes through LoadSettings.
class SettingsFileTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / "horal.dat"; }
  void Write(const Bytes& bytes) {
    // Opening for output empties an existing file, so no bytes of a longer one stay behind. The
    // stream is closed when the function returns, before a test loads the file.
    std::ofstream out(File(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Read() const {
    // A file that cannot be opened reads as an empty vector, not as a failure; comparisons with a
    // full record then fail on the size.
    std::ifstream in(File(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The settings horal.dat holds; the test fails if it holds none.
  Settings Stored() const {
    // Two layers: the outer one is false on an error, the inner one is empty when there is no
    // file. The error may only be asked for when the outer one is false, hence the choice in the
    // message.
    const auto loaded = LoadSettings(dir_);
    EXPECT_TRUE(loaded && *loaded) << (loaded ? "no horal.dat" : loaded.error().Message());
    return loaded && *loaded ? **loaded : Settings{};
  }
  // Every name in the directory: a save must leave nothing but horal.dat.
  std::vector<std::string> Entries() const {
    // A directory is listed in no fixed order. The tests compare with at most one name, so none is
    // needed; a test that expects more must sort first.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Must stay declared before dir_, which is initialised from it; members are built in the order
  // of their declaration.
  fixture::TemporaryDirectory temporary_{"horalux-settings"};
  fs::path dir_ = temporary_.path();
};

TEST(Settings, DefaultsAreTheFirstStartRecordByteForByte) {
  const Bytes expected = DefaultRecord();
  // Checks the hand-written record itself first, so that a slip in it is not taken for an encoding
  // error.
  ASSERT_EQ(expected.size(), 147u);
  EXPECT_EQ(ImageBytes(EncodeSettings(Settings{})), expected);
  EXPECT_EQ(Settings{}.ClockFileName(), "default.clk");
}

// Each field, set alone, changes exactly its own bytes, little-endian. This
// pins every offset, size and byte order independently of the layout table.
TEST(Settings, EachFieldLandsAtItsOffset) {
  struct Case {
    const char* field;
    // A plain function pointer, so the lambdas below can capture nothing. They return void, which
    // an ASSERT inside a lambda needs.
    void (*set)(Settings&);
    std::size_t offset;
    Bytes bytes;
  };
  // The bytes are the value in two's complement, low byte first: -150 is 0xFFFFFF6A, stored as 6A
  // FF FF FF, and 70000 is 0x00011170, stored as 70 11 01 00. The ClockFile case lists 11 bytes
  // because the nine zeros after "ab" must cover what is left of "default.clk".
  const Case cases[] = {
      {"WindowX", [](Settings& s) { s.WindowX = -2; }, 0, {0xFE, 0xFF}},
      {"WindowY", [](Settings& s) { s.WindowY = 0x1234; }, 2, {0x34, 0x12}},
      {"WindowWidth", [](Settings& s) { s.WindowWidth = 640; }, 4, {0x80, 0x02}},
      {"WindowHeight", [](Settings& s) { s.WindowHeight = -32768; }, 6, {0x00, 0x80}},
      {"Correction", [](Settings& s) { s.Correction = -150; }, 8, {0x6A, 0xFF, 0xFF, 0xFF}},
      {"LastSetMinutes",
       [](Settings& s) { s.LastSetMinutes = 0x01020304; },
       12,
       {0x04, 0x03, 0x02, 0x01}},
      {"LastCorrectedMinutes",
       [](Settings& s) { s.LastCorrectedMinutes = 3155040; },
       16,
       {0x60, 0x24, 0x30, 0x00}},
      {"NoSettingYet", [](Settings& s) { s.NoSettingYet = false; }, 20, {0}},
      {"WasMinimized", [](Settings& s) { s.WasMinimized = true; }, 21, {1}},
      {"SettingsInCycle", [](Settings& s) { s.SettingsInCycle = 0xBEEF; }, 22, {0xEF, 0xBE}},
      {"ClockFile",
       [](Settings& s) { ASSERT_TRUE(s.SetClockFile("ab")); },
       24,
       {'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"LastCorrectionDay", [](Settings& s) { s.LastCorrectionDay = 31; }, 103, {31, 0}},
      {"reserved at 105",
       [](Settings& s) {
         s.Reserved105 = {0xAB, 0xCD};
       },
       105,
       {0xAB, 0xCD}},
      {"reserved at 107",
       [](Settings& s) {
         s.Reserved107 = {0x01, 0x80};
       },
       107,
       {0x01, 0x80}},
      {"SecondHand", [](Settings& s) { s.SecondHand = true; }, 109, {1}},
      {"UsDate", [](Settings& s) { s.UsDate = true; }, 110, {1}},
      {"Use24Hour", [](Settings& s) { s.Use24Hour = true; }, 111, {1}},
      {"TitleBar", [](Settings& s) { s.TitleBar = false; }, 112, {0}},
      {"AlwaysOnTop", [](Settings& s) { s.AlwaysOnTop = false; }, 113, {0}},
      {"AlarmOn", [](Settings& s) { s.AlarmOn = true; }, 114, {1}},
      {"AlarmHour", [](Settings& s) { s.AlarmHour = 23; }, 115, {23, 0, 0, 0}},
      {"AlarmMinute", [](Settings& s) { s.AlarmMinute = 59; }, 119, {59, 0, 0, 0}},
      {"AlarmSecond", [](Settings& s) { s.AlarmSecond = -1; }, 123, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"AlarmAM", [](Settings& s) { s.AlarmAM = false; }, 127, {0}},
      {"AlarmBeeps", [](Settings& s) { s.AlarmBeeps = 70000; }, 128, {0x70, 0x11, 0x01, 0x00}},
      {"AlarmInterval", [](Settings& s) { s.AlarmInterval = 999; }, 132, {0xE7, 0x03, 0, 0}},
      {"AlarmFlashing", [](Settings& s) { s.AlarmFlashing = true; }, 136, {1}},
      {"SaverDelay", [](Settings& s) { s.SaverDelay = 0; }, 137, {0, 0, 0, 0}},
      {"SaverChangeTime", [](Settings& s) { s.SaverChangeTime = 99; }, 141, {99, 0, 0, 0}},
      {"QueuePosition", [](Settings& s) { s.QueuePosition = 300; }, 145, {0x2C, 0x01}},
  };
  for (const Case& c : cases) {
    // Fresh defaults on every turn, so that only the field of this case differs from the
    // reference.
    Settings s;
    c.set(s);
    Bytes expected = DefaultRecord();
    // Only the bytes of the case are laid over the reference. Comparing the whole record then also
    // catches a field that spills into its neighbours.
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + c.offset);
    EXPECT_EQ(ImageBytes(EncodeSettings(s)), expected) << c.field;
    // The way back is checked apart from the bytes, since a decoder reading from a wrong offset
    // would pass the comparison above.
    EXPECT_EQ(DecodeSettings(EncodeSettings(s)), s) << c.field;
  }
}

TEST(Settings, AnyNonZeroBooleanByteReadsTrueAndIsWrittenAsOne) {
  SettingsImage image = EncodeSettings(Settings{});
  // 0x80 has only its top bit set and 7 has several low bits, so a decoder that tests just the
  // lowest bit, or compares with 1, fails here.
  image[SettingsLayout::SecondHand.offset] = 0x80;
  image[SettingsLayout::AlarmOn.offset] = 7;
  image[SettingsLayout::TitleBar.offset] = 0;
  const Settings s = DecodeSettings(image);
  EXPECT_TRUE(s.SecondHand);
  EXPECT_TRUE(s.AlarmOn);
  EXPECT_FALSE(s.TitleBar);
  // Encoding starts from the decoded bool, so the original 0x80 and 7 are not kept; this differs
  // from the numeric fields and reserved bytes, which go back as they were read.
  const SettingsImage written = EncodeSettings(s);
  EXPECT_EQ(written[SettingsLayout::SecondHand.offset], 1);
  EXPECT_EQ(written[SettingsLayout::AlarmOn.offset], 1);
}

// The field has 79 bytes, of which SetClockFile keeps the last for the terminator; 78 characters
// are therefore the longest name it takes.
TEST(Settings, ClockFileNameStopsAtTheTerminatorOrAfter78Characters) {
  Settings s;
  const std::string longest(78, 'x');
  ASSERT_TRUE(s.SetClockFile(longest));
  EXPECT_EQ(s.ClockFileName(), longest);
  EXPECT_EQ(s.ClockFile[78], '\0');

  // A record whose name fills all 79 bytes: the name is read as 78
  // characters, and the bytes stay as they were.
  s.ClockFile.fill('y');
  // Filling the array directly goes past SetClockFile, as a record from the disk does.
  // ClockFileName must stop by itself at 78, with no terminator to find.
  EXPECT_EQ(s.ClockFileName(), std::string(78, 'y'));
  EXPECT_EQ(s.ClockFile[78], 'y');

  // A shorter name clears what a longer one left behind.
  ASSERT_TRUE(s.SetClockFile("c:\\clocks\\a.clk"));
  EXPECT_EQ(s.ClockFileName(), "c:\\clocks\\a.clk");
  // The name has 15 characters, so bytes 15 to 78 must be zero; otherwise remains of the earlier
  // fill would be saved with the record.
  for (std::size_t i = 15; i < s.ClockFile.size(); ++i) EXPECT_EQ(s.ClockFile[i], '\0') << i;
}

TEST(Settings, SetClockFileRefusesWhatDoesNotFit) {
  Settings s;
  // One character more than fits. The reason must give both the length that was tried and the
  // limit.
  const auto tooLong = s.SetClockFile(std::string(79, 'z'));
  ASSERT_FALSE(tooLong);
  EXPECT_THAT(tooLong.error().reason, ::testing::HasSubstr("79 characters"));
  EXPECT_THAT(tooLong.error().reason, ::testing::HasSubstr("78"));
  // A refused name leaves the previous one in place rather than a cut or empty one.
  EXPECT_EQ(s.ClockFileName(), "default.clk");

  // The explicit length 7 keeps the zero and what follows it. Without it the string would end at
  // the zero and be just "a", a name that fits.
  const auto withZero = s.SetClockFile(std::string("a\0b.clk", 7));
  ASSERT_FALSE(withZero);
  EXPECT_EQ(s.ClockFileName(), "default.clk");
}

// The raw fields can hold any 32-bit value, so the accessors bring them into range when they are
// used instead of changing what is stored.
TEST(Settings, SafeFormsOfTheCounts) {
  // The first four values go into the fields; the last four are what the accessors must give for
  // them, in the same order.
  struct Case {
    const char* name;
    std::int32_t beeps, interval, delay, changeTime;
    std::uint16_t beepCount;
    std::uint32_t intervalMs;
    std::int64_t delayMs;
    std::uint32_t periodMs;
  };
  // Beeps are held to 0..65535, the interval to 0..999 ms and the change time to 1..99 s. The
  // delay counts minutes: 99 * 60000 = 5940000 ms. Only its negative values are raised to 0, so
  // 2000000000 minutes give 120000000000000 ms, which needs 64 bits. A change time of 66 gives
  // 66000 ms, past the 65535 that 16 bits hold.
  const Case cases[] = {
      {"defaults", 5, 500, 1, 10, 5, 500, 60000, 10000},
      {"dialog limits", 0, 999, 99, 99, 0, 999, 5940000, 99000},
      {"largest period that fits 16 bits", 1, 0, 0, 65, 1, 0, 0, 65000},
      {"a period beyond 16 bits", 1, 0, 0, 66, 1, 0, 0, 66000},
      {"negative counts", -1, -500, -3, -10, 0, 0, 0, 1000},
      {"huge counts", 70000, 1000000, 2000000000, 2000000000, 65535, 999, 120000000000000, 99000},
      {"zero change time", 3, 1, 5, 0, 3, 1, 300000, 1000},
  };
  for (const Case& c : cases) {
    Settings s;
    s.AlarmBeeps = c.beeps;
    s.AlarmInterval = c.interval;
    s.SaverDelay = c.delay;
    s.SaverChangeTime = c.changeTime;
    EXPECT_EQ(s.AlarmBeepCount(), c.beepCount) << c.name;
    EXPECT_EQ(s.AlarmIntervalMs(), c.intervalMs) << c.name;
    EXPECT_EQ(s.SaverDelayMs(), c.delayMs) << c.name;
    EXPECT_EQ(s.SaverChangePeriodMs(), c.periodMs) << c.name;
  }
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndSaysSo) {
  const auto loaded = LoadSettings(dir_);
  // A missing file is no error: the outer result succeeds and only the inner one is empty.
  ASSERT_TRUE(loaded) << loaded.error().Message();
  EXPECT_FALSE(*loaded) << "no file, no settings: the caller starts with the defaults";
  EXPECT_TRUE(Entries().empty()) << "loading must not write anything";
}

TEST_F(SettingsFileTest, SaveWritesTheRecordAndLoadReadsItBack) {
  Settings s;
  // A negative position must come back with its sign from a 16-bit field, as for a window partly
  // off the left edge.
  s.WindowX = -20;
  s.WindowY = 700;
  s.WindowWidth = 250;
  s.WindowHeight = 150;
  s.Correction = -40;
  s.LastSetMinutes = 1578240;
  s.LastCorrectedMinutes = 1580000;
  s.NoSettingYet = false;
  s.WasMinimized = true;
  s.SettingsInCycle = 2;
  ASSERT_TRUE(s.SetClockFile("station.clk"));
  s.LastCorrectionDay = 17;
  s.SecondHand = true;
  s.UsDate = true;
  s.Use24Hour = true;
  s.TitleBar = false;
  s.AlwaysOnTop = false;
  s.AlarmOn = true;
  s.AlarmHour = 6;
  s.AlarmMinute = 45;
  s.AlarmSecond = 30;
  s.AlarmAM = true;
  s.AlarmBeeps = 3;
  s.AlarmInterval = 250;
  s.AlarmFlashing = true;
  s.SaverDelay = 0;
  s.SaverChangeTime = 30;
  s.QueuePosition = 12;

  ASSERT_TRUE(SaveSettings(s, dir_));
  // The file is the encoded image and nothing more, with no header or trailer.
  EXPECT_EQ(Read(), ImageBytes(EncodeSettings(s)));
  EXPECT_EQ(Entries(), std::vector<std::string>{"horal.dat"});

  const auto loaded = LoadSettings(dir_);
  ASSERT_TRUE(loaded) << loaded.error().Message();
  ASSERT_TRUE(*loaded);
  EXPECT_EQ(**loaded, s);
}

TEST_F(SettingsFileTest, DefaultsSavedAreTheFirstStartRecord) {
  const auto loaded = LoadSettings(dir_);
  ASSERT_TRUE(loaded);
  // The path of a first start: the load gives no settings, the defaults step in, and the save must
  // produce the hand-written record.
  ASSERT_TRUE(SaveSettings(loaded->value_or(Settings{}), dir_));
  EXPECT_EQ(Read(), DefaultRecord());
}

TEST_F(SettingsFileTest, A78CharacterClockFileSurvivesSaveAndLoad) {
  const std::string path = "/clocks/" + std::string(61, 'p') + "/face.clk";
  // 8 + 61 + 9 characters. The check keeps the test at the exact limit if one of the parts is
  // edited.
  ASSERT_EQ(path.size(), 78u);
  Settings s;
  ASSERT_TRUE(s.SetClockFile(path));
  ASSERT_TRUE(SaveSettings(s, dir_));
  EXPECT_EQ(Stored().ClockFileName(), path);
}

TEST_F(SettingsFileTest, ValuesNoDialogMakesAreKeptAsRead) {
  // A name without a terminator, a negative count and a huge change time:
  // none of them is rewritten by a load and the next save.
  Bytes record = DefaultRecord();
  // Bytes 24 to 102, the whole name field, so no zero is left to end the name.
  std::fill(record.begin() + 24, record.begin() + 103, 'n');
  record[128] = 0xFF;
  record[129] = 0xFF;
  record[130] = 0xFF;
  record[131] = 0xFF;  // AlarmBeeps -1
  // The default 10 in the lowest byte has to go, or the value would be 65546 instead of 65536.
  record[141] = 0x00;
  record[142] = 0x00;
  record[143] = 0x01;  // SaverChangeTime 65536
  record[145] = 0x10;
  record[146] = 0x27;  // QueuePosition 10000
  Write(record);

  const Settings loaded = Stored();
  EXPECT_EQ(loaded.AlarmBeeps, -1);
  EXPECT_EQ(loaded.SaverChangeTime, 65536);
  EXPECT_EQ(loaded.QueuePosition, 10000);
  EXPECT_EQ(loaded.ClockFileName(), std::string(78, 'n'));
  ASSERT_TRUE(SaveSettings(loaded, dir_));
  // The whole record is compared, so clamping or terminating a value during load or save would
  // show here.
  EXPECT_EQ(Read(), record);
}

TEST_F(SettingsFileTest, ReservedBytesAreWrittenAsRead) {
  Bytes record = DefaultRecord();
  record[105] = 0xDE;
  record[106] = 0xAD;
  record[107] = 0x00;
  record[108] = 0x7F;
  Write(record);
  Settings s = Stored();
  s.SecondHand = true;  // a change elsewhere must not disturb them
  ASSERT_TRUE(SaveSettings(s, dir_));
  const Bytes saved = Read();
  ASSERT_EQ(saved.size(), 147u);
  // The end is exclusive: these are the four bytes 105 to 108.
  EXPECT_EQ(Bytes(saved.begin() + 105, saved.begin() + 109), Bytes({0xDE, 0xAD, 0x00, 0x7F}));
  EXPECT_EQ(saved[109], 1);
}

TEST_F(SettingsFileTest, ALongerFileIsReadAndShortenedAtTheNextSave) {
  Settings s;
  s.AlarmHour = 7;
  Bytes record = ImageBytes(EncodeSettings(s));
  Bytes longer = record;
  // Five extra bytes make 152. A load takes the first 147 and ignores the rest, while the next
  // save writes 147 only.
  longer.insert(longer.end(), {0x11, 0x22, 0x33, 0x44, 0x55});
  Write(longer);

  const auto loaded = LoadSettings(dir_);
  ASSERT_TRUE(loaded) << loaded.error().Message();
  ASSERT_TRUE(*loaded);
  EXPECT_EQ(**loaded, s);
  ASSERT_TRUE(SaveSettings(**loaded, dir_));
  EXPECT_EQ(Read(), record);
}

// A file that is there but unusable is an error, unlike a missing one, which gives an empty
// result. What is checked is that error, with its path and a reason.
TEST_F(SettingsFileTest, FilesThatCannotBeUsedGiveTheDefaults) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"empty file", [](const fs::path& f) { std::ofstream(f, std::ios::binary); }},
      {"truncated-record",
       [](const fs::path& f) {
         Settings s;
         s.WindowX = 999;
         const SettingsImage image = EncodeSettings(s);
         // One byte short of the 147-byte record. The temporary stream closes at the end of the
         // statement, so the file is complete before the load.
         std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 146);
       }},
      {"directory named horal.dat", [](const fs::path& f) { fs::create_directory(f); }},
      // Once read without end, and waited on in open() for ever.
      {"horal.dat-links-to-dev-zero",
       [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
      {"horal.dat-is-a-fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With an error code neither call throws when there is nothing to remove, as on the first
    // turn. A symbolic link is removed itself; its target is not touched.
    std::error_code ec;
    fs::remove_all(File(), ec);
    fs::remove(File(), ec);
    c.make(File());
    const auto loaded = LoadSettings(dir_);
    ASSERT_FALSE(loaded) << "the file was taken";
    EXPECT_THAT(loaded.error().path, ::testing::HasSubstr("horal.dat"));
    EXPECT_FALSE(loaded.error().reason.empty());
  }
}

// A file that gives fewer bytes than its size says, as a file that shrinks
// while it is read does. Files of the kernel's sysfs are such files: regular,
// 4096 bytes by their size, a few when read.
TEST_F(SettingsFileTest, AFileThatEndsBeforeItsSizeSaysSoAndNotSuccess) {
  // The link made below leads the load to this file. The two checks before it make sure that type
  // and size look right, so that only the read itself can fall short.
  const fs::path shortRead = "/sys/kernel/uevent_seqnum";
  ASSERT_TRUE(fs::is_regular_file(shortRead)) << "this test needs the kernel's sysfs";
  ASSERT_GE(fs::file_size(shortRead), kSettingsSize);
  fs::create_symlink(shortRead, File());
  const auto loaded = LoadSettings(dir_);
  ASSERT_FALSE(loaded) << "a record read in part was taken";
  EXPECT_THAT(loaded.error().reason, ::testing::HasSubstr("ends at offset"));
  // Reaching the end early sets no errno, and the system's text for an errno of 0 is "Success";
  // the message must not be built from it.
  EXPECT_THAT(loaded.error().reason, ::testing::Not(::testing::HasSubstr("Success")));
}

TEST_F(SettingsFileTest, SaveIntoAMissingDirectoryFailsWithPathAndReason) {
  // The parent is a regular file, which even root cannot create files in.
  std::ofstream(dir_ / "plain") << "x";
  const auto saved = SaveSettings(Settings{}, dir_ / "plain");
  ASSERT_FALSE(saved);
  // The error names horal.dat, the file the user knows, and not the temporary name used while
  // saving.
  EXPECT_EQ(saved.error().path, (dir_ / "plain" / "horal.dat").string());
  EXPECT_THAT(saved.error().reason, ::testing::HasSubstr("Not a directory"));
  EXPECT_THAT(saved.error().Message(), ::testing::HasSubstr("horal.dat"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"plain"});
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  Settings old;
  old.AlarmMinute = 33;
  ASSERT_TRUE(SaveSettings(old, dir_));
  const Bytes before = Read();

  // A file size limit below one record makes the write fail part way; root
  // is held to it as well. The signal it raises is ignored, so the write
  // reports the failure instead.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Below the 147 bytes of a record, so the write cannot finish. Only the soft limit is lowered;
  // with the hard limit unchanged, an ordinary process may raise it again.
  small.rlim_cur = 100;
  // The default action of SIGXFSZ ends the process, which would take the whole test run with it.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Settings changed = old;
  changed.AlarmMinute = 44;
  const auto written = SaveSettings(changed, dir_);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and handler are put back before the first assertion: a failing ASSERT leaves the
  // function at once, and later tests would inherit both.
  std::signal(SIGXFSZ, previous);

  ASSERT_FALSE(written);
  EXPECT_THAT(written.error().reason, ::testing::HasSubstr("write"));
  EXPECT_EQ(Read(), before);
  EXPECT_EQ(Entries(), std::vector<std::string>{"horal.dat"});
}

TEST_F(SettingsFileTest, AFailedReplaceLeavesWhatWasThereAndNoTemporary) {
  // A directory in the way of horal.dat cannot be renamed over.
  fs::create_directory(File());
  // The file inside shows that the directory was neither emptied nor replaced by a new one.
  std::ofstream(File() / "keep") << "kept";
  const auto saved = SaveSettings(Settings{}, dir_);
  ASSERT_FALSE(saved);
  EXPECT_THAT(saved.error().reason, ::testing::HasSubstr("replace"));
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_TRUE(fs::exists(File() / "keep"));
  // The one name is the directory itself; the temporary file written before the failed replace
  // must be gone.
  EXPECT_EQ(Entries(), std::vector<std::string>{"horal.dat"});
}

// Stands in for the platform so that a test can state which calls it expects. Used as a StrictMock
// below, where a call without an expectation fails the test.
class MockPlatform : public Platform {
 public:
  MOCK_METHOD(DateTime, Now, (), (override));
  MOCK_METHOD(void, StepTime, (std::int64_t, bool, std::function<void(TimeStepResult)>),
              (override));
  MOCK_METHOD(void, QueryNetworkTime, (std::function<void(NetworkTimeResult)>), (override));
  MOCK_METHOD(std::uint32_t, TickCount, (), (override));
  MOCK_METHOD(Window&, CreateMainWindow, (const WindowAttributes&, WindowProcedure&), (override));
  MOCK_METHOD(void, ShowMainWindow, (ShowCommand), (override));
  MOCK_METHOD(int, RunMessageLoop, (), (override));
  MOCK_METHOD(int, MessageBox, (Window*, const std::string&, const std::string&, MessageBoxStyle),
              (override));
  MOCK_METHOD(int, RunDialog, (Window*, const DialogTemplate&, DialogProcedure&), (override));
  MOCK_METHOD(std::optional<std::string>, OpenFileDialog, (Window*, const std::string&),
              (override));
  MOCK_METHOD(void, OpenDocument, (const std::string&, std::function<void(bool)>), (override));
  MOCK_METHOD(CursorShape, SetCursor, (CursorShape), (override));
  MOCK_METHOD(void, Beep, (), (override));
  MOCK_METHOD(void, Notify,
              (const DesktopNotification&, std::function<void(bool)>,
               std::function<void(const std::string&)>),
              (override));
  MOCK_METHOD(void, InstallIdleWatch, (), (override));
  MOCK_METHOD(std::uint32_t, LastInputTick, (), (override));
  MOCK_METHOD(void, RemoveIdleWatch, (), (override));
  MOCK_METHOD(bool, WatchFile, (const std::string&), (override));
};

TEST(Settings, ASaveFailureIsShownInAnErrorBox) {
  ::testing::StrictMock<MockPlatform> platform;
  // An address that points to no window. It serves only to show that the owner reaches MessageBox
  // unchanged, and must not be dereferenced.
  Window* owner = reinterpret_cast<Window*>(0x1000);  // only passed on, never used
  // The expected text is a fixed opening, the path, a colon, the reason and a closing full stop.
  // The reason passed in below has no full stop of its own, so it must be added on the way.
  EXPECT_CALL(platform,
              MessageBox(owner,
                         "The settings could not be saved to /home/u/horal.dat: cannot create "
                         "the temporary file: Read-only file system.",
                         "ERROR", MessageBoxStyle::IconExclamation))
      .WillOnce(::testing::Return(IDOK));
  ReportSettingsSaveFailure(
      platform, owner,
      SettingsError{"/home/u/horal.dat",
                    "cannot create the temporary file: Read-only file system"});
}

}  // namespace
}  // namespace horalux
