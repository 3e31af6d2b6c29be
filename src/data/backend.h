#pragma once

// The data layer, lowest first. A file includes only its own header and files above it here:
//   key, collation, schema, rowtypes, databaseerror    values, names and errors
//   backend                                            the engine behind a connection
//   filebackend_statement, filebackend                 an SQLite file (SQLite's C API)
//   server, serverbackend                              a PostgreSQL server (QPSQL)
//   backends                                           the backend of each connection
//   database                                           opening, transactions, read errors
//   employeeorder, records, rowversions                typed reads and writes, row versions
//   employeelist, schedulestore, templatestore,        the kept list and the stores
//   absencestore, employeestore, integritycheck
// serverbackend.cpp implements server.h too, and filebackend_integritycheck.cpp integritycheck.h.
// Only the backends (filebackend*, serverbackend*) reach an engine: nothing else asks which
// engine a connection is on, calls SQLite or runs a query of Qt's SQL module.

#include "core/employee.h"
#include "data/rowtypes.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;
class QSqlDriver;
class FileWatch;

// The Day and the Week tab load and save weeks each on their own: each save is checked
// against the versions of what its own view loaded.
enum class WeekView { Day, Week };
// What a template check is for: the message says how to replace the other planner's change.
enum class TemplateWrite { Save, Rename, Delete };

// One prepared statement of a backend, reused by resetting it. Parameters count from 1, as in
// SQL. Engine failures throw DatabaseError with the engine's text.
class PreparedStatement {
public:
    virtual ~PreparedStatement();

    virtual void bind(int parameter, const QString& text) = 0;
    virtual void bind(int parameter, const std::optional<QTime>& time) = 0;
    virtual void bind(int parameter, qint64 value) = 0;
    // A value as Qt holds it: NULL, a whole number or a text.
    virtual void bind(int parameter, const QVariant& value) = 0;
    // True while a row is there to read; false once the statement is done.
    virtual bool step() = 0;
    // Steps a statement that returns no rows, then resets it for the next use; gives the
    // number of rows it changed.
    virtual int run() = 0;
    virtual void reset() = 0;

    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual QString text(int column) const = 0;
    // A stored time ("HH:MM:SS"); nullopt for NULL, empty or unreadable text.
    virtual std::optional<QTime> time(int column) const = 0;
};

// What tells whether the employees were written since a read: equal stamps, no write between.
struct WriteStamp {
    const void* connection = nullptr;
    int reopenings = -1;
    qint64 ownWrites = -1;
    qint64 dataVersion = -1;
    bool operator==(const WriteStamp&) const = default;
};

// The engine behind one connection. It lives as long as the connection's driver, which owns it.
// Other code asks it for what an engine can do, never which engine it is.
class Backend : public QObject {
    Q_OBJECT
public:
    explicit Backend(QSqlDriver* driver);

    virtual std::unique_ptr<PreparedStatement> prepare(const QString& sql) = 0;
    // Prepares, binds the values in order and runs a statement that returns no rows; gives the
    // number of rows it changed.
    int execute(const QString& sql, const QVariantList& values = {});
    // Runs an insert of one row; gives the key the engine gave it in keyColumn.
    virtual qint64 insert(const QString& sql, const QVariantList& values,
                          const QString& keyColumn) = 0;
    // The row id the engine reports for the last insert of the connection; 0 where it knows
    // none.
    virtual qint64 lastInsertId() = 0;

    // Before a save, at the start of a read and on demand: false with a message when the file
    // the connection has open was moved (FileWatch); true where nothing is watched.
    virtual bool checkFile(QString* error) {
        Q_UNUSED(error)
        return true;
    }
    // Before a save and at the start of a read: true while the engine can be reached. A
    // connection found lost is opened anew, and what it may have missed meanwhile is told as
    // another program's save (followOtherSaves). False with unreachableText otherwise.
    virtual bool reach(QString* error) {
        Q_UNUSED(error)
        return true;
    }
    // The one sentence that tells the user that the engine cannot be reached now and that the
    // edits on screen are kept; empty while the connection stands.
    virtual QString unreachableText() const { return {}; }
    // Inside a checked scope (a read or a save that checked the file as it began) the
    // statements do not check it again; outside, each statement prepared checks it.
    void enterCheckedScope() { ++checkedScopes; }
    void leaveCheckedScope() { --checkedScopes; }
    bool inCheckedScope() const { return checkedScopes > 0; }

