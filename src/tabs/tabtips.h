#pragma once

#include "core/employee.h"
#include "core/shiftrecord.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Tooltips of the Day and Week tabs: on a name of the names columns, who it is, the planned
// hours and the employee's two templates; on a date box, the week and its parity.

class MaskedEdit;

// What the file holds of an employee's week: the record that governs it (override row or
// template, empty when neither) and the names of the odd-week and even-week templates.
struct EmployeeWeekSource {
    ShiftRecord governing;
    QString firstWeekTemplate;
    QString secondWeekTemplate;
};

// The week of parityDate for one employee; nullopt when the file could not be read, which has
// been reported. The tooltip then leaves out what it could not read.
std::optional<EmployeeWeekSource> ReadEmployeeWeek(QSqlDatabase& db, const EmployeeRecord& employee,
                                                   const QDate& parityDate);

// "E01 — Anna Smith", then "Day: 8:00 h" and "Week: 37:30 h" where known, then the template
// names where known, one a line.
QString EmployeeTipText(const EmployeeRecord& employee, std::optional<int> dayMinutes,
                        std::optional<int> weekMinutes,
                        const std::optional<EmployeeWeekSource>& source);

// WeekParityText of the date the box shows; empty while it shows no date.
QString DateBoxTip(const MaskedEdit* box);
