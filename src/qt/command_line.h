#pragma once
// The desktop program's command line:  quoridex [--reset-settings] [FILE.qdx]
// and quoridex --help | --version. Qt's own options (-platform, -style, ...) are
// taken out by QApplication before these are read.

#include <QString>
#include <QStringList>

namespace qdx {

struct DesktopCommandLine {
  bool help = false;
  bool version = false;
  bool resetSettings = false;
  QString file;   // as given; empty when none
  QString error;  // why the command line is refused; empty when it is not
};

// Reads the arguments after the program's name.
DesktopCommandLine ParseDesktopCommandLine(const QStringList& arguments);

// What --help prints.
QString DesktopHelpText();

// Exit statuses of the desktop program (its manual page lists them).
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;

}  // namespace qdx
