#pragma once

#include "core/absence.h"
#include "core/shiftmap.h"
#include "core/shiftrecord.h"
#include "core/weektable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

// Planned working time with an employee's absences of the week taken out, and the time those
// days would have had, which payroll keeps paying. Days are day indexes, 0 = Sunday ... 6 =
// Saturday, as in plannedhours.h; the shifts of an absent day stay in the record and count
// again once the day is present.

// One employee's absences in one week: at most one kind per day.
class WeekAbsences {
public:
    static constexpr int Days = 7;

    std::optional<AbsenceKind> kind(int day) const { return days_.at(day); }
    bool isAbsent(int day) const { return days_.at(day).has_value(); }
    bool isEmpty() const;
    void set(int day, std::optional<AbsenceKind> kind) { days_.at(day) = kind; }

    bool operator==(const WeekAbsences&) const = default;

private:
    std::array<std::optional<AbsenceKind>, Days> days_{};
};

// The absences of the week that begins on weekStart (a Sunday), from rows of one employee;
// rows of other weeks are left out.
WeekAbsences WeekAbsencesOf(const QVector<Absence>& absences, const QDate& weekStart);

// The week's planned minutes without its absent days: from the record that governs the week,
// from a week table row, and from the record with one day taken from a day map row.
int PlannedWeekMinutes(const ShiftRecord& record, const WeekAbsences& absences);
int PlannedWeekMinutes(const WeekRow& weekRow, const WeekAbsences& absences);
int PlannedWeekMinutes(const ShiftRecord& record, const ShiftMap& dayMap, int row, int day,
                       const WeekAbsences& absences);

// Per kind (indexed as AbsenceKinds) the absent days of the week and the minutes their shifts
// would have had; an absent day without shifts counts a day of no minutes.
struct AbsenceTotal {
    int days = 0;
    int minutes = 0;
    bool operator==(const AbsenceTotal&) const = default;
};
using AbsenceTotals = std::array<AbsenceTotal, AbsenceKinds.size()>;

const AbsenceTotal& TotalOf(const AbsenceTotals& totals, AbsenceKind kind);
AbsenceTotals AbsenceWeekTotals(const ShiftRecord& record, const WeekAbsences& absences);
AbsenceTotals AbsenceWeekTotals(const WeekRow& weekRow, const WeekAbsences& absences);
AbsenceTotals AbsenceWeekTotals(const ShiftRecord& record, const ShiftMap& dayMap, int row, int day,
                                const WeekAbsences& absences);

// "Leave on Tuesday".
QString AbsentDayText(AbsenceKind kind, int day);
// "Leave: 8:00 h".
QString AbsenceHoursText(AbsenceKind kind, int minutes);
// The tooltip's lines: each absent day in the order of the week, then the hours of each kind
// that has an absent day, in the order of AbsenceKinds. None for a week without absences.
QStringList AbsenceTipLines(const WeekAbsences& absences, const AbsenceTotals& totals);
