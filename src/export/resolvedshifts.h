#pragma once

#include "core/absence.h"
#include "core/employee.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QTime>
#include <QVector>

// The plan as an export sees it: every listed employee's shifts over a range of dates, each
// taken from the employee's governing record of its week.

struct ResolvedShift {
    int employee = 0; // position in ResolvedPlan::employees
    QDate date;
    int shift = 1; // 1 or 2, as in the record's fields
    QTime start;
    QTime end; // 00:00 for an end at midnight

    int Minutes() const;
};

// A day whose stored shifts the grids cannot show as they are stored (DayShiftFaults).
struct UnshownDay {
    int employee = 0; // position in ResolvedPlan::employees
    QDate date;
    int faults = 0; // ShiftFault flags
};

// A day an employee is away. Its shifts stay stored but are no shifts of the plan; minutes
// are the hours they would have had, which payroll goes on paying.
struct ResolvedAbsence {
    int employee = 0; // position in ResolvedPlan::employees
    QDate date;
    AbsenceKind kind = AbsenceKind::Leave;
    int minutes = 0;
};

struct ResolvedPlan {
    QVector<EmployeeRecord> employees; // in list order
    QDate from;
    QDate to;
    // By employee in list order, then by date and shift number.
    QVector<ResolvedShift> shifts;
    // By employee in list order, then by date.
    QVector<UnshownDay> unshown = {};
    // By employee in list order, then by date.
    QVector<ResolvedAbsence> absences = {};
};

// The minutes of the shifts first..last of one employee's day, counted as the hours on the
// screens count them (an overlap once).
int DayMinutes(const ResolvedShift* first, const ResolvedShift* last);

// One line for each day of plan.unshown: "Ann Berg (E001) on 05-06-1996: the two shifts
// overlap and their common time is counted once".
QStringList UnshownDayTexts(const ResolvedPlan& plan);

// The shifts of the days from..to (inclusive). Each day is resolved as the Day tab resolves
// it: the override row of its week, else the template of its own parity, so a week across
// New Year can take two templates. An absent day has no shifts and is one of plan.absences;
// the absences are read in one query. Throws DatabaseError when the engine fails.
ResolvedPlan ResolveShifts(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                           const QDate& from, const QDate& to);

// The week (Sunday to Saturday) of a report date, resolved as the week report draws it: one
// record per employee, the template chosen by the parity of the report date itself, with the
// week's absences.
ResolvedPlan ResolveReportWeek(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                               const QDate& reportDate);

// The employees whose Userid is one of ids (compared as the Userid column compares, ignoring
// ASCII case), in list order; the ids no employee has go to unknown.
QVector<EmployeeRecord> ChooseEmployees(const QVector<EmployeeRecord>& all, const QStringList& ids,
                                        QStringList* unknown);
