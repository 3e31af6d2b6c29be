#include "export/resolvedshifts.h"

#include "core/calendar.h"
#include "core/datetext.h"
#include "core/plannedhours.h"
#include "core/weektable.h"
#include "data/absencestore.h"
#include "data/key.h"
#include "data/schedulestore.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {

// The kind of each absent day, by employee position.
using AbsentDays = QVector<QHash<QDate, AbsenceKind>>;

AbsentDays ReadAbsentDays(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                          const QDate& from, const QDate& to) {
    AbsentDays days(employees.size());
    QStringList userids;
    QHash<CaseBlindUserid, int> position;
    for (int e = 0; e < employees.size(); ++e) {
        userids << employees[e].userid;
        position.insert(UseridKey(employees[e].userid), e);
    }
    for (const Absence& absence : LoadAbsences(db, userids, from, to)) {
        const auto found = position.constFind(UseridKey(absence.userid));
        if (found != position.constEnd())
            days[*found].insert(absence.date, absence.kind);
    }
    return days;
}

// The shifts of one day of a record. An Out left empty reads as midnight, as the reports
// read it; a shift that does not end after its start marks no quarter on the screens and is
// no shift here either. What the grids cannot show goes to unshown.
void AddDay(QVector<ResolvedShift>& out, QVector<UnshownDay>& unshown, int employee,
            const QDate& date, const ShiftRecord& record) {
    const int day = WeekdayNumber(date) - 1;
    for (int shift = 1; shift <= ShiftsPerDay; ++shift) {
        const auto& in = record.in(day, shift);
        if (!in)
            continue;
        const QTime end = record.out(day, shift).value_or(QTime(0, 0));
        if (ShiftMinutes(*in, end) == 0)
            continue;
        out.push_back({employee, date, shift, *in, end});
    }
    if (const int faults = DayShiftFaults(record, day))
        unshown.push_back({employee, date, faults});
}

struct PlanParts {
    explicit PlanParts(qsizetype employees)
        : shifts(employees), unshown(employees), absences(employees) {}
    QVector<QVector<ResolvedShift>> shifts;
    QVector<QVector<UnshownDay>> unshown;
    QVector<QVector<ResolvedAbsence>> absences;
};

// Adds the days first..last of one week, all resolved from sources. An employee without a
// record for the week has no shifts, but may still be away.
void AddWeekDays(PlanParts& parts, const QVector<EmployeeRecord>& employees,
                 const WeekSources& sources, const AbsentDays& absent, const QDate& first,
                 const QDate& last) {
    for (int e = 0; e < employees.size(); ++e) {
        const ShiftRecord* record = GoverningRecord(sources, employees[e]);
        if (!record && absent[e].isEmpty())
            continue;
        for (QDate date = first; date <= last; date = date.addDays(1)) {
            const auto away = absent[e].constFind(date);
            if (away != absent[e].constEnd()) {
                const int minutes =
                    record ? PlannedDayMinutes(*record, WeekdayNumber(date) - 1) : 0;
                parts.absences[e].push_back({e, date, *away, minutes});
            } else if (record) {
                AddDay(parts.shifts[e], parts.unshown[e], e, date, *record);
            }
        }
    }
}

ResolvedPlan Flatten(const QVector<EmployeeRecord>& employees, const QDate& from, const QDate& to,
                     const PlanParts& parts) {
    ResolvedPlan plan{employees, from, to, {}};
    qsizetype total = 0;
    for (const auto& shifts : parts.shifts)
        total += shifts.size();
    plan.shifts.reserve(total);
    for (const auto& shifts : parts.shifts)
        plan.shifts += shifts;
    for (const auto& days : parts.unshown)
        plan.unshown += days;
    for (const auto& days : parts.absences)
        plan.absences += days;
    return plan;
}

} // namespace

int ResolvedShift::Minutes() const {
    return ShiftMinutes(start, end);
}

int DayMinutes(const ResolvedShift* first, const ResolvedShift* last) {
    std::optional<QTime> in[ShiftsPerDay];
    QTime out[ShiftsPerDay];
    for (const ResolvedShift* shift = first; shift <= last; ++shift) {
        in[shift->shift - 1] = shift->start;
        out[shift->shift - 1] = shift->end;
    }
    return PlannedDayMinutes(in[0], out[0], in[1], out[1]);
}

QStringList UnshownDayTexts(const ResolvedPlan& plan) {
    QStringList lines;
    for (const UnshownDay& day : plan.unshown) {
        const EmployeeRecord& employee = plan.employees[day.employee];
        lines << QCoreApplication::translate("Export", "%1 (%2) on %3: %4")
                     .arg(employee.name, employee.userid, DateText(day.date),
                          ShiftFaultText(day.faults));
    }
    return lines;
}

ResolvedPlan ResolveShifts(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                           const QDate& from, const QDate& to) {
    PlanParts parts(employees.size());
    const AbsentDays absent = ReadAbsentDays(db, employees, from, to);
    QDate first = from;
    while (first <= to) {
        // A run of days that share a week and a parity: a parity changes only on 1 January.
        QDate last = std::min(WeekStartDate(first).addDays(6), to);
        if (last.year() != first.year())
            last = QDate(first.year(), 12, 31);
        AddWeekDays(parts, employees, LoadWeekSources(db, first, employees), absent, first, last);
        first = last.addDays(1);
    }
    return Flatten(employees, from, to, parts);
}

ResolvedPlan ResolveReportWeek(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                               const QDate& reportDate) {
    const QDate sunday = WeekStartDate(reportDate);
    const QDate saturday = sunday.addDays(6);
    PlanParts parts(employees.size());
    AddWeekDays(parts, employees, LoadWeekSources(db, reportDate, employees),
                ReadAbsentDays(db, employees, sunday, saturday), sunday, saturday);
    return Flatten(employees, sunday, saturday, parts);
}

QVector<EmployeeRecord> ChooseEmployees(const QVector<EmployeeRecord>& all, const QStringList& ids,
                                        QStringList* unknown) {
    QSet<CaseBlindUserid> wanted;
    for (const QString& id : ids)
        wanted.insert(UseridKey(id));
    QSet<CaseBlindUserid> found;
    QVector<EmployeeRecord> chosen;
    // Walking the full list, not ids, keeps list order and takes an employee once even if the id
    // was given twice.
    for (const EmployeeRecord& employee : all) {
        const CaseBlindUserid key = UseridKey(employee.userid);
        if (wanted.contains(key)) {
            chosen << employee;
            found.insert(key);
        }
    }
    // The list may be null. It is added to, not cleared, and its duplicate check is exact:
    // unmatched "x9" and "X9" are both reported.
    if (unknown)
        for (const QString& id : ids)
            if (!found.contains(UseridKey(id)) && !unknown->contains(id))
                *unknown << id;
    return chosen;
}
