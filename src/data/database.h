#pragma once

#include "data/databaseerror.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>

class Backend;
class FileWatch;

inline const QString DatabaseFileName = QStringLiteral("kestrane.mdb");

// Opens an existing database file and checks that it holds the three tables with all their
// fields. Never creates anything. On failure the connection is removed and error holds a
// message that names the file (or says that no file was given, for an empty path). A server
// URL (data/server.h) opens that server database.
bool OpenScheduleDb(const QString& path, QString* error,
                    const QString& connectionName = QLatin1String(QSqlDatabase::defaultConnection));

// The file a connection of OpenScheduleDb has open; empty for a server database.
QString DatabaseFilePath(const QSqlDatabase& db);

// Creates a new database file with the empty tables; refuses an existing path. For a server URL
// the tables are made in that empty server database.
bool CreateDatabaseFile(const QString& path, QString* error, const QString& connectionName);

// The message the user is shown when work on db failed with engineText: that text as it is,
// whatFailed (the program's own sentence) when the engine gave none, and for a file that
// another program holds locked one sentence that says so, whatever was being done; the same for
// a server whose connection was lost.
QString FailureText(const QSqlDatabase& db, const QString& whatFailed, const QString& engineText);

// How long a file connection opened after this waits for another program's write before it
// reports the file as busy; 5 seconds unless set.
void SetBusyTimeout(std::chrono::milliseconds timeout);

// Prepares and runs a statement that returns no rows, the values bound in order; gives the
// number of rows it changed. Throws DatabaseError when either fails or the file moved.
int ExecOrThrow(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The file a connection of OpenScheduleDb opened may be moved, deleted or replaced while the
// program runs; the engine would then go on reading the old file and refuse every write. The
// file is checked before each save (RunInTransaction), as each read begins (TryRead, or a
// statement outside one) and when this is called, say as the window is activated.
// Gives true while the file at the path is the one open. Otherwise error says that the file
// was moved or deleted and where it was (or, when a file is there that cannot be read or
// written, says that as start-up would), and a file now at the path that passes the checks of
// start-up is opened, once nothing runs on the connection: at once when the user has already
// been told of the move, else after this one report, so that nothing is written to a file
// the user has not been told of. Connections opened otherwise are not checked.
bool CheckDatabaseFile(QSqlDatabase& db, QString* error);
// How often CheckDatabaseFile opened the connection on another file: what was read before
// from the connection may not be in the file now open.
int DatabaseFileReopenings(const QSqlDatabase& db);
// As CheckDatabaseFile; throws DatabaseError with the message instead.
void ThrowIfDatabaseFileMoved(QSqlDatabase& db);
// The watch of the connection's file, which tells when the file moved and when it is back;
// null for a connection that is not watched.
FileWatch* DatabaseFileWatch(const QSqlDatabase& db);

// Whether the backend of the connection hears the saves of other programs (FollowOtherSaves)
// and keeps the versions of the rows each load saw (rowversions.h).
bool HearsOtherSaves(const QSqlDatabase& db);

// The sentence that refuses every save of a connection whose login may only read the plan,
// and that the user is told once on opening; empty while the connection may change it.
QString WriteRefusal(const QSqlDatabase& db);

// Runs work inside one transaction, after CheckDatabaseFile and after a server connection found
// lost was opened anew (Backend::reach): all of it is committed, or it is rolled back and the
// engine's message (empty when it gave none) is returned in error. Any other exception leaving
// work is rethrown after the rollback, so no transaction is ever left open. On a connection that
// may only read, nothing runs and error is the WriteRefusal.
bool RunInTransaction(QSqlDatabase& db, const std::function<void()>& work, QString* error);

// A read that fails during work is reported and the operation that needed it abandoned: the
// program goes on with what it shows and keeps, unsaved edits included. Each connection has
// its own handler, set by whoever opened it (an empty one removes it); without one the message
// goes to stderr. The handler shows the message, as FailureText words it; while one is showing,
// further failures of the connection (a held scroll arrow) are not shown again.
using ReadErrorHandler = std::function<void(const QString& text)>;
void SetReadErrorHandler(const QSqlDatabase& db, ReadErrorHandler handler);
void ReportReadError(const QSqlDatabase& db, const QString& engineText);

// A read of the connection: checks its file as it begins and opens a server connection found
// lost anew (throwing DatabaseError when the file moved or the server cannot be reached), and
// no statement of the read checks it again.
class ReadScope {
public:
    explicit ReadScope(const QSqlDatabase& db);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Backend* backend = nullptr;
};

// After a read that failed: true when the read was the outermost one and the connection had
// been lost and is now opened anew, so that the read can run once more. A connection the
// server ended while the program was idle is found lost only by the read that needed it.
bool ReachedAgainAfterFailedRead(const QSqlDatabase& db);

// Runs a read on db; gives its result, or nullopt once an engine error has been reported.
template <class Work>
auto TryRead(const QSqlDatabase& db, Work work) -> std::optional<decltype(work())> {
    for (bool again = true;; again = false) {
        try {
            const ReadScope read(db);
            return work();
        } catch (const DatabaseError& e) {
            if (again && ReachedAgainAfterFailedRead(db))
                continue;
            ReportReadError(db, e.text());
            return std::nullopt;
        }
    }
}