    // The file the connection has open; empty when it has none.
    virtual QString filePath() const { return {}; }
    // The watch of that file; null when the connection is not watched.
    virtual FileWatch* fileWatch() { return nullptr; }
    // How often the connection was opened again on another file at its path.
    virtual int reopenings() const { return 0; }
    // Writes go out in a few statements at the end of a save rather than one by one: every
    // statement is a round trip.
    virtual bool batchesWrites() const { return false; }
    // Saves of other programs on the same database are heard (FollowOtherSaves), and each
    // load and save keeps the versions of the rows it saw.
    virtual bool hearsOtherSaves() const { return false; }

    // The one sentence that refuses every save of the connection before it begins, and that
    // the user is told once on opening: its login may read the plan but not change all of it.
    // Empty while it may.
    virtual QString writeRefusal() const { return {}; }

    // The one sentence that tells the user that another program holds the database, when
    // engineText is the engine's text for that; empty otherwise.
    virtual QString busyFailureText(const QString& engineText) const {
        Q_UNUSED(engineText)
        return {};
    }
    // A save ended by an engine error: the error is told in the user's terms where the
    // backend knows more (a file moved while it was written).
    virtual void explainFailedWrite(QString* error) { Q_UNUSED(error) }

    // Starts counting the connection's own writes of the employees' table, for the stamps.
    virtual void countEmployeeWrites() {}
    // The stamp of the employees' table as the list reads it; nullopt where no write can be
    // told apart, so that a list read is never current.
    virtual std::optional<WriteStamp> employeeStamp() { return std::nullopt; }

    // The condition that a text column holds the id or name bound to the next parameter, or one
    // of the count bound to the next ones, compared as key.h compares them: ASCII letters
    // ignoring case, every other character as it is.
    virtual QString caseBlindEquals(const QString& column) const;
    virtual QString caseBlindIn(const QString& column, qsizetype count) const;

    // Whether the connection's database holds the table; for the one table a database made
    // before it may lack (AbsenceTable).
    virtual bool hasTable(const QString& table) = 0;
    // Inside a save's transaction: adds the absences' table and its indexes.
    virtual void addAbsenceTable() = 0;

    // Writes of a save of the week's rows, queued by batchesWrites backends: removes the rows
    // of the ids and stores the records, then takes the rows written as the view's own.
    virtual void writeWeekRows(const QDate& weekStart, WeekView view,
                               const QVector<WeekRecord>& stores, const QStringList& removals);

    // Row versions (rowversions.h); nothing where no other planner saves.
    virtual void rememberWeekRows(const QDate& weekStart, WeekView view);
    virtual void shownWeekRows(const QDate& weekStart, WeekView view, const QStringList& userids);
    virtual void checkWeekRows(const QDate& weekStart, WeekView view,
                               const QVector<EmployeeRecord>& employees);
    virtual void takeWeekRows(const QDate& weekStart, WeekView view,
                              const QHash<QString, qint64>& written, const QStringList& removed);
    // The same for the absences of some employees over some days: remembered before a load
    // reads them, the ids and days (AbsenceDayKey) of those it read given after, and checked
    // (and locked) inside a save before the days are written; the days written are taken as
    // this planner's after.
    virtual void rememberAbsenceRows(const QStringList& userids, const QDate& from,
                                     const QDate& to);
    virtual void shownAbsenceRows(const QStringList& userids, const QDate& from, const QDate& to,
                                  const QStringList& dayKeys);
    virtual void checkAbsenceRows(const QVector<QPair<QString, QDate>>& days,
                                  const QHash<QString, QString>& names);
    virtual void takeAbsenceRows(const QVector<QPair<QString, QDate>>& days);
    virtual void rememberTemplateRow(qint64 id, const QString& name);
    virtual void checkTemplateRow(qint64 id, const QString& name, TemplateWrite write);
    virtual void forgetTemplateRow(qint64 id);
    virtual std::optional<qint64> openedTemplateId(const QString& name);
    virtual QVector<EmployeeRecord>
    rememberEmployeeRows(const std::function<QVector<EmployeeRecord>()>& list);
    virtual void checkEmployeeRow(qint64 rowId);
    virtual void takeEmployeeRow(qint64 rowId);
    virtual void announceSave();
    virtual void followOtherSaves(QObject* receiver, const std::function<void()>& handler);

private:
    int checkedScopes = 0;
};

// The key of one employee's day in the absences' versions: the id as CaseBlindKey folds it and
// the stored date.
QString AbsenceDayKey(const QString& userid, const QDate& date);

// The backend a connection was given (RegisterBackend); null when it has none, or when the
// connection of that name is another one than the backend was made for.
Backend* RegisteredBackend(const QSqlDatabase& db);
// Gives the connection its backend, which its driver owns from then on.
void RegisterBackend(const QSqlDatabase& db, Backend* backend);
