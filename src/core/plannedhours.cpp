/*
 * Works out planned minutes by turning each shift into a span within one day and adding the spans
 * up. Records and week table rows reach a span by different routes but share the union step; a day
 * map row needs no span, as its set quarter bits are counted. A missing, unreadable or reversed
 * shift becomes a span of length 0, so it adds nothing and needs no error path. The last functions
 * put results into translated text.
 */
#include "core/plannedhours.h"

#include "core/calendar.h"
#include "core/datetext.h"

#include <QCoreApplication>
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
    const auto& out = record.out(day, shift);
    if (!in || !out)
        return {};
    return spanOf(*in, *out);
}

// Minutes of the day of the "HH:MM" at a position of a cell: -1 when it is no time, 24:00
// only as an end (read as 0, midnight).
int cellMinute(QStringView text, qsizetype at, bool isEnd) {
    constexpr int TimeLength = 5;
    const QTime time = ParseClockText(text.mid(at, TimeLength), isEnd ? ClockMidnightEnd : 0);
    return time.isValid() ? minuteOfDay(time) : -1;
}

Span cellSpan(const QStringList& weekRow, int day, int shift) {
    constexpr int TimeLength = 5; // "HH:MM"
    // Shift is 1 or 2: day 0 reads columns 0 and 1, day 6 columns 12 and 13.
    const int column = 2 * day + shift - 1;
    if (column >= weekRow.size())
        return {};
    const QStringView cell(weekRow[column]);
    if (cell.size() < 2 * TimeLength)
        return {};
    // The start is read from the front of the cell and the end from its back, so the width of the
    // separator does not matter.
    const int start = cellMinute(cell, 0, false);
    const int end = cellMinute(cell, cell.size() - TimeLength, true);
    if (start < 0 || end < 0)
        return {};
    const int dayEnd = end == 0 ? MinutesPerDay : end;
    return dayEnd > start ? Span{start, dayEnd} : Span{start, start};
}

QString translated(const char* text) {
    return QCoreApplication::translate(Context, text);
}

} // namespace

int ShiftMinutes(const QTime& in, const QTime& out) {
    return length(spanOf(in, out));
}

int PlannedDayMinutes(const ShiftRecord& record, int day) {
    return unionMinutes(recordSpan(record, day, 1), recordSpan(record, day, 2));
}

int PlannedWeekMinutes(const ShiftRecord& record) {
    int minutes = 0;
    for (int day = 0; day < DaysInWeek; ++day)
        minutes += PlannedDayMinutes(record, day);
    return minutes;
}

int PlannedDayMinutes(const QStringList& weekRow, int day) {
    return unionMinutes(cellSpan(weekRow, day, 1), cellSpan(weekRow, day, 2));
}

int PlannedWeekMinutes(const QStringList& weekRow) {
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
