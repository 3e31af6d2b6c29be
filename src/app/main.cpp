#include "app/frmschedule.h"
#include "app/startup.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrane");
    QApplication::setApplicationVersion(QStringLiteral(KESTRANE_VERSION));
    // Lets the desktop match the window to kestrane.desktop and its icon.
    QGuiApplication::setDesktopFileName("kestrane");

    const CommandLine command = ParseCommandLine(QApplication::arguments());
    if (command.exitAtOnce) {
        std::fputs(qPrintable(command.output), stdout);
        std::fputs(qPrintable(command.errorText), stderr);
        return command.exitCode;
    }
    int exitCode = 0;
    auto window = OpenMainWindow(command.databasePath, &exitCode);
    if (!window)
        return exitCode;
    window->show();
    return app.exec();
}
