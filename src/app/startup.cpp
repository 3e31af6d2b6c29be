#include "app/startup.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "dialogs/frmkmessage.h"

#include <QCommandLineParser>
#include <cstdio>

QString VersionText() {
    return QStringLiteral("kestrane %1\n").arg(QStringLiteral(KESTRANE_VERSION));
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QObject::tr("Kestrane plans the work shifts of a small staff."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption database(
        {"d", "database"},
        QObject::tr("Opens the database file PATH instead of %1.").arg(DefaultDatabasePath()),
        QObject::tr("PATH"));
    parser.addOption(database);

    CommandLine command;
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString reason = parser.positionalArguments().isEmpty()
                                   ? parser.errorText()
                                   : QObject::tr("Unexpected argument '%1'.")
                                         .arg(parser.positionalArguments().first());
        command.exitAtOnce = true;
        command.exitCode = ExitUsageError;
        command.errorText = reason + "\n\n" + parser.helpText();
        return command;
    }
    // Only the parser knows the Qt options; it prints them and ends the program, as for any Qt
    // program.
    if (parser.isSet("help-all"))
        parser.process(arguments);
    if (parser.isSet(help)) {
        command.exitAtOnce = true;
        command.output = parser.helpText();
        return command;
    }
    if (parser.isSet(version)) {
        command.exitAtOnce = true;
        command.output = VersionText();
        return command;
    }
    command.databasePath = parser.isSet(database) ? parser.value(database) : DefaultDatabasePath();
    return command;
}

std::unique_ptr<frmSchedule> OpenMainWindow(const QString& path, int* exitCode) {
    auto window = std::make_unique<frmSchedule>(path);
    if (!window->ok()) {
        const QString error = window->error();
        window.reset();
        // Printed first, so that a program started from a terminal or a script leaves a trace
        // even while the message waits for its answer.
        std::fprintf(stderr, "kestrane: %s\n", qPrintable(error));
        std::fflush(stderr);
        ShowMessage(error, QObject::tr("Error"), MessageInfo, nullptr);
        *exitCode = ExitRefused;
        return nullptr;
    }
    *exitCode = 0;
    return window;
}
