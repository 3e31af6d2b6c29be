#pragma once

#include "core/employee.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Changes to UserInfo made on the Employees tab. Each runs in one transaction: all of it is
// written, or nothing. Employees are reached by their row id, as QueryEmployees gives it; ids
// compare as the Userid column does, ignoring letter case.

// What became of a change.
enum class EmployeeChange {
    Stored,  // written
    IdTaken, // another employee has the id; nothing was written
    Failed,  // the engine refused; nothing was written and error holds its text
};

struct EmployeeChangeResult {
    EmployeeChange outcome = EmployeeChange::Stored;
    QString error;
    qint64 addedRowId = 0; // the row id AddEmployee gave the employee it stored
};

// The two template slots of an employee.
enum class WeekSlot { Odd = 1, Even = 2 };

// Every employee in the list's order, as listed for editing: a later change refuses to
// overwrite what another planner changed in the employee's row meanwhile. Throws
// DatabaseError when the engine fails.
QVector<EmployeeRecord> ListEmployeesForEditing(QSqlDatabase& db);

// True when an employee other than the one with row id exceptRowId has the id. Throws
// DatabaseError when the engine fails.
bool EmployeeIdTaken(QSqlDatabase& db, const QString& userid, qint64 exceptRowId = 0);

// Adds an employee with no templates and the start values of the unused fields. This and
// EditEmployee refuse an id that holds a NUL (Failed, with a message) and write nothing.
EmployeeChangeResult AddEmployee(QSqlDatabase& db, const QString& userid, const QString& name);

// Gives the employee a new id and name. A new id carries the employee's UserSchedule rows with
// it, so that the edited weeks stay the employee's.
EmployeeChangeResult EditEmployee(QSqlDatabase& db, qint64 rowId, const QString& userid,
                                  const QString& name);

// Deletes the employee and the employee's UserSchedule rows.
EmployeeChangeResult DeleteEmployee(QSqlDatabase& db, qint64 rowId);

// Stores a template id (0 for none) in one of the employee's two slots.
EmployeeChangeResult SetEmployeeTemplate(QSqlDatabase& db, qint64 rowId, WeekSlot slot,
                                         qint64 templateId);
