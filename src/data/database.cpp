#include "data/database.h"

#include "data/collation.h"
#include "data/rowversions.h"
#include "data/schema.h"
#include "data/server.h"
#include "data/sqlitestatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Long enough to wait out another program's short write, short enough to report a held lock.
const QString BusyTimeoutOption = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

struct ReadErrorReport {
    ReadErrorHandler handler;
    bool reporting = false;
};

// By connection name.
QHash<QString, ReadErrorReport>& readErrorReports() {
    static QHash<QString, ReadErrorReport> reports;
    return reports;
}

// SQLite opens lazily and reports a locked file only at the first write, so try one now.
bool probeWriteLock(QSqlDatabase& db, QString* engineError) {
    QSqlQuery query(db);
    if (!query.exec("BEGIN IMMEDIATE")) {
        *engineError = EngineErrorText(query.lastError());
        return false;
    }
    query.exec("ROLLBACK");
    return true;
}

// SQLite's text for a file another connection holds locked (SQLITE_BUSY). Qt keeps no error code
// for BEGIN and COMMIT, only this text, so the text is what tells a busy file.
bool isBusyFile(const QSqlDatabase& db, const QString& engineText) {
    static const QString busy = QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY));
    return db.driverName() == QLatin1String("QSQLITE") && engineText.startsWith(busy) &&
           (engineText.size() == busy.size() || engineText.at(busy.size()) == u' ');
}

} // namespace

QString EngineErrorText(const QSqlError& error) {
    return error.databaseText().trimmed().isEmpty() ? QString() : error.text();
}

QString FailureText(const QSqlDatabase& db, const QString& whatFailed, const QString& engineText) {
    if (isBusyFile(db, engineText))
        return QObject::tr("The database file %1 is locked by another program. Try again when "
                           "it is done.")
            .arg(QDir::toNativeSeparators(db.databaseName()));
    return engineText.trimmed().isEmpty() ? whatFailed : engineText;
}

QString DefaultDatabasePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(DatabaseFileName);
}

namespace {

// The folder of the file a link leads to: SQLite writes its journal beside the real file, and
// a folder without write access turns every save into an error.
QString fileFolder(const QFileInfo& info) {
    return QFileInfo(info.canonicalFilePath()).absolutePath();
}

// Why a file that is there cannot be used in place; empty when it can be read and written.
QString accessRefusal(const QFileInfo& info, const QString& file) {
    // Permission bits too: root may write any file, yet a read-only file is meant to stay so.
    const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isReadable())
        return QObject::tr("The database file %1 cannot be read.").arg(file);
    if (!info.isWritable() || !(info.permissions() & writeBits))
        return QObject::tr("The database file %1 is read-only.").arg(file);
    if (const QString folder = fileFolder(info); !QFileInfo(folder).isWritable())
        return QObject::tr("The folder %1 cannot be written to, so %2 cannot be saved.")
            .arg(QDir::toNativeSeparators(folder), info.fileName());
    return {};
}

// A refusal by the engine, named by the file as every refusal of a file is; whatFailed when the
// engine gave no reason.
QString fileRefusal(const QSqlDatabase& db, const QString& file, const QString& whatFailed,
                    const QString& engineText) {
    const QString shown = FailureText(db, whatFailed, engineText);
    return shown == engineText ? file + ": " + engineText : shown;
}

// Opens the connection and checks the file; gives an empty text when it can be used.
QString openAndCheck(const QFileInfo& info, const QString& file, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    db.setDatabaseName(info.absoluteFilePath());
    db.setConnectOptions(BusyTimeoutOption);
    const QString cannotOpen = QObject::tr("The database file %1 cannot be opened.").arg(file);
    if (!db.open())
        return fileRefusal(db, file, cannotOpen, EngineErrorText(db.lastError()));
    if (!RegisterNameCollation(db))
        return file + ": " + QObject::tr("the name order cannot be set up.");
    QString engineError;
    {
        QSqlQuery probe(db);
        if (!probe.exec("SELECT count(*) FROM sqlite_master"))
            return fileRefusal(db, file, cannotOpen, EngineErrorText(probe.lastError()));
    }
    if (!CheckSchema(db, &engineError) || !probeWriteLock(db, &engineError))
        return fileRefusal(db, file, cannotOpen, engineError);
    return {};
}

// The file a connection opened is known by its device and inode: a file moved over the path,
// or one put back from a copy, has another inode even under the same name.
const char* const FilePathProperty = "kestraneFilePath";
const char* const FileIdentityProperty = "kestraneFileIdentity";
// Set once the user has been told that the file was moved, until a file is open again.
const char* const MoveReportedProperty = "kestraneFileMoveReported";
const char* const ReopeningsProperty = "kestraneFileReopenings";

QString fileIdentity(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return {};
    return QString::number(qulonglong(info.st_dev)) + ':' +
           QString::number(qulonglong(info.st_ino));
}

void rememberFile(QSqlDatabase& db) {
    const QByteArray path = QFile::encodeName(db.databaseName());
    db.driver()->setProperty(FilePathProperty, path);
    db.driver()->setProperty(FileIdentityProperty, fileIdentity(path));
    db.driver()->setProperty(MoveReportedProperty, false);
}

} // namespace

QString DatabaseFilePath(const QSqlDatabase& db) {
    return IsServerDatabase(db) ? QString() : db.databaseName();
}

