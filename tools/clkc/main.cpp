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
#include "shell/ReplaceFile.h"
#include "tools/clkc/DesignSource.h"

namespace horalux {
namespace {

constexpr int kExitGood = 0;
constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "usage: horalux-clkc SOURCE [-o OUT.clk]\n"
    "       horalux-clkc --decompile FILE.clk [-o OUT]\n";

constexpr std::string_view kHelp =
    "Compiles a clock design source (text) into a design file, or writes a\n"
    "design file as a source that compiles back to the same bytes.\n"
    "\n"
    "  SOURCE             the source to compile; the design file is SOURCE with\n"
    "                     the extension .clk unless -o names another\n"
    "  --decompile FILE   write FILE as a source, on standard output unless -o\n"
    "                     names a file\n"
    "  -o OUT             the file to write\n"
    "\n"
    "The format is described in docs/horalux-clkc.html (Help > Companion Tools >\n"
    "Design Compiler).\n"
    "Exit status: 0 success, 1 bad input or unwritable output, 2 wrong usage.\n";

struct Options {
  std::string input;
  std::optional<std::string> output;
  bool decompile = false;
  bool help = false;
};

// The usage error, or none when the arguments are good.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool inputSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--decompile") {
      options.decompile = true;
    } else if (arg == "-o") {
      if (i + 1 >= args.size()) return "-o wants the name of the file to write";
      if (options.output) return "-o is given twice";
      options.output = std::string(args[++i]);
    } else if (arg.size() > 1 && arg.front() == '-') {
      return "unknown option " + std::string(arg);
    } else {
      if (inputSeen) return "one input file only";
      options.input = std::string(arg);
      inputSeen = true;
    }
  }
  if (!options.help && !inputSeen) return "no input file";
  return std::nullopt;
}

std::optional<std::vector<char>> ReadAll(const std::string& path, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "it is a directory";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = "read error";
    return std::nullopt;
  }
  return bytes;
}

// Replaces the file as a whole, so that a failed write never leaves half a
// file where a good one was.
bool WriteAll(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  auto written = ReplaceFile(path, bytes);
  if (!written) error = written.error();
  return static_cast<bool>(written);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

int Compile(const Options& options) {
  const std::filesystem::path input(options.input);
  std::filesystem::path output = options.output
                                     ? std::filesystem::path(*options.output)
                                     : std::filesystem::path(input).replace_extension(".clk");
  if (SameFile(input, output)) {
    std::cerr << "horalux-clkc: the design file would replace the source " << options.input
              << "; name another with -o\n"
              << kUsage;
    return kExitUsage;
  }
  std::string error;
  const auto text = ReadAll(options.input, error);
  if (!text) {
    std::cerr << "horalux-clkc: cannot read " << options.input << ": " << error << "\n";
    return kExitBad;
  }
  const CompileResult result = CompileDesignSource(std::string_view(text->data(), text->size()));
  if (result.error) {
    std::cerr << result.error->Format(options.input) << "\n";
    return kExitBad;
  }
  for (const SourceMessage& warning : result.design->warnings) {
    std::cerr << warning.Format(options.input, true) << "\n";
  }
  const std::vector<std::uint8_t>& bytes = result.design->bytes;
  if (!WriteAll(output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                error)) {
    std::cerr << "horalux-clkc: cannot write " << output.string() << ": " << error << "\n";
    return kExitBad;
  }
  std::cout << "wrote " << output.string() << " (" << bytes.size()
            << " bytes); the face description uses " << result.design->valuesUsed << " of "
            << kFaceDescriptionSize << " values\n";
  return kExitGood;
}

int Decompile(const Options& options) {
  const std::filesystem::path input(options.input);
  if (options.output && SameFile(input, *options.output)) {
    std::cerr << "horalux-clkc: the source would replace the design file " << options.input
              << "; name another with -o\n"
              << kUsage;
    return kExitUsage;
  }
  std::string error;
  const auto bytes = ReadAll(options.input, error);
  if (!bytes) {
    std::cerr << "horalux-clkc: cannot read " << options.input << ": " << error << "\n";
    return kExitBad;
  }
  const DecompileResult result = DecompileDesignFile(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
      input.stem().string());
  if (result.error) {
    std::cerr << options.input << ": " << result.error->Message() << "\n";
    return kExitBad;
  }
  if (!options.output) {
    std::cout << result.text;
    std::cout.flush();
    return std::cout ? kExitGood : kExitBad;
  }
  if (!WriteAll(*options.output, result.text, error)) {
    std::cerr << "horalux-clkc: cannot write " << *options.output << ": " << error << "\n";
    return kExitBad;
  }
  return kExitGood;
}

int Run(int argc, char** argv) {
  Options options;
  if (const auto error = ParseOptions(argc, argv, options)) {
    std::cerr << "horalux-clkc: " << *error << "\n" << kUsage;
    return kExitUsage;
  }
  if (options.help) {
    std::cout << kUsage << "\n" << kHelp;
    return kExitGood;
  }
  return options.decompile ? Decompile(options) : Compile(options);
}

}  // namespace
}  // namespace horalux

int main(int argc, char** argv) { return horalux::Run(argc, argv); }
