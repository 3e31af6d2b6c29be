#pragma once

#include "core/absence.h"
#include "core/employee.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// The absences (AbsenceTable): one row per employee and day. A database made before them has
// no table, reads as one without absences, and gains the table in the transaction of the first
// save of an absence; nothing else adds it. Ids match ignoring the case of ASCII letters, as
// everywhere.

// The absences of the ids from one date to another (both included), in no particular order.
// Throws DatabaseError when the engine fails. On a server the versions of what was read are
// kept, so that a save of a day another planner changed since is refused.
QVector<Absence> LoadAbsences(QSqlDatabase& db, const QStringList& userids, const QDate& from,
                              const QDate& to);

// One day of one employee marked absent (kind), or present again (no kind).
struct AbsenceChange {
    QString userid;
    QDate date;
    std::optional<AbsenceKind> kind;
};

// Writes the changes in one transaction; the last change of a day counts. False when the
// engine refused or another planner changed one of the days since it was loaded: nothing is
// written and error holds the message, which names the employee by its name in employees.
bool SaveAbsences(QSqlDatabase& db, const QVector<AbsenceChange>& changes, QString* error,
                  const QVector<EmployeeRecord>& employees = {});

// Inside the transaction of an employee's change: the absences go with the new id, or with the
// deleted employee. Nothing where the table is not there.
void MoveAbsences(QSqlDatabase& db, const QString& oldId, const QString& newId);
void DeleteAbsences(QSqlDatabase& db, const QString& userid);
