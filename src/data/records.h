#pragma once

#include "core/employee.h"
#include "core/shiftrecord.h"
#include "data/backends.h"
#include "data/rowtypes.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// Typed record sets of the three tables. Readers throw DatabaseError when the engine fails;
// every value a user typed reaches SQL as a bound parameter.

// The employees of a query text (EmployeeQuery), in its order. A query ending in EmployeeOrder
// is sorted here, with the collation's collator, instead of by SQLite.
QVector<EmployeeRecord> QueryEmployees(QSqlDatabase& db, const QString& sql);
// The employees that use the template as odd-week or even-week template, in list order.
QVector<EmployeeRecord> QueryEmployeesOfTemplate(QSqlDatabase& db, qint64 templateId);
int CountRecords(QSqlDatabase& db, const QString& table);

// All templates in stored order (by SchedTempId), or by name.
QVector<TemplateRecord> QueryTemplates(QSqlDatabase& db);
QVector<TemplateRecord> QueryTemplatesByName(QSqlDatabase& db);
std::optional<TemplateRecord> FindTemplateByName(QSqlDatabase& db, const QString& name);
std::optional<TemplateRecord> FindTemplateById(QSqlDatabase& db, qint64 id);
qint64 InsertTemplate(QSqlDatabase& db, const QString& name, const ShiftRecord& shifts);
// These three throw DatabaseError when no template has the id, so a save that wrote nothing
// is reported as failed.
void UpdateTemplateShifts(QSqlDatabase& db, qint64 id, const ShiftRecord& shifts);
void RenameTemplate(QSqlDatabase& db, qint64 id, const QString& name);
// Deletes the template and sets every SchTempIdWeek1 and SchTempIdWeek2 that held its id to 0.
void DeleteTemplateReleasingEmployees(QSqlDatabase& db, qint64 id);

// The override rows of one week (StartDate = start), in the engine's order: of every employee,
// or of the listed ids only. An id matches a row's Userid ignoring the case of ASCII letters,
// as the NOCASE collation compares, whatever collation the file gives the column. Only the
// chosen positions of ShiftRecord::fields are read (all 28 when fields is empty); the others
// stay empty.
QVector<WeekRecord> QueryWeekRecords(QSqlDatabase& db, const QDate& start,
                                     const QVector<int>& fields = {},
                                     const QStringList* userids = nullptr);
// The override rows of one week of some employees only.
QVector<WeekRecord> QueryWeekRecords(QSqlDatabase& db, const QDate& start,
                                     const QStringList& userids);
// As QueryWeekRecords, handing each row to take as it is read, so a caller that files the rows
// keeps no list of them.
void ReadWeekRecords(QSqlDatabase& db, const QDate& start, const QVector<int>& fields,
                     const QStringList* userids, const std::function<void(WeekRecord&&)>& take);

// The one reader and writer of single override rows: the rows of one week, one employee at a
// time, through statements prepared once and reused. An employee's row is found by Userid as
// QueryWeekRecords matches it.
class WeekRows {
public:
    WeekRows(QSqlDatabase& db, const QDate& start);

    // The employee's row; of rows that differ only in the case of their Userid, the first in
    // the order QueryWeekRecords gives them.
    std::optional<WeekRecord> find(const QString& userid);
    // Writes the shifts into the employee's row (every such row), adding one when there is none.
    void store(const QString& userid, const ShiftRecord& shifts);
    // Deletes the employee's row. A row already gone is no error: the week then reads from the
    // template, which is what the delete asks for.
    void remove(const QString& userid);

private:
    QDate start_;
    QString stored_;
    Statement select_;
    Statement update_;
    Statement insert_;
    Statement erase_;
};

// One row through WeekRows.
std::optional<WeekRecord> FindWeekRecord(QSqlDatabase& db, const QString& userid,
                                         const QDate& start);
void StoreWeekRecord(QSqlDatabase& db, const WeekRecord& record);
void DeleteWeekRecord(QSqlDatabase& db, const QString& userid, const QDate& start);
