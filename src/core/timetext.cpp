#include "core/timetext.h"

#include "core/clocktext.h"

namespace {

constexpr int ClockLength = 5; // "HH:MM", then " AM" or " PM" in 12-hour form
const QString AmText = QStringLiteral("AM");
const QString PmText = QStringLiteral("PM");

// Minutes up to each bound snap to the quarter beside it; the last bound carries to the hour.
struct QuarterSnap {
    int lastMinute;
    int snapped;
};
constexpr QuarterSnap QuarterSnaps[] = {{7, 0}, {22, 15}, {37, 30}, {52, 45}, {59, 60}};

} // namespace

QString ShiftFieldMask(int hourFormat) {
    return hourFormat == Hours12 ? TimeMask12 : TimeMask24;
}

QString TimeDisplayFormat(int hourFormat) {
    return hourFormat == Hours12 ? TimeFormat12 : TimeFormat24;
}

// The first bound not below the minute decides: 9:07 gives 9:00, 9:08 gives 9:15 and 9:53 gives
// 10:00. The sum is taken in minutes so that 60 carries into the hour, and 23:53 wraps to 00:00.
QTime RoundToQuarter(int minute, int hour) {
    int snapped = 0;
    for (const QuarterSnap& snap : QuarterSnaps) {
        if (minute <= snap.lastMinute) {
            snapped = snap.snapped;
            break;
        }
    }
    const int minutes = hour * 60 + snapped;
    return QTime((minutes / 60) % HoursPerDay, minutes % 60);
}

bool SnapsToNextDay(const QTime& time) {
    // The hour is tested as well because 00:05 also rounds to 00:00 without leaving its day.
    return time.hour() == 23 && RoundToQuarter(time.minute(), time.hour()) == QTime(0, 0);
}

QString FormatTimeOfDay(const QTime& time, int hourFormat) {
    const QString minutes = QString::number(time.minute()).rightJustified(2, '0');
    if (hourFormat != Hours12)
        return QString::number(time.hour()).rightJustified(2, '0') + ':' + minutes;
    // Hours 0 and 12 both read 12; only the AM or PM tells them apart.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QString::number(hour12).rightJustified(2, '0') + ':' + minutes + ' ' +
           (time.hour() < 12 ? AmText : PmText);
}

std::optional<QTime> ParseTimeField(const QString& text, int hourFormat, ShiftFieldKind kind) {
    // An unfilled AM/PM part of the 12-hour mask shows as prompt characters.
    QStringView shown(text);
    while (shown.endsWith(u'_') || shown.endsWith(u' '))
        shown.chop(1);
    if (shown.size() != ClockLength &&
        (shown.size() != ClockLength + 3 || shown[ClockLength] != u' '))
        return std::nullopt;
    const bool midnightEnd = kind == ShiftFieldKind::To && hourFormat != Hours12;
    const QTime time = ParseClockText(shown.left(ClockLength), midnightEnd ? ClockMidnightEnd : 0);
    if (!time.isValid())
        return std::nullopt;
    if (shown.size() == ClockLength) {
        if (hourFormat == Hours12)
            return std::nullopt;
        return time;
    }
    const QStringView half = shown.mid(ClockLength + 1);
    const bool pm = half.compare(PmText, Qt::CaseInsensitive) == 0;
    if (!pm && half.compare(AmText, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (time.hour() < 1 || time.hour() > 12)
        return std::nullopt;
    return QTime(time.hour() % 12 + (pm ? 12 : 0), time.minute());
}

QString TakenTimeFieldText(const QString& text, const QTime& time, int hourFormat) {
    // A taken text whose clock part is no time of its own was an end written with hour 24.
    if (ParseClockText(QStringView(text).left(ClockLength)).isValid())
        return text;
    return FormatTimeOfDay(time, hourFormat);
}

std::optional<QuarterShift> TypedShift(const std::optional<QTime>& from,
                                       const std::optional<QTime>& to) {
    if (!from || !to)
        return std::nullopt;
    // The times are compared as typed, before rounding. An end of 23:53 or later then snaps to
    // 00:00, which still means midnight.
    const bool midnightEnd = *to == QTime(0, 0);
    // A start that snaps past 23:45 would begin the shift at the start of the day instead.
    if (!(*from <= *to || midnightEnd) || SnapsToNextDay(*from))
        return std::nullopt;
    return QuarterShift{RoundToQuarter(from->minute(), from->hour()),
                        RoundToQuarter(to->minute(), to->hour())};
}
