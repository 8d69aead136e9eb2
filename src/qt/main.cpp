// The QUORIDEX desktop program.
//
//   quoridex [--reset-settings] [FILE.qdx]      quoridex --help | --version
//
// Exit status: 0 normal end (also when the file was handed to the program that
// runs already); 2 the command line was refused.

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>

#include "qt/command_line.h"
#include "qt/desktop.h"
#include "qt/desktop_settings.h"
#include "qt/qt_host.h"
#include "qt/settings.h"
#include "qt/single_instance.h"
#include "qt/splash_form.h"
#include "state/strings.h"
#include "state/version.h"

int main(int argc, char** argv) {
  // --help and --version answer without a window system.
  {
    QStringList raw;
    for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const qdx::DesktopCommandLine early = qdx::ParseDesktopCommandLine(raw);
    if (early.help) {
      std::fputs(qdx::DesktopHelpText().toLocal8Bit().constData(), stdout);
      return qdx::kExitOk;
    }
    if (early.version) {
      std::printf("quoridex %s\n", qdx::VersionNumber().c_str());
      return qdx::kExitOk;
    }
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("QUORIDEX");
  QApplication::setApplicationVersion(QString::fromStdString(qdx::VersionNumber()));
  // The desktop entry: the window system shows its icon and name for the window.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.quoridex.Quoridex"));

  const qdx::DesktopCommandLine command = qdx::ParseDesktopCommandLine(QApplication::arguments().mid(1));
  if (!command.error.isEmpty()) {
    std::fprintf(stderr, "quoridex: error: %s\nRun with --help for more information.\n",
                 command.error.toLocal8Bit().constData());
    return qdx::kExitUsage;
  }
  const QString file = command.file.isEmpty() ? QString() : QFileInfo(command.file).absoluteFilePath();

  // A program that runs already takes the file; this start then ends. A start that
  // resets the settings runs on its own.
  qdx::SingleInstance instance;
  if (!file.isEmpty() && !command.resetSettings &&
      qdx::SingleInstance::handOver(qdx::SingleInstance::defaultSocketPath(), file))
    return qdx::kExitOk;
  instance.listen();

  qdx::DesktopSettings settings;
  if (command.resetSettings) settings.reset();

  qdx::SplashForm splash(QApplication::applicationName(), QApplication::applicationVersion(), qdx::platformText());
  splash.show();
  splash.repaint();

  qdx::Desktop desktop;
  qdx::DesktopPersistence persistence(desktop, settings, desktop.ownHost_.get());
  // The window comes back where it was left; the first time it starts centred on the screen.
  if (!persistence.restore()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = desktop.window.frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      desktop.window.move(frame.topLeft());
    }
  }
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &persistence, &qdx::DesktopPersistence::saveWindow);
  QObject::connect(&instance, &qdx::SingleInstance::fileReceived, &persistence,
                   &qdx::DesktopPersistence::openHandedOver);
  desktop.start();
  splash.close();
  if (settings.damaged())
    desktop.host.messageBox(qdx::Str(7304) + "\r" + (settings.filePath() + QStringLiteral(".damaged")).toStdString(),
                            qdx::Str(7305), qdx::MsgButtons::Ok, qdx::MsgIcon::Information);
  if (!file.isEmpty()) desktop.openDropped(file);
  return app.exec();
}
