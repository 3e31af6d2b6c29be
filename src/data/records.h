#pragma once

#include "core/employee.h"
#include "core/shiftrecord.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Typed record sets of the three tables. Readers throw DatabaseError when the engine fails;
// every value a user typed reaches SQL as a bound parameter.

struct TemplateRecord {
    qint64 id = 0;
    QString name;
    ShiftRecord shifts;
};

struct WeekRecord {
    QString userid;
    QDate startDate;
    ShiftRecord shifts;
};

// Text forms of the stored values: times "HH:MM:SS", dates "YYYY-MM-DD", empty = NULL.
QVariant TimeToStored(const std::optional<QTime>& time);
std::optional<QTime> TimeFromStored(const QVariant& value);
QString DateToStored(const QDate& date);
ShiftRecord ShiftsFromSqlRecord(const QSqlRecord& record);

// The employees of a query text (EmployeeQuery), in its order. A query ending in EmployeeOrder
// is sorted here, with the collation's collator, instead of by SQLite.
QVector<EmployeeRecord> QueryEmployees(QSqlDatabase& db, const QString& sql);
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

// Override rows of one week (StartDate = start), and of one employee and week.
QVector<WeekRecord> QueryWeekRecords(QSqlDatabase& db, const QDate& start);
// The override rows of one week of some employees only.
QVector<WeekRecord> QueryWeekRecords(QSqlDatabase& db, const QDate& start,
                                     const QStringList& userids);
std::optional<WeekRecord> FindWeekRecord(QSqlDatabase& db, const QString& userid,
                                         const QDate& start);
// Writes the row for (userid, start), adding it when there is none.
void StoreWeekRecord(QSqlDatabase& db, const WeekRecord& record);
// A row already gone is no error: the week then reads from the template, which is what the
// delete asks for.
void DeleteWeekRecord(QSqlDatabase& db, const QString& userid, const QDate& start);
