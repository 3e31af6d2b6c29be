#include "app/startup.h"

#include "app/frmschedule.h"
#include "app/keyring.h"
#include "app/serverlogin.h"
#include "data/database.h"
#include "data/server.h"
#include "dialogs/frmkmessage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <cstdio>

namespace {

// Permission bits too, as for the database file: root may write into any folder, yet a folder
// without write bits is meant to stay as it is.
bool FolderCanBeWritten(const QString& folder) {
    const QFileInfo info(folder);
    const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // isDir() is false for a path that does not exist, so a missing folder counts as not writable.
    return info.isDir() && info.isWritable() && (info.permissions() & writeBits);
}

QString DatabaseOptionText(const DatabasePlace& place) {
    const QString file = QDir::toNativeSeparators(place.path);
    const QString server =
        QObject::tr(" PATH may also be a database on a PostgreSQL server, "
                    "postgresql://[user@]host[:port]/dbname; the password is not given here but "
                    "read from ~/.pgpass, the file PGPASSFILE names or PGPASSWORD.");
    if (!place.offerToCreate)
        return QObject::tr("Opens the database file PATH instead of %1.").arg(file) + server;
    return QObject::tr("Opens the database file PATH instead of %1, which the program offers "
                       "to create when it does not exist.")
               .arg(file) +
           server;
}

// Gives the factor as the window system reads it, or an empty text when it is no factor the
// program takes.
QString CheckedScaleFactor(const QString& text) {
    bool ok = false;
    // The C locale makes "1.5" read the same whatever the user's language settings are.
    const double factor = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !(factor >= MinimumScale && factor <= MaximumScale))
        return {};
    // Writing the number anew drops blanks and spare zeros, so " 1.50 " becomes "1.5".
    return QString::number(factor);
}

// The help text lists the options the parser knows by now, so call this only after all of them
// were added.
CommandLine UsageError(const QString& reason, const QCommandLineParser& parser) {
    CommandLine command;
    command.exitAtOnce = true;
    command.exitCode = ExitUsageError;
    command.errorText = reason + "\n\n" + parser.helpText();
    return command;
}

} // namespace

// A writable program folder wins, whether or not it holds a database file yet; only the path in
// the data folder carries the offer to create one.
DatabasePlace DefaultDatabasePlace(const QString& programFolder, const QString& dataFolder) {
    if (FolderCanBeWritten(programFolder))
        return {QDir(programFolder).filePath(DatabaseFileName), false};
    return {QDir(dataFolder).filePath(DatabaseFileName), true};
}

