/*
 * Sorts the command line into an answer to print, a usage error or the design to show, without
 * printing or ending the program itself. The arguments are parsed from a copy, so argv still holds
 * Qt's options when the application object is made from it later. The checks run in a fixed order:
 * parse errors first, then help, then version, then the number of designs.
 */
#include "platform/qt/QtCommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace horalux {
namespace {

// The options QGuiApplication and QApplication take out of the command line
// themselves; they are accepted here so that they reach Qt.
const char* const kQtValueOptions[] = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowicon",     "icon",
    "qwindowtitle",    "title",
    "display",         "name",
    "style",           "stylesheet",
    "session",
};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString ProgramName(int argc, char** argv) {
  // A program can be started with an empty argument list, so argv[0] is not taken for granted.
  return argc > 0 && argv[0] ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("horalux");
}

std::string Usage(const QString& program) {
  return "Usage: " + program.toStdString() + " [--help] [--version] [DESIGN.clk]\n";
}

// Qt's own options, taken by the parser so that they are not taken for a
// design file; Qt reads them itself.
void AddQtOptions(QCommandLineParser& parser) {
  for (const char* name : kQtValueOptions) {
    // The value name makes the parser take the next argument along: in "-platform xcb", xcb
    // belongs to the option and is not counted as a design. Without it, "-platform xcb my.clk"
    // would look like two designs and be refused.
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
  for (const char* name : kQtFlagOptions) {
    // No value name here: an argument after one of these, as in "-sync my.clk", remains the
    // design.
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}

std::string Help(const QString& program) {
  return Usage(program) +
         "\n"
         "An analog clock on the desktop, with an alarm and a screen saver. It keeps\n"
         "its settings (horal.dat), its queue (horalux.que) and its designs in the\n"
         "current directory.\n"
         "\n"
         "  DESIGN.clk     the clock design file to show; once it loads it becomes\n"
         "                 the saved clock (a file that does not load is reported\n"
         "                 and the saved clock is shown)\n"
         "  -h, --help     show this help and end\n"
         "  -v, --version  show the version and end\n"
         "\n"
         "Qt's own options, such as -platform and -display, are passed on to Qt.\n"
         "Exit status: 0 after the clock was closed, or after --help or --version;\n"
         "1 when there is no display or the clock cannot run; 2 for wrong usage.\n";
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const QString program = ProgramName(argc, argv);

  QCommandLineParser parser;
  // Qt's options are written with one dash; so may the program's be.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{"h", "help"}, "Show this help and end.");
  const QCommandLineOption version(QStringList{"v", "version"}, "Show the version and end.");
  parser.addOption(help);
  parser.addOption(version);
  AddQtOptions(parser);

  CommandLine line;
  // Unlike process(), parse() only reports failure, which leaves the message and the exit status
  // to the caller. An unknown option or a missing value is wrong even beside --help.
  if (!parser.parse(arguments)) {
    line.outcome = CommandLine::Outcome::Wrong;
    line.text = "horalux: " + parser.errorText().toStdString() + "\n" + Usage(program);
    return line;
  }
  // Help comes before version when both are given, and either is answered however many designs are
  // named.
  if (parser.isSet(help)) {
    line.outcome = CommandLine::Outcome::Answer;
    line.text = Help(program);
    return line;
  }
  if (parser.isSet(version)) {
    line.outcome = CommandLine::Outcome::Answer;
    // Joined by the compiler, so HORALUX_VERSION has to be a string literal.
    line.text = "horalux " HORALUX_VERSION "\n";
    return line;
  }
  const QStringList designs = parser.positionalArguments();
  if (designs.size() > 1) {
    line.outcome = CommandLine::Outcome::Wrong;
    line.text = "horalux: one clock design file at most, not " + std::to_string(designs.size()) +
                "\n" + Usage(program);
    return line;
  }
  // Runs at most once after the check above. The name goes back to the local 8-bit encoding it was
  // read in, the form file names have on the command line.
  for (const QString& design : designs) line.designs.push_back(design.toLocal8Bit().toStdString());
  return line;
}

}  // namespace horalux
