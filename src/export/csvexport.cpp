#include "export/csvexport.h"

#include "core/calendar.h"

namespace {

constexpr char LineEnd[] = "\r\n";

// Midnight is 24:00 only as an end; a shift that starts at midnight shows 00:00.
QByteArray TimeText(const QTime& time, bool isEnd) {
    if (isEnd && time == QTime(0, 0))
        return QByteArrayLiteral("24:00");
    return time.toString(QStringLiteral("HH:mm")).toLatin1();
}

// Dividing by 60.0 keeps the fraction: 510 minutes give 8.50, where whole-number division would
// give 8.
QByteArray HoursText(int minutes) {
    return QByteArray::number(minutes / 60.0, 'f', 2);
}

QByteArray DateField(const QDate& date) {
    return date.toString(Qt::ISODate).toLatin1();
}

class CsvWriter {
public:
    explicit CsvWriter(const ResolvedPlan& plan) : plan(plan) {}

    QByteArray Text() {
        // About one shift row and a total a week per employee, of some 50 bytes each.
        text.reserve((plan.shifts.size() + plan.absences.size() + plan.employees.size()) * 56);
        text += CsvHeader;
        text += LineEnd;
        qsizetype next = 0;
        qsizetype nextAbsence = 0;
        for (int e = 0; e < plan.employees.size(); ++e) {
            const EmployeeRecord& employee = plan.employees[e];
            const QByteArray prefix = CsvField(employee.userid) + ',' + CsvField(employee.name);
            for (QDate first = plan.from; first <= plan.to;) {
                const QDate last = std::min(WeekStartDate(first).addDays(6), plan.to);
                int minutes = 0;
                int absentMinutes[AbsenceKinds.size()] = {};
                bool absentKind[AbsenceKinds.size()] = {};
                for (;;) {
                    const bool shiftDue = next < plan.shifts.size() &&
                                          plan.shifts[next].employee == e &&
                                          plan.shifts[next].date <= last;
                    const bool absenceDue = nextAbsence < plan.absences.size() &&
                                            plan.absences[nextAbsence].employee == e &&
                                            plan.absences[nextAbsence].date <= last;
                    if (absenceDue &&
                        (!shiftDue || plan.absences[nextAbsence].date < plan.shifts[next].date)) {
                        const ResolvedAbsence& absence = plan.absences[nextAbsence++];
                        AbsenceRow(prefix, absence);
                        absentMinutes[int(absence.kind)] += absence.minutes;
                        absentKind[int(absence.kind)] = true;
                        continue;
                    }
                    if (!shiftDue)
                        break;
                    // The shifts of one day, counted together as the hours count them.
                    qsizetype dayEnd = next;
                    while (dayEnd + 1 < plan.shifts.size() &&
                           plan.shifts[dayEnd + 1].employee == e &&
                           plan.shifts[dayEnd + 1].date == plan.shifts[next].date)
                        ++dayEnd;
                    for (qsizetype s = next; s <= dayEnd; ++s)
                        ShiftRow(prefix, plan.shifts[s]);
                    minutes += DayMinutes(&plan.shifts[next], &plan.shifts[dayEnd]);
                    next = dayEnd + 1;
                }
                TotalRow(prefix, first, CsvTotalKind, QByteArray(), minutes);
                for (const AbsenceKind kind : AbsenceKinds)
                    if (absentKind[int(kind)])
                        TotalRow(prefix, first, CsvAbsentKind, CsvField(AbsenceWord(kind)),
                                 absentMinutes[int(kind)]);
                first = last.addDays(1);
            }
        }
        return text;
    }

private:
    void ShiftRow(const QByteArray& prefix, const ResolvedShift& shift) {
        text += prefix;
        text += ',';
        text += DateField(shift.date);
        text += ',';
        text += TimeText(shift.start, false);
        text += ',';
        text += TimeText(shift.end, true);
        text += ',';
        text += HoursText(shift.Minutes());
        text += LineEnd;
    }

    void AbsenceRow(const QByteArray& prefix, const ResolvedAbsence& absence) {
        text += prefix;
        text += ',';
        text += DateField(absence.date);
        text += ',';
        text += CsvField(AbsenceWord(absence.kind));
        text += ",,";
        text += HoursText(absence.minutes);
        text += LineEnd;
    }

    void TotalRow(const QByteArray& prefix, const QDate& weekFirst, const char* kind,
                  const QByteArray& end, int minutes) {
        text += prefix;
        text += ',';
        text += DateField(weekFirst);
        text += ',';
        text += kind;
        text += ',';
        text += end;
        text += ',';
        text += HoursText(minutes);
        text += LineEnd;
    }

    const ResolvedPlan& plan;
    QByteArray text;
};

} // namespace

QByteArray CsvField(const QString& text) {
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') &&
        !field.contains('\n'))
        return field;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too.
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

QByteArray CsvText(const ResolvedPlan& plan) {
    return CsvWriter(plan).Text();
}
