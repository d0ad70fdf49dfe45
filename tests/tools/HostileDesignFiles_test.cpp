// Design files made to hurt: cut short, random, nested without end, with
// the largest counts and strings, far too large, and things that are no
// files at all. Each must give one message, in bounded time and memory,
// from the loading code of the clock and from horalux-render --check.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "design/ClockDesign.h"
#include "resources/StringTable.h"
#include "shell/ClockFileStream.h"
#include "tests/support/DesignFileWriter.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/ProgramRun.h"

#ifndef HORALUX_RENDER_TOOL
#define HORALUX_RENDER_TOOL HORALUX_BINARY_DIR "/tools/render/horalux-render"
#endif

namespace horalux {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::DesignFile;

// A string list of count absent strings: nine bytes and two for each.
Bytes AbsentStrings(int count) {
  Bytes list;
  fixture::PutU16(list, 101);
  fixture::PutI16(list, static_cast<std::int16_t>(count));
  fixture::PutI16(list, 10);
  fixture::PutI16(list, 5);
  list.insert(list.end(), 2 * static_cast<std::size_t>(count), 0);
  list.push_back(0);
  return list;
}

// A design whose reserved object is an object list of `lists` string lists
// of 16380 absent strings each: about 32 KiB a list, which the clock reads
// and then never uses.
Bytes ManyAbsentStrings(int lists) {
  const Bytes one = AbsentStrings(kMaxListCount);
  DesignFile file;
  file.reservedObject.clear();
  fixture::PutU16(file.reservedObject, 50);
  fixture::PutI16(file.reservedObject, static_cast<std::int16_t>(lists));
  fixture::PutI16(file.reservedObject, 10);
  fixture::PutI16(file.reservedObject, 5);
  file.reservedObject.reserve(file.reservedObject.size() + one.size() * lists);
  for (int i = 0; i < lists; ++i) fixture::PutBytes(file.reservedObject, one);
  return file.Build();
}

class HostileDesignFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("horalux-hostile-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fixture::ProgramRun Check(const fs::path& design) {
    return fixture::RunProgram(HORALUX_RENDER_TOOL, {"--check", design.string()}, dir_);
  }

  // What the clock shows for the file: the texts of its message boxes.
  std::vector<std::string> ClockMessages(const fs::path& design) {
    FakePlatform platform;
    ClockFileStream stream(platform, design.string(), IDS_INVALID_CLOCK_FILE, IDS_CAPTION_ERROR);
    const auto loaded = stream.ReadDesign();
    EXPECT_EQ(loaded == nullptr, stream.Status() != 0);
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : platform.MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  fs::path dir_;
};

// One line on stderr, status 1, well within the time limit.
void ExpectOneMessage(const fixture::ProgramRun& run, const std::string& part) {
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
}

TEST_F(HostileDesignFiles, CutShortAtEveryByteGivesOneMessage) {
  const Bytes whole = DesignFile().Build();
  FakePlatform platform;
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const LoadedDesign loaded = LoadDesign(std::span(whole.data(), size));
    ASSERT_FALSE(loaded) << size;
    EXPECT_FALSE(loaded.error().what.empty()) << size;
  }
  // The clock's own stream and the tool, on a sample of the cuts.
  for (std::size_t size = 0; size < whole.size(); size += 97) {
    SCOPED_TRACE(size);
    const fs::path path = dir_ / "cut-short.clk";
    fixture::WriteFile(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(size)));
    EXPECT_EQ(ClockMessages(path).size(), 1u);
    ExpectOneMessage(Check(path), "design file");
  }
}

