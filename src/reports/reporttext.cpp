/*
 * Builds the strings the reports print from times, hours and dates, and works out one font size.
 * The functions keep no state; where hourFormat is tested here, any value other than Hours12 means
 * the 24-hour form.
 */
#include "reports/reporttext.h"

#include "core/timetext.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>

namespace {

// Hours 0 and 12 both read 12, and 13 reads 1; the caller adds the half of the day.
int Hour12(int hour) {
    return hour % 12 == 0 ? 12 : hour % 12;
}

QString TwoDigits(int number) {
    return QString::number(number).rightJustified(2, QLatin1Char('0'));
}

// 2.5 gives 2 and 3.5 gives 4, where std::round would give 3 and 4.
double RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return floor + 1;
    if (fraction < 0.5)
        return floor;
    return std::fmod(floor, 2) == 0 ? floor : floor + 1;
}

} // namespace

QString ReportTimeText(const QTime& time, int hourFormat) {
    return FormatTimeOfDay(time, hourFormat);
}

QString ReportShiftText(const QTime& start, const QTime& end, int hourFormat) {
    return ReportTimeText(start, hourFormat) + QStringLiteral(" - ") +
           ReportTimeText(end, hourFormat);
}

QString WeekReportTimeText(const QTime& time, int hourFormat) {
    QString text;
    if (hourFormat == Hours12)
        text = TwoDigits(Hour12(time.hour())) + ':' + TwoDigits(time.minute()) +
               (time.hour() < 12 ? 'A' : 'P');
    else
        text = TwoDigits(time.hour()) + ':' + TwoDigits(time.minute());
    // A blank instead of the zero keeps the length, so times stay aligned in a fixed-width face.
    // Only the first character changes: 00:00 becomes " 0:00".
    if (text.startsWith(QLatin1Char('0')))
        text[0] = QLatin1Char(' ');
    return text;
}

QString HourLabelText(int hour, int hourFormat) {
    if (hourFormat == Hours12)
        return QString::number(Hour12(hour)) +
               (hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
    return QString::number(hour) + QStringLiteral(":00");
}

// Goes by the number shown: hour 13 is wide as 13:00 but not as 1pm, and hour 0 is wide only as
// 12am.
bool HourLabelIsWide(int hour, int hourFormat) {
    return (hourFormat == Hours12 ? Hour12(hour) : hour) >= 10;
}

QString ReportDateText(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

// A base of 12 gives 9 or 10; a base of 10 gives 7.5 in the 12-hour form, which goes to 8.
double WeekTimeFontSize(double base, int hourFormat) {
    return RoundHalfToEven(hourFormat == Hours12 ? base * 3 / 4 : base * 5 / 6);
}

QString ReportCaption(const char* text) {
    return QCoreApplication::translate("Reports", text);
}
