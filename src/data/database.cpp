#include "data/database.h"

#include "data/backends.h"
#include "data/filebackend.h"
#include "data/server.h"

#include <QHash>
#include <QSqlError>
#include <cstdio>

namespace {

struct ReadErrorReport {
    ReadErrorHandler handler;
    bool reporting = false;
};

// By connection name.
QHash<QString, ReadErrorReport>& readErrorReports() {
    static QHash<QString, ReadErrorReport> reports;
    return reports;
}

} // namespace

void SetBusyTimeout(std::chrono::milliseconds timeout) {
    SetFileBusyTimeout(timeout);
}

QString DatabaseFilePath(const QSqlDatabase& db) {
    const Backend* backend = FindBackend(db);
    return backend ? backend->filePath() : QString();
}

QString FailureText(const QSqlDatabase& db, const QString& whatFailed, const QString& engineText) {
    if (const Backend* backend = FindBackend(db)) {
        if (const QString busy = backend->busyFailureText(engineText); !busy.isEmpty())
            return busy;
        // Whatever the engine said of the step that failed, the connection is gone.
        if (const QString lost = backend->unreachableText(); !lost.isEmpty())
            return lost;
    }
    return engineText.trimmed().isEmpty() ? whatFailed : engineText;
}

bool OpenScheduleDb(const QString& path, QString* error, const QString& connectionName) {
    if (path.isEmpty()) {
        *error = QObject::tr("No database file was given.");
        return false;
    }
    if (IsServerUrl(path))
        return OpenServerDatabase(path, error, connectionName);
    return OpenFileDatabase(path, error, connectionName);
}

bool CreateDatabaseFile(const QString& path, QString* error, const QString& connectionName) {
    if (path.isEmpty()) {
        *error = QObject::tr("No database file was given.");
        return false;
    }
    if (IsServerUrl(path))
        return CreateServerDatabase(path, error, connectionName);
    return CreateFileDatabase(path, error, connectionName);
}

int ExecOrThrow(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    return BackendOf(db).execute(sql, values);
}

int DatabaseFileReopenings(const QSqlDatabase& db) {
    const Backend* backend = FindBackend(db);
    return backend ? backend->reopenings() : 0;
}

bool CheckDatabaseFile(QSqlDatabase& db, QString* error) {
    Backend* backend = FindBackend(db);
    return !backend || backend->checkFile(error);
}

void ThrowIfDatabaseFileMoved(QSqlDatabase& db) {
    QString error;
    if (!CheckDatabaseFile(db, &error))
        throw DatabaseError(error);
}

FileWatch* DatabaseFileWatch(const QSqlDatabase& db) {
    Backend* backend = FindBackend(db);
    return backend ? backend->fileWatch() : nullptr;
}

bool HearsOtherSaves(const QSqlDatabase& db) {
    const Backend* backend = FindBackend(db);
    return backend && backend->hearsOtherSaves();
}

ReadScope::ReadScope(const QSqlDatabase& db) : backend(FindBackend(db)) {
    if (!backend)
        return;
    QString error;
    if (!backend->inCheckedScope() && !(backend->checkFile(&error) && backend->reach(&error)))
        throw DatabaseError(error);
    backend->enterCheckedScope();
}

ReadScope::~ReadScope() {
    if (backend)
        backend->leaveCheckedScope();
}

QString WriteRefusal(const QSqlDatabase& db) {
    const Backend* backend = FindBackend(db);
    return backend ? backend->writeRefusal() : QString();
}

bool ReachedAgainAfterFailedRead(const QSqlDatabase& db) {
    Backend* backend = FindBackend(db);
    // Inside a save or another read, what ran before on the lost connection is gone with it.
    if (!backend || backend->inCheckedScope() || backend->unreachableText().isEmpty())
        return false;
    QString error;
    return backend->reach(&error);
}

bool RunInTransaction(QSqlDatabase& db, const std::function<void()>& work, QString* error) {
    Backend& backend = BackendOf(db);
    // Refused before anything runs: the engine's own refusal would come half-way, worded in
    // its terms.
    if (const QString refusal = backend.writeRefusal(); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    if (!backend.checkFile(error) || !backend.reach(error))
        return false;
    // A connection the server ended since its last use is found lost only by the statement
    // that begins the transaction: nothing was done yet, so it begins once more on a new one.
    if (!db.transaction()) {
        if (!backend.reach(error))
            return false;
        if (!db.transaction()) {
            *error = EngineErrorText(db.lastError());
            return false;
        }
    }
    const CheckedScope checked(backend);
    try {
        work();
        backend.announceSave();
    } catch (const DatabaseError& e) {
        *error = e.text();
        db.rollback();
        backend.explainFailedWrite(error);
        return false;
    } catch (...) {
        // Any other fault is the caller's to handle, but the file must not stay locked.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        *error = EngineErrorText(db.lastError());
        db.rollback();
        backend.explainFailedWrite(error);
        return false;
    }
    return true;
}

void SetReadErrorHandler(const QSqlDatabase& db, ReadErrorHandler handler) {
    if (handler)
        readErrorReports()[db.connectionName()].handler = std::move(handler);
    else
        readErrorReports().remove(db.connectionName());
}

void ReportReadError(const QSqlDatabase& db, const QString& engineText) {
    const QString text =
        FailureText(db, QObject::tr("The database could not be read."), engineText);
    const auto found = readErrorReports().find(db.connectionName());
    if (found == readErrorReports().end()) {
        std::fprintf(stderr, "kestrane: %s\n", qPrintable(text));
        return;
    }
    if (found->reporting)
        return;
    // The handler may show a dialog, during which the table can change: copy what it needs.
    const QString connection = db.connectionName();
    const ReadErrorHandler handler = found->handler;
    found->reporting = true;
    handler(text);
    if (const auto after = readErrorReports().find(connection); after != readErrorReports().end())
        after->reporting = false;
}