TEST_F(HostileDesignFiles, RandomBytesGiveOneMessageOrLoad) {
  std::mt19937 random(20261222);
  for (int i = 0; i < 300; ++i) {
    Bytes bytes(random() % 9000);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    // Half of them start as a design does, so that they get further in.
    if (i % 2 == 0 && bytes.size() >= 8) {
      const Bytes start = DesignFile().Build();
      std::copy_n(start.begin(), 8, bytes.begin());
    }
    const LoadedDesign loaded = LoadDesign(bytes);
    ASSERT_TRUE(!loaded || loaded.value() != nullptr) << i;
    if (i % 30 == 0) {
      const fs::path path = dir_ / "random-bytes.clk";
      fixture::WriteFile(path, bytes);
      EXPECT_EQ(ClockMessages(path).size(), loaded ? 0u : 1u);
      const fixture::ProgramRun run = Check(path);
      EXPECT_FALSE(run.timedOut);
      EXPECT_EQ(run.status, loaded ? 0 : 1) << run.err;
    }
  }
}

TEST_F(HostileDesignFiles, EachGivesOneMessageInBoundedTimeAndMemory) {
  const auto design = [](auto change) {
    DesignFile file;
    change(file);
    return file.Build();
  };
  const struct {
    const char* name;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"lists-nested-100000-deep",
       design([](DesignFile& f) { f.reservedObject = fixture::NestedObjectLists(100000); }),
       "nested deeper than 16 levels"},
      {"object-list-count-32767",
       design([](DesignFile& f) { f.reservedObject = fixture::ObjectListObject(32767, 10, 5); }),
       "object list count 32767 is beyond 16380"},
      {"string-list-count-32767", design([](DesignFile& f) {
         f.reservedObject = fixture::StringListObject({}, 10, 5, 0);
         f.reservedObject[2] = 0xFF;
         f.reservedObject[3] = 0x7F;
       }),
       "string list count 32767 is beyond 16380"},
      {"string-of-65535-bytes-cut-short",
       [&] {
         Bytes bytes = design([](DesignFile& f) {
           f.reservedObject = fixture::StringListObject({std::string(65535, 's')}, 10, 5, 0);
         });
         // Cut 30000 bytes into the string.
         bytes.resize(fixture::DesignFileOffsets::kReservedObject + 10 + 30000);
         return bytes;
       }(),
       "expected 65535 bytes of string 0 of the string list, 30000 left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".clk");
    fixture::WriteFile(path, c.bytes);
    EXPECT_EQ(ClockMessages(path).size(), 1u);
    const fixture::ProgramRun run = Check(path);
    ExpectOneMessage(run, c.message);
    std::cout << c.name << ": peak " << run.peakKilobytes / 1024 << " MiB, " << run.elapsed.count()
              << " ms\n";
  }
}

