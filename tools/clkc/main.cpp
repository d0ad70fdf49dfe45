// horalux-clkc: compiles a design source (text) into a clock design file,
// and turns any design file back into a source that compiles to the same
// bytes.
//
// Exit status: 0 on success, 1 for a bad input (the reason on stderr, with
// line and column for a source) or an output that could not be written,
// 2 for wrong usage.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "design/ClockDesign.h"
#include "design/InputFile.h"
#include "framework/Result.h"
#include "shell/ReplaceFile.h"
#include "tools/clkc/DesignSource.h"
#include "tools/clkc/WatchSource.h"

namespace horalux {
namespace {

constexpr int kExitGood = 0;
constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: horalux-clkc SOURCE [-o OUT.clk]\n"
    "       horalux-clkc --watch SOURCE [-o OUT.clk]\n"
    "       horalux-clkc --decompile FILE.clk [-o OUT]\n";

constexpr std::string_view kHelp =
    "Compiles a clock design source (text) into a design file, or writes a\n"
    "design file as a source that compiles back to the same bytes.\n"
    "\n"
    "  SOURCE             the source to compile; the design file is SOURCE with\n"
    "                     the extension .clk unless -o names another\n"
    "  --watch            compile SOURCE, then again after every save of it, until\n"
    "                     interrupted; mistakes are reported on stderr and the\n"
    "                     last good design file stays\n"
    "  --decompile FILE   write FILE as a source, on standard output unless -o\n"
    "                     names a file\n"
    "  -o OUT             the file to write\n"
    "  --version          show the version and end\n"
    "\n"
    "The format is described in docs/horalux-clkc.html (Help > Companion Tools >\n"
    "Design Compiler).\n"
    "Exit status: 0 success, 1 bad input or unwritable output, 2 wrong usage;\n"
    "with --watch 0 when interrupted, 1 when the source's folder goes away.\n";

struct Options {
  std::string input;
  std::optional<std::string> output;
  bool decompile = false;
  bool watch = false;
  bool help = false;
  bool version = false;
};

// The options, or the usage error.
Result<Options, std::string> ParseOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // Kept apart from options.input because an empty argument also counts as an input, so input
  // being empty does not mean that none was given.
  bool inputSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--decompile") {
      options.decompile = true;
    } else if (arg == "--watch") {
      options.watch = true;
    } else if (arg == "-o") {
      if (i + 1 >= args.size()) return Fail("-o wants the name of the file to write");
      if (options.output) return Fail("-o is given twice");
      // The next argument is taken as it stands, even when it looks like an option: "-o --watch"
      // names a file called --watch and does not turn watching on.
      options.output = std::string(args[++i]);
    } else if (arg.size() > 1 && arg.front() == '-') {
      return Fail("unknown option " + std::string(arg));
    } else {
      if (inputSeen) return Fail("one input file only");
      options.input = std::string(arg);
      inputSeen = true;
    }
  }
  // Help and version excuse a missing input, but not the mistakes returned from the loop above:
  // "--help --bogus" is still a usage error.
  if (!options.help && !options.version && !inputSeen) return Fail("no input file");
  if (options.watch && options.decompile) return Fail("--watch compiles; leave out --decompile");
  return options;
}

// Reads the whole file under the given size limit and passes on only the reason of a failure; the
// callers put the file name in front of it.
Result<std::vector<char>, std::string> ReadAll(const std::string& path, std::uint64_t maxSize,
                                               std::string_view what) {
  auto bytes = ReadInputFile(path, maxSize, what);
  if (!bytes) return Fail(bytes.error().reason);
  return std::vector<char>(bytes->begin(), bytes->end());
}

// Asks the file system first, which sees through links and different spellings of one file. That
// needs files that exist, and the output often does not yet, so the fallback compares the absolute
// paths as text: "a/../x.clk" and "x.clk" match. The error code keeps a missing file from
// throwing.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

// Only the last extension is replaced: "face.txt" gives "face.clk", and so does "face". An input
// already named "face.clk" gives itself, which the SameFile checks catch.
std::filesystem::path OutputFor(const Options& options) {
  return options.output ? std::filesystem::path(*options.output)
                        : std::filesystem::path(options.input).replace_extension(".clk");
}

