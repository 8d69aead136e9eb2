/*
 * Reads the desktop program's arguments in one pass into a DesktopCommandLine and supplies the
 * --help text. Flags count only before a bare "--"; after it every argument is taken as a file, so
 * "-- -x.qdx" names a file "-x.qdx". Only the first file and the first problem are kept; flags met
 * after an error are still recorded.
 */
#include "qt/command_line.h"

namespace qdx {

DesktopCommandLine ParseDesktopCommandLine(const QStringList& arguments) {
  DesktopCommandLine out;
  bool optionsEnded = false;
  for (const QString& a : arguments) {
    if (!optionsEnded && a == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
      out.help = true;
    } else if (!optionsEnded && (a == QLatin1String("--version") || a == QLatin1String("-v"))) {
      out.version = true;
    } else if (!optionsEnded && a == QLatin1String("--reset-settings")) {
      out.resetSettings = true;
    } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      // A later bad option does not overwrite the first message.
      if (out.error.isEmpty()) out.error = QStringLiteral("unknown option: %1").arg(a);
    } else if (out.file.isEmpty()) {
      out.file = a;
    } else if (out.error.isEmpty()) {
      out.error = QStringLiteral("one file at a time: %1").arg(a);
    }
  }
  return out;
}

QString DesktopHelpText() {
  return QStringLiteral(
      "Usage: quoridex [--reset-settings] [FILE.qdx]\n"
      "       quoridex --help | --version\n"
      "\n"
      "QUORIDEX: statistics of occupational exposure measurements.\n"
      "\n"
      "  FILE.qdx          open this raw data file; a program that runs already\n"
      "                    takes it and opens it in its own window\n"
      "  --reset-settings  start with the settings of a first run (recent files,\n"
      "                    folders, window place and options are forgotten)\n"
      "  -h, --help        show this text and end\n"
      "  -v, --version     show the version and end\n"
      "\n"
      "Exit status: 0 normal end; 2 the command line was refused.\n"
      "The command-line program for batch runs and scripts is quoridex-cli.\n");
}

}  // namespace qdx