bool OpenScheduleDb(const QString& path, QString* error, const QString& connectionName) {
    if (path.isEmpty()) {
        *error = QObject::tr("No database file was given.");
        return false;
    }
    if (IsServerUrl(path))
        return OpenServerDatabase(path, error, connectionName);
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        *error =
            QObject::tr("The database file %1 does not exist. Make one with "
                        "kestrane-db create %1 (empty) or kestrane-db demo %1 (with demo data).")
                .arg(file);
    else if (info.isDir())
        *error = QObject::tr("%1 is not a database file but a folder.").arg(file);
    else if (!info.isFile())
        *error = QObject::tr("%1 is not a regular file.").arg(file);
    else if (const QString refused = accessRefusal(info, file); !refused.isEmpty())
        *error = refused;
    else
        *error = openAndCheck(info, file, connectionName);
    if (error->isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        rememberFile(db);
        return true;
    }
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return false;
}

bool CreateDatabaseFile(const QString& path, QString* error, const QString& connectionName) {
    if (path.isEmpty()) {
        *error = QObject::tr("No database file was given.");
        return false;
    }
    if (IsServerUrl(path))
        return CreateServerDatabase(path, error, connectionName);
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.exists()) {
        *error = QObject::tr("%1 already exists; it is not overwritten.").arg(file);
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(info.absoluteFilePath());
        const QString cannotCreate =
            QObject::tr("The database file %1 cannot be created.").arg(file);
        if (!db.open()) {
            *error = fileRefusal(db, file, cannotCreate, EngineErrorText(db.lastError()));
        } else {
            QString schemaError;
            ok = CreateSchema(db, &schemaError);
            if (!ok)
                *error = fileRefusal(db, file, cannotCreate, schemaError);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!ok)
        QFile::remove(info.absoluteFilePath());
    return ok;
}

void ExecOrThrow(QSqlQuery& query) {
    if (!query.exec())
        throw DatabaseError(EngineErrorText(query.lastError()));
}

QSqlQuery ExecOrThrow(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    ThrowIfDatabaseFileMoved(db);
    QSqlQuery query(db);
    // Results are read once from first to last; the driver then keeps no copy of the rows.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(EngineErrorText(query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    ExecOrThrow(query);
    return query;
}

namespace {

bool fileMoved(QSqlDatabase& db) {
    const QVariant path = db.driver()->property(FilePathProperty);
    return path.isValid() &&
           fileIdentity(path.toByteArray()) != db.driver()->property(FileIdentityProperty);
}

// Nothing runs on the connection: no statement is prepared and no transaction is open (or it
// is closed, after an opening that failed), so it can be opened again without cutting a read
// short.
bool connectionIdle(QSqlDatabase& db) {
    if (!db.isOpen())
        return true;
    try {
        sqlite3* handle = SqliteHandle(db);
        return sqlite3_next_stmt(handle, nullptr) == nullptr && sqlite3_get_autocommit(handle);
    } catch (const DatabaseError&) {
        return false;
    }
}

// Opens the connection on the file now at its path, when that file passes the checks of
// start-up; the connection stays on the file it has otherwise.
bool reopenOnPath(QSqlDatabase& db) {
    const QString probe = db.connectionName() + "-reopen";
    QString refused;
    if (!OpenScheduleDb(db.databaseName(), &refused, probe))
        return false;
    QSqlDatabase::database(probe, false).close();
    QSqlDatabase::removeDatabase(probe);
    db.close();
    const int reopenings = DatabaseFileReopenings(db) + 1;
    db.driver()->setProperty(ReopeningsProperty, reopenings);
    if (!db.open() || !RegisterNameCollation(db))
        return false;
    rememberFile(db);
    return true;
}

} // namespace

int DatabaseFileReopenings(const QSqlDatabase& db) {
    return db.driver() ? db.driver()->property(ReopeningsProperty).toInt() : 0;
}

bool CheckDatabaseFile(QSqlDatabase& db, QString* error) {
    if (!fileMoved(db))
        return true;
    const bool reported = db.driver()->property(MoveReportedProperty).toBool();
    const QString file = QDir::toNativeSeparators(db.databaseName());
    if (connectionIdle(db) && reopenOnPath(db)) {
        if (reported)
            return true;
        // A file the user has not been told about is not written to unasked.
        *error = QObject::tr("The database file %1 was moved or deleted. Save again to use "
                             "the new file.")
                     .arg(file);
        return false;
    }
    db.driver()->setProperty(MoveReportedProperty, true);
    // A file that is there, only not to be written, is no file to put back.
    const QFileInfo info(db.databaseName());
    const QString refused = info.isFile() ? accessRefusal(info, file) : QString();
    *error = !refused.isEmpty() ? refused
                                : QObject::tr("The database file %1 was moved or deleted. Put it "
                                              "back to save.")
                                      .arg(file);
    return false;
}

void ThrowIfDatabaseFileMoved(QSqlDatabase& db) {
    QString error;
    if (!CheckDatabaseFile(db, &error))
        throw DatabaseError(error);
}

namespace {

// A file moved while the save ran makes the engine refuse the write as read-only
// (SQLITE_READONLY_DBMOVED); the user is told what happened instead.
void reportMoveDuringWrite(QSqlDatabase& db, QString* error) {
    QString moved;
    if (fileMoved(db) && !CheckDatabaseFile(db, &moved))
        *error = moved;
}

} // namespace

bool RunInTransaction(QSqlDatabase& db, const std::function<void()>& work, QString* error) {
    if (!CheckDatabaseFile(db, error))
        return false;
    if (!db.transaction()) {
        *error = EngineErrorText(db.lastError());
        return false;
    }
    try {
        work();
        AnnounceSave(db);
    } catch (const DatabaseError& e) {
        *error = e.text();
        db.rollback();
        reportMoveDuringWrite(db, error);
        return false;
    } catch (...) {
        // Any other fault is the caller's to handle, but the file must not stay locked.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        *error = EngineErrorText(db.lastError());
        db.rollback();
        reportMoveDuringWrite(db, error);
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
