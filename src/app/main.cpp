#include "app/frmschedule.h"
#include "app/startup.h"

#include <QApplication>
#include <cstdio>

namespace {

void SetProgramNames() {
    QCoreApplication::setApplicationName("Kestrane");
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRANE_VERSION));
}

int Answer(const CommandLine& command) {
    std::fputs(qPrintable(command.output), stdout);
    std::fputs(qPrintable(command.errorText), stderr);
    return command.exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    // Help, the version and a bad scale factor are answered before the window system starts,
    // so they need no display; the scale factor must be set before it starts.
    {
        QCoreApplication early(argc, argv);
        SetProgramNames();
        const CommandLine command = ParseCommandLine(QCoreApplication::arguments());
        if (command.exitAtOnce && !command.answerNeedsWindowSystem)
            return Answer(command);
        ApplyScaleFactor(command);
    }

    QApplication app(argc, argv);
    SetProgramNames();
    // Lets the desktop match the window to kestrane.desktop and its icon.
    QGuiApplication::setDesktopFileName("kestrane");

    const CommandLine command = ParseCommandLine(QApplication::arguments());
    if (command.exitAtOnce)
        return Answer(command);
    int exitCode = 0;
    auto window = OpenMainWindow(command.databasePath, &exitCode, command.offerToCreate);
    if (!window)
        return exitCode;
    window->show();
    return app.exec();
}