// Every failure returns before ReplaceFile or comes from it, so a source with mistakes leaves an
// earlier design file untouched. In a watch this runs once per save, and its messages are then the
// sole report, since the status is dropped.
int Compile(const Options& options) {
  const std::filesystem::path input(options.input);
  const std::filesystem::path output = OutputFor(options);
  if (SameFile(input, output)) {
    std::cerr << "horalux-clkc: the design file would replace the source " << options.input
              << "; name another with -o\n"
              << kUsage;
    return kExitUsage;
  }
  const auto text = ReadAll(options.input, kMaxSourceSize, "a design source");
  if (!text) {
    std::cerr << "horalux-clkc: cannot read " << options.input << ": " << text.error() << "\n";
    return kExitBad;
  }
  const CompileResult result = CompileDesignSource(std::string_view(text->data(), text->size()));
  if (!result) {
    std::cerr << result.error().Format(options.input) << "\n";
    return kExitBad;
  }
  // Warnings go out before the write and leave the exit status alone.
  for (const SourceMessage& warning : result->warnings) {
    std::cerr << warning.Format(options.input, true) << "\n";
  }
  const std::vector<std::uint8_t>& bytes = result->bytes;
  // Replaced as a whole, so that a failed write never leaves half a file
  // where a good one was.
  if (auto written = ReplaceFile(output, bytes); !written) {
    std::cerr << "horalux-clkc: cannot write " << output.string() << ": " << written.error()
              << "\n";
    return kExitBad;
  }
  std::cout << "wrote " << output.string() << " (" << bytes.size()
            << " bytes); the face description uses " << result->valuesUsed << " of "
            << kFaceDescriptionSize << " values\n";
  return kExitGood;
}

// Mirrors Compile in the other direction, but says nothing on success, because standard output may
// be carrying the source text itself.
int Decompile(const Options& options) {
  const std::filesystem::path input(options.input);
  // Without -o the text goes to standard output, so there is no second path to compare.
  if (options.output && SameFile(input, *options.output)) {
    std::cerr << "horalux-clkc: the source would replace the design file " << options.input
              << "; name another with -o\n"
              << kUsage;
    return kExitUsage;
  }
  const auto bytes = ReadAll(options.input, kMaxDesignFileSize, "a design file");
  if (!bytes) {
    std::cerr << "horalux-clkc: cannot read " << options.input << ": " << bytes.error() << "\n";
    return kExitBad;
  }
  // The stem of the input goes along with the bytes: "designs/face.clk" passes "face".
  const DecompileResult result = DecompileDesignFile(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
      input.stem().string());
  if (!result) {
    std::cerr << options.input << ": " << result.error().Message() << "\n";
    return kExitBad;
  }
  if (!options.output) {
    std::cout << result->text;
    // Buffered text may fail to go out only at the flush, for instance on a full disk, so the
    // stream is tested after it.
    std::cout.flush();
    return std::cout ? kExitGood : kExitBad;
  }
  if (auto written = ReplaceFile(*options.output, result->text); !written) {
    std::cerr << "horalux-clkc: cannot write " << *options.output << ": " << written.error()
              << "\n";
    return kExitBad;
  }
  return kExitGood;
}

// When several modes are asked for, the order of the tests decides: help wins over version, and
// both win over any work on files.
int Run(int argc, char** argv) {
  const auto parsed = ParseOptions(argc, argv);
  if (!parsed) {
    std::cerr << "horalux-clkc: " << parsed.error() << "\n" << kUsage;
    return kExitUsage;
  }
  const Options& options = *parsed;
  if (options.help) {
    std::cout << kUsage << "\n" << kHelp;
    return kExitGood;
  }
  if (options.version) {
    std::cout << "horalux-clkc " HORALUX_VERSION "\n";
    return kExitGood;
  }
  if (options.decompile) return Decompile(options);
  if (options.watch) {
    const std::filesystem::path input(options.input);
    // Tested before the watch starts because the watch ignores what Compile returns: the usage
    // status would be lost, and the same error would come back after every save.
    if (SameFile(input, OutputFor(options))) return Compile(options);  // the usage error
    // The lambda drops Compile's status, so a mistake in the source does not end the watch. It may
    // hold options by reference because WatchSource returns before parsed goes out of scope.
    return WatchSource(input, [&options] { Compile(options); });
  }
  return Compile(options);
}

}  // namespace
}  // namespace horalux

int main(int argc, char** argv) {
  // What the standard library throws (memory running out, a file system
  // error from a path the compiler was given) ends the run with a message
  // and status 1, never with an abort.
  try {
    return horalux::Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "horalux-clkc: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "horalux-clkc: an unexpected failure\n";
  }
  return 1;
}
