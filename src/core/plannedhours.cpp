#include "core/plannedhours.h"

#include "core/calendar.h"
#include "core/datetext.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <bit>

namespace {

constexpr int DaysInWeek = 7;
constexpr int QuarterMinutes = 15;

const char* const Context = "PlannedHours";

// A shift as minutes from the start of its day, end exclusive.
struct Span {
    int start = 0;
    int end = 0; // start when the slot holds no shift
};

constexpr int MsecsPerMinute = 60 * 1000;

int minuteOfDay(const QTime& time) {
    return time.msecsSinceStartOfDay() / MsecsPerMinute;
}

// 22:00 to 00:00 gives 1320 to 1440, 120 minutes. 22:00 to 06:00 ends before it starts and gives
// an empty span, as a shift never runs into the next day.
Span spanOf(const QTime& in, const QTime& out) {
    const int start = minuteOfDay(in);
    const int end = out == QTime(0, 0) ? MinutesPerDay : minuteOfDay(out);
    return end > start ? Span{start, end} : Span{start, start};
}

int length(const Span& span) {
    return span.end - span.start;
}

// The two shifts of a day, each minute counted once.
int unionMinutes(const Span& first, const Span& second) {
    if (length(first) == 0 || length(second) == 0 || first.end <= second.start ||
        second.end <= first.start)
        return length(first) + length(second);
    // The spans overlap here, so no gap lies between the outer ends: 08:00-12:00 with 11:00-15:00
    // gives 900 - 480 = 420 minutes, not 480.
    return std::max(first.end, second.end) - std::min(first.start, second.start);
}

Span recordSpan(const ShiftRecord& record, int day, int shift) {
    const auto& in = record.in(day, shift);
    if (!in)
        return {};
    return spanOf(*in, record.out(day, shift).value_or(QTime(0, 0)));
}

bool offQuarter(const QTime& time) {
    return time.minute() % QuarterMinutes != 0 || time.second() != 0;
}

Span cellSpan(const WeekRow& weekRow, int day, int shift) {
    const auto cell = weekRow.minutes(2 * day + shift - 1);
    if (!cell)
        return {};
    return cell->end > cell->start ? Span{cell->start, cell->end} : Span{cell->start, cell->start};
}

QString translated(const char* text) {
    return QCoreApplication::translate(Context, text);
}

} // namespace

int ShiftMinutes(const QTime& in, const QTime& out) {
    return length(spanOf(in, out));
}

int PlannedDayMinutes(const std::optional<QTime>& in1, const QTime& out1,
                      const std::optional<QTime>& in2, const QTime& out2) {
    return unionMinutes(in1 ? spanOf(*in1, out1) : Span{}, in2 ? spanOf(*in2, out2) : Span{});
}

int PlannedDayMinutes(const ShiftRecord& record, int day) {
    return unionMinutes(recordSpan(record, day, 1), recordSpan(record, day, 2));
}

int DayShiftFaults(const ShiftRecord& record, int day) {
    int faults = 0;
    for (int shift = 1; shift <= 2; ++shift) {
        const auto& in = record.in(day, shift);
        if (!in)
            continue;
        const auto& out = record.out(day, shift);
        if (!out)
            faults |= ShiftWithoutEnd;
        else if (length(recordSpan(record, day, shift)) == 0)
            faults |= ShiftEndsBeforeStart;
        if (offQuarter(*in) || (out && offQuarter(*out)))
            faults |= TimeOffQuarter;
    }
    const Span first = recordSpan(record, day, 1);
    const Span second = recordSpan(record, day, 2);
    if (length(first) > 0 && length(second) > 0 &&
        unionMinutes(first, second) < length(first) + length(second))
        faults |= ShiftsOverlap;
    return faults;
}

QString ShiftFaultText(int faults) {
    static const struct {
        ShiftFault fault;
        const char* text;
    } Texts[] = {
        {ShiftEndsBeforeStart,
         QT_TRANSLATE_NOOP("PlannedHours", "a shift ends before it starts and is left out")},
        {ShiftWithoutEnd,
         QT_TRANSLATE_NOOP("PlannedHours", "a shift has no end and is read as ending at midnight")},
        {TimeOffQuarter, QT_TRANSLATE_NOOP("PlannedHours", "a time is not on a quarter hour")},
        {ShiftsOverlap,
         QT_TRANSLATE_NOOP("PlannedHours", "the two shifts overlap and their common time is "
                                           "counted once")},
    };
    QStringList parts;
    for (const auto& entry : Texts)
        if (faults & entry.fault)
            parts << translated(entry.text);
    return parts.join(QStringLiteral("; "));
}

int PlannedWeekMinutes(const ShiftRecord& record) {
    int minutes = 0;
    for (int day = 0; day < DaysInWeek; ++day)
        minutes += PlannedDayMinutes(record, day);
    return minutes;
}

int PlannedDayMinutes(const WeekRow& weekRow, int day) {
    return unionMinutes(cellSpan(weekRow, day, 1), cellSpan(weekRow, day, 2));
}

int PlannedWeekMinutes(const WeekRow& weekRow) {
    int minutes = 0;
    for (int day = 0; day < DaysInWeek; ++day)
        minutes += PlannedDayMinutes(weekRow, day);
    return minutes;
}

int PlannedDayMinutes(const ShiftMap& dayMap, int row) {
    // Slot 24 only addresses a midnight end and is never worked time.
    int quarters = 0;
    // The low four bits of a cell are the hour's quarters: a cell of 5 has two bits set and adds
    // 30 minutes.
    for (int hour = 0; hour < HoursPerDay; ++hour)
        quarters += std::popcount(unsigned(dayMap.cell(hour, row) & 15));
    return quarters * QuarterMinutes;
}

// The day must be the weekday the map row holds, as the record's own minutes for it are taken out
// first: 2400 - 480 + 360 = 2280.
int PlannedWeekMinutes(const ShiftRecord& record, const ShiftMap& dayMap, int row, int day) {
    return PlannedWeekMinutes(record) - PlannedDayMinutes(record, day) +
           PlannedDayMinutes(dayMap, row);
}

// The zero padding keeps 425 minutes as "7:05 h" rather than "7:5 h".
QString FormatPlannedHours(int minutes) {
    return translated("%1:%2 h")
        .arg(minutes / MinutesPerHour)
        .arg(minutes % MinutesPerHour, 2, 10, QChar(u'0'));
}

QString WeekParityText(const QDate& parityDate) {
    const bool even = IsEvenWeek(parityDate);
    const QString text = even ? translated("Week of %1 — even week: Second Week Template")
                              : translated("Week of %1 — odd week: First Week Template");
    return text.arg(DateText(WeekStartDate(parityDate)));
}

QString TemplateNamesText(const QString& firstWeekName, const QString& secondWeekName) {
    const QString none = translated("(none)");
    // Both names go into one arg call, so a "%2" inside the first name is not replaced by the
    // second.
    return translated("First Week Template: %1 · Second Week Template: %2")
        .arg(firstWeekName.isEmpty() ? none : firstWeekName,
             secondWeekName.isEmpty() ? none : secondWeekName);
}
