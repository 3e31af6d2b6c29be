#include "core/absencehours.h"

#include "core/calendar.h"
#include "core/plannedhours.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("AbsenceHours", text);
}

int kindIndex(AbsenceKind kind) {
    return int(std::find(AbsenceKinds.begin(), AbsenceKinds.end(), kind) - AbsenceKinds.begin());
}

// The week's minutes of the present days, from the minutes of each day.
template <typename DayMinutes>
int presentMinutes(const DayMinutes& dayMinutes, const WeekAbsences& absences) {
    int minutes = 0;
    for (int day = 0; day < WeekAbsences::Days; ++day)
        if (!absences.isAbsent(day))
            minutes += dayMinutes(day);
    return minutes;
}

template <typename DayMinutes>
AbsenceTotals totals(const DayMinutes& dayMinutes, const WeekAbsences& absences) {
    AbsenceTotals result{};
    for (int day = 0; day < WeekAbsences::Days; ++day) {
        if (const auto kind = absences.kind(day)) {
            AbsenceTotal& total = result[kindIndex(*kind)];
            ++total.days;
            total.minutes += dayMinutes(day);
        }
    }
    return result;
}

// The days of a record, one of them as a day map row holds it.
struct DayMapDays {
    const ShiftRecord& record;
    const ShiftMap& dayMap;
    int row;
    int mapDay;
    int operator()(int day) const {
        return day == mapDay ? PlannedDayMinutes(dayMap, row) : PlannedDayMinutes(record, day);
    }
};

} // namespace

bool WeekAbsences::isEmpty() const {
    return std::none_of(days_.begin(), days_.end(),
                        [](const auto& kind) { return kind.has_value(); });
}

WeekAbsences WeekAbsencesOf(const QVector<Absence>& absences, const QDate& weekStart) {
    WeekAbsences week;
    for (const Absence& absence : absences) {
        const qint64 day = weekStart.daysTo(absence.date);
        if (day >= 0 && day < WeekAbsences::Days)
            week.set(int(day), absence.kind);
    }
    return week;
}

int PlannedWeekMinutes(const ShiftRecord& record, const WeekAbsences& absences) {
    return presentMinutes([&](int day) { return PlannedDayMinutes(record, day); }, absences);
}

int PlannedWeekMinutes(const WeekRow& weekRow, const WeekAbsences& absences) {
    return presentMinutes([&](int day) { return PlannedDayMinutes(weekRow, day); }, absences);
}

int PlannedWeekMinutes(const ShiftRecord& record, const ShiftMap& dayMap, int row, int day,
                       const WeekAbsences& absences) {
    return presentMinutes(DayMapDays{record, dayMap, row, day}, absences);
}

const AbsenceTotal& TotalOf(const AbsenceTotals& totals, AbsenceKind kind) {
    return totals[kindIndex(kind)];
}

AbsenceTotals AbsenceWeekTotals(const ShiftRecord& record, const WeekAbsences& absences) {
    return totals([&](int day) { return PlannedDayMinutes(record, day); }, absences);
}

AbsenceTotals AbsenceWeekTotals(const WeekRow& weekRow, const WeekAbsences& absences) {
    return totals([&](int day) { return PlannedDayMinutes(weekRow, day); }, absences);
}

AbsenceTotals AbsenceWeekTotals(const ShiftRecord& record, const ShiftMap& dayMap, int row, int day,
                                const WeekAbsences& absences) {
    return totals(DayMapDays{record, dayMap, row, day}, absences);
}

QString AbsentDayText(AbsenceKind kind, int day) {
    return translated("%1 on %2").arg(AbsenceWord(kind), WeekdayName(day));
}

QString AbsenceHoursText(AbsenceKind kind, int minutes) {
    return translated("%1: %2").arg(AbsenceWord(kind), FormatPlannedHours(minutes));
}

QStringList AbsenceTipLines(const WeekAbsences& absences, const AbsenceTotals& totals) {
    QStringList lines;
    for (int day = 0; day < WeekAbsences::Days; ++day)
        if (const auto kind = absences.kind(day))
            lines << AbsentDayText(*kind, day);
    for (const AbsenceKind kind : AbsenceKinds)
        if (TotalOf(totals, kind).days > 0)
            lines << AbsenceHoursText(kind, TotalOf(totals, kind).minutes);
    return lines;
}