TEST_F(HostileDesignFiles, LongestStringsLoad) {
  DesignFile file;
  file.reservedObject = fixture::StringListObject(
      std::vector<std::optional<std::string>>(64, std::string(65535, 'l')), 10, 5, 0);
  const fs::path path = dir_ / "strings-of-65535-bytes.clk";
  fixture::WriteFile(path, file.Build());
  EXPECT_TRUE(ClockMessages(path).empty());
  const fixture::ProgramRun run = Check(path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(HostileDesignFiles, NoFileAtAllGivesOneMessageWithoutWaiting) {
  const fs::path fifo = dir_ / "fifo.clk";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir_ / "dev-zero.clk";
  fs::create_symlink("/dev/zero", zero);
  const fs::path directory = dir_ / "directory.clk";
  fs::create_directory(directory);
  // Sparse: 100 MB that take no disk.
  const fs::path huge = dir_ / "file-of-100-MB.clk";
  fixture::WriteFile(huge, DesignFile().Build());
  fs::resize_file(huge, 100'000'000);

  const struct {
    fs::path path;
    std::string message;
  } cases[] = {
      {fifo, "is not a regular file"},
      {zero, "is not a regular file"},
      {directory, "is not a regular file"},
      {huge, "holds 100000000 bytes, more than the 67108864 of a design file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    EXPECT_EQ(ClockMessages(c.path).size(), 1u);
    const fixture::ProgramRun run = Check(c.path);
    ExpectOneMessage(run, c.message);
    EXPECT_LT(run.elapsed.count(), 5000);
  }
}

// The bundled default design with the hour hand's first outline x, or its
// pivot x, at 2^126 (bytes FF 00 00 00 00 00): it loads, and laying it out
// once overflowed an integer in the hand's layout.
TEST_F(HostileDesignFiles, HandRealsOfTwoToThe126LayOutWithinTheRange) {
  for (const char* name :
       {"hour-outline-x-of-2-to-the-126.clk", "hour-pivot-x-of-2-to-the-126.clk"}) {
    SCOPED_TRACE(name);
    const fs::path path = fs::path(HORALUX_SOURCE_DIR) / "tests/fuzz/regressions/DesignFile" / name;
    const fixture::ProgramRun run = fixture::RunProgram(
        HORALUX_RENDER_TOOL, {path.string(), "--dump", "--size", "350x350", "--time", "10:08:30"},
        dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("polygon"), std::string::npos);
  }
}

// A valid design that is nearly all absent strings in its reserved object
// (the 100 MB one that showed it held 3,200 lists of them) once cost twenty
// times its size in memory; what is read and never used is now checked and
// dropped as it is read. The file here is 13 MB, so that the sanitizer build
// reads it in good time; what it costs beyond the tool's own start-up is
// measured.
TEST_F(HostileDesignFiles, WhatTheClockNeverUsesCostsNoMemory) {
  const fs::path small = dir_ / "minimal.clk";
  fixture::WriteFile(small, DesignFile().Build());
  const fixture::ProgramRun baseline = Check(small);
  ASSERT_EQ(baseline.status, 0) << baseline.err;

  // Lists of lists: a list of `outer` object lists of 16380 items each.
  const auto listsOf = [](int outer, const Bytes& item) {
    DesignFile file;
    file.reservedObject.clear();
    fixture::PutU16(file.reservedObject, 50);
    fixture::PutI16(file.reservedObject, static_cast<std::int16_t>(outer));
    fixture::PutI16(file.reservedObject, 10);
    fixture::PutI16(file.reservedObject, 5);
    Bytes inner;
    fixture::PutU16(inner, 50);
    fixture::PutI16(inner, kMaxListCount);
    fixture::PutI16(inner, 10);
    fixture::PutI16(inner, 5);
    for (int i = 0; i < kMaxListCount; ++i) fixture::PutBytes(inner, item);
    for (int i = 0; i < outer; ++i) fixture::PutBytes(file.reservedObject, inner);
    return file.Build();
  };
  const struct {
    const char* name;
    std::function<Bytes()> make;
  } cases[] = {
      {"absent-strings-in-the-reserved-object", [] { return ManyAbsentStrings(400); }},
      {"empty-lists-in-the-reserved-object",
       [&] { return listsOf(100, fixture::ObjectListObject(0, 10, 5)); }},
      {"empty-items-in-the-reserved-object", [&] { return listsOf(400, fixture::NoObject()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".clk");
    std::size_t size = 0;
    {
      // Gone before the tool starts: a child's peak counts the pages it
      // shared with this process before it became the tool.
      const Bytes bytes = c.make();
      size = bytes.size();
      fixture::WriteFile(path, bytes);
    }
    const fixture::ProgramRun run = fixture::RunProgram(
        HORALUX_RENDER_TOOL, {"--check", path.string()}, dir_, std::chrono::seconds(120));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.err;
    const long fileKilobytes = static_cast<long>(size / 1024);
    const long extraKilobytes = run.peakKilobytes - baseline.peakKilobytes;
    std::cout << c.name << ": file " << fileKilobytes << " KiB, peak " << run.peakKilobytes
              << " KiB, " << extraKilobytes << " KiB beyond a minimal design, "
              << run.elapsed.count() << " ms\n";
    // The clock, and the tool that loads as it does, keep nothing of what
    // they never use: not even the file's own bytes stay in memory. Under
    // the address sanitizer freed blocks wait in its quarantine and memory
    // says nothing about the program.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(extraKilobytes, fileKilobytes / 2);
#endif
    // The clock's own stream reads it too, with no message.
    EXPECT_TRUE(ClockMessages(path).empty());
  }
}

}  // namespace
}  // namespace horalux
