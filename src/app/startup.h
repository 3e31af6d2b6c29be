#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class PasswordKeyring;
class frmSchedule;

enum StartupExit { ExitRefused = 1, ExitUsageError = 2 };

// Where the program looks for its database when no --database names one. A program in a folder
// it may write to keeps the file beside it and never creates it; an installed program keeps it
// in the user's data folder and offers to create it there.
struct DatabasePlace {
    QString path;
    bool offerToCreate = false;
};
DatabasePlace DefaultDatabasePlace(const QString& programFolder, const QString& dataFolder);
// The place for this program: its own folder, else QStandardPaths::AppDataLocation.
DatabasePlace DefaultDatabasePlace();

// The factors --scale takes.
inline constexpr double MinimumScale = 1;
inline constexpr double MaximumScale = 4;

// What the command line asks for: the database to open, or an answer printed before any window
// (help, version, a usage error) and the exit code that goes with it.
struct CommandLine {
    QString databasePath;
    bool offerToCreate = false; // the database is the data folder's default
    QString scaleFactor;        // a checked --scale factor; empty when none is given
    bool exitAtOnce = false;
    int exitCode = 0;
    QString output;    // for standard output
    QString errorText; // for standard error
    // A usage error may name an option of the window system's, which only it knows; so does
    // --help-all. These answers wait until the window system has taken its options.
    bool answerNeedsWindowSystem = false;
};

// Reads the program's arguments, the program's own name first. Without --database the
// database is DefaultDatabasePlace().
CommandLine ParseCommandLine(const QStringList& arguments);

// Sets the window system's scale factor that --scale asked for; it is read when the
// application object is made, so this comes before.
void ApplyScaleFactor(const CommandLine& command);

// The text --version prints.
QString VersionText();

// Opens the main window on the database file at path. When offerToCreate is set and the file
// does not exist, one question offers to create an empty database there first. When the file
// cannot be used, the message naming it is printed to standard error and shown, and exitCode
// becomes ExitRefused; nothing else is created or changed. On a server the login comes first
// (LogInToServer), with the desktop's keyring unless another is given; a login the server
// refuses, or a password question the user cancelled, ends the start-up as a refused
// connection does.
std::unique_ptr<frmSchedule> OpenMainWindow(const QString& path, int* exitCode,
                                            bool offerToCreate = false,
                                            PasswordKeyring* keyring = nullptr);
