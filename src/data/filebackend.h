#pragma once

#include "data/backend.h"
#include "data/filebackend_statement.h"

#include <QByteArray>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

struct sqlite3;

// The SQLite connection under a QSqlDatabase. Throws DatabaseError when the driver is not
// SQLite or the connection is not open.
sqlite3* SqliteHandle(QSqlDatabase& db);

// Registers the name collation (collation.h) on an open SQLite connection; false when it is
// not SQLite.
bool RegisterNameCollation(QSqlDatabase& db);

// How long a connection waits for another program's write to end before it reports the file
// as busy: long enough to wait out a short write, short enough to report a held lock. Taken by
// the connections opened after it is set.
void SetFileBusyTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds FileBusyTimeout();

// Creates the three tables and their indexes in an empty SQLite database, in one transaction.
bool CreateSchema(QSqlDatabase& db, QString* error);
// Checks that the SQLite database holds the three tables with all their fields, that
// SchedTempId is the auto-numbered key of its table, that UserSchedule has its unique
// (Userid, StartDate), and that no two Userids and no two TempNames are equal ignoring letter
// case.
bool CheckSchema(QSqlDatabase& db, QString* error);

// Opens or creates a database file as database.h describes for OpenScheduleDb and
// CreateDatabaseFile.
bool OpenFileDatabase(const QString& path, QString* error, const QString& connectionName);
bool CreateFileDatabase(const QString& path, QString* error, const QString& connectionName);

// The file a connection opened, known by its device and inode: a file moved over the path, or
// one put back from a copy, has another inode even under the same name. Tells when the file at
// the path is another one than was opened, and when it is the one open again.
class FileWatch : public QObject {
    Q_OBJECT
public:
    FileWatch(const QString& path, QObject* parent);

    // Looks at the path: true while the file there is the one opened.
    bool check();
    // The file now at the path is the one open.
    void takeFileAtPath();
    bool moved() const { return isMoved; }

signals:
    // The file at the path is no longer the one open: moved, deleted or replaced.
    void fileMoved();
    // The file at the path is the one open again: put back, or opened anew.
    void fileBack();

private:
    void setMoved(bool now);

    QByteArray path;
    QString identity;
    bool isMoved = false;
};

// The backend of an SQLite file, on SQLite's C API.
class FileBackend final : public Backend {
    Q_OBJECT
public:
    // The backend of an open SQLite connection, watching its file when asked; null for a
    // connection of another engine.
    static FileBackend* attach(QSqlDatabase& db, bool watched);

    std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;
    bool hasTable(const QString& table) override;
    void addAbsenceTable() override;
    // On the concrete statement type, for the loads that read many rows.
    std::unique_ptr<SqliteStatement> prepareFile(const QString& sql);
    qint64 insert(const QString& sql, const QVariantList& values,
                  const QString& keyColumn) override;
    qint64 lastInsertId() override;

    bool checkFile(QString* error) override;
    QString filePath() const override;
    FileWatch* fileWatch() override { return watch; }
    int reopenings() const override { return reopenCount; }
    QString busyFailureText(const QString& engineText) const override;
    void explainFailedWrite(QString* error) override;
    void countEmployeeWrites() override;
    std::optional<WriteStamp> employeeStamp() override;

private:
    FileBackend(QSqlDriver* driver, const QString& connectionName, bool watched);
    QSqlDatabase database() const;
    sqlite3* handle();
    bool idle();
    bool reopenOnPath();

    QString connectionName;
    FileWatch* watch = nullptr;
    // Set once the user has been told that the file was moved, until a file is open again.
    bool moveReported = false;
    int reopenCount = 0;
};