// Needs an application object, and its name set beforehand, because Qt builds the AppDataLocation
// path from that name.
DatabasePlace DefaultDatabasePlace() {
    return DefaultDatabasePlace(QCoreApplication::applicationDirPath(),
                                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString VersionText() {
    return QStringLiteral("kestrane %1\n").arg(QStringLiteral(KESTRANE_VERSION));
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    const DatabasePlace place = DefaultDatabasePlace();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QObject::tr("Kestrane plans the work shifts of a small staff."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption database({"d", "database"}, DatabaseOptionText(place),
                                      QObject::tr("PATH"));
    parser.addOption(database);
    const QCommandLineOption scale(
        "scale",
        QObject::tr("Draws the whole window FACTOR times as large, %1 to %2 (1.5 for half as "
                    "large again).")
            .arg(MinimumScale)
            .arg(MaximumScale),
        QObject::tr("FACTOR"));
    parser.addOption(scale);

    // parse() only reports failure, where process() would print and end the program; the result is
    // kept until the scale factor has been checked.
    const bool parsed = parser.parse(arguments);
    // A bad factor is told at once, even beside an option only the window system knows.
    QString scaleFactor;
    if (parser.isSet(scale)) {
        scaleFactor = CheckedScaleFactor(parser.value(scale));
        if (scaleFactor.isEmpty())
            return UsageError(QObject::tr("The scale factor must be a number from %1 to %2, "
                                          "not '%3'.")
                                  .arg(MinimumScale)
                                  .arg(MaximumScale)
                                  .arg(parser.value(scale)),
                              parser);
    }
    // Before the window system runs, its own options look like errors here. With "--scale 1.5
    // -platform offscreen" the first run fails, yet keeps "1.5" to be applied; QApplication then
    // takes its options out of the arguments, and the second run succeeds. An error that remains
    // in the second run is a real one.
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        // A stray argument is named ahead of the parser's own error when both occur.
        const QString reason = parser.positionalArguments().isEmpty()
                                   ? parser.errorText()
                                   : QObject::tr("Unexpected argument '%1'.")
                                         .arg(parser.positionalArguments().first());
        CommandLine command = UsageError(reason, parser);
        command.scaleFactor = scaleFactor;
        command.answerNeedsWindowSystem = true;
        return command;
    }
    CommandLine command;
    // Only the parser knows the window system's options; it prints them and ends the program,
    // as for any Qt program.
    if (parser.isSet("help-all")) {
        // process() does not return for this option, so the result below is reached only while no
        // window system runs, and it asks for the second run.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            parser.process(arguments);
        command.exitAtOnce = true;
        command.answerNeedsWindowSystem = true;
        return command;
    }
    // Help goes before the version when both are given, but a usage error above goes before
    // either.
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
    command.scaleFactor = scaleFactor;
    if (parser.isSet(database)) {
        command.databasePath = parser.value(database);
    } else {
        command.databasePath = place.path;
        command.offerToCreate = place.offerToCreate;
    }
    return command;
}

void ApplyScaleFactor(const CommandLine& command) {
    // Without a factor, a QT_SCALE_FACTOR already set in the environment stays in force.
    if (!command.scaleFactor.isEmpty())
        qputenv("QT_SCALE_FACTOR", command.scaleFactor.toLatin1());
}

namespace {

// An empty database with the three tables, in a folder made for it when needed.
bool CreateEmptyDatabase(const QString& path, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QObject::tr("The folder %1 cannot be made, so %2 cannot be created.")
                     .arg(QDir::toNativeSeparators(folder), QFileInfo(path).fileName());
        return false;
    }
    return CreateDatabaseFile(path, error, QStringLiteral("kestrane-create"));
}

// Tells why the program cannot start: printed first, so that a program started from a terminal
// or a script leaves a trace even while the message waits for its answer.
void Refuse(const QString& error, int* exitCode) {
    std::fprintf(stderr, "kestrane: %s\n", qPrintable(error));
    std::fflush(stderr);
    ShowMessage(error, QObject::tr("Error"), MessageInfo, nullptr);
    *exitCode = ExitRefused;
}

} // namespace

std::unique_ptr<frmSchedule> OpenMainWindow(const QString& path, int* exitCode, bool offerToCreate,
                                            PasswordKeyring* keyring) {
    if (IsServerUrl(path)) {
        std::unique_ptr<PasswordKeyring> desktop;
        if (!keyring)
            keyring = (desktop = DesktopKeyring()).get();
        QString error;
        if (!LogInToServer(path, *keyring, &error)) {
            Refuse(error, exitCode);
            return nullptr;
        }
    }
    if (offerToCreate && !QFileInfo::exists(path)) {
        const QString question =
            QObject::tr("There is no database file %1 yet. Do you want to create an empty "
                        "database there?")
                .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
        QString error;
        if (ShowMessage(question, QObject::tr("Warning"), MessageYesNo, nullptr) == ResultYes &&
            !CreateEmptyDatabase(path, &error)) {
            Refuse(error, exitCode);
            return nullptr;
        }
    }
    auto window = std::make_unique<frmSchedule>(path);
    if (!window->ok()) {
        const QString error = window->error();
        window.reset();
        Refuse(error, exitCode);
        return nullptr;
    }
    *exitCode = 0;
    return window;
}
