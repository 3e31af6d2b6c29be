#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class frmSchedule;

enum StartupExit { ExitRefused = 1, ExitUsageError = 2 };

// What the command line asks for: the database to open, or an answer printed before any window
// (help, version, a usage error) and the exit code that goes with it.
struct CommandLine {
    QString databasePath;
    bool exitAtOnce = false;
    int exitCode = 0;
    QString output;    // for standard output
    QString errorText; // for standard error
};

// Reads the program's arguments, the program's own name first. Without --database the
// database is kestrane.mdb in the program's folder.
CommandLine ParseCommandLine(const QStringList& arguments);

// The text --version prints.
QString VersionText();

// Opens the main window on the database file at path. When the file cannot be used, the
// message naming it is printed to standard error and shown, and exitCode becomes ExitRefused;
// nothing is created or changed.
std::unique_ptr<frmSchedule> OpenMainWindow(const QString& path, int* exitCode);
