#include "core/calendar.h"

#include <QCoreApplication>

namespace {

constexpr int DaysInWeek = 7;
constexpr int Sunday = 1;

// Days of each month in a common year; February gains a day in a leap year.
constexpr int MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Days before the first of each month in a common year; from March on a leap year adds one.
constexpr int DaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

const char* const WeekdayNameTexts[DaysInWeek] = {
    QT_TRANSLATE_NOOP("Weekdays", "Sunday"),   QT_TRANSLATE_NOOP("Weekdays", "Monday"),
    QT_TRANSLATE_NOOP("Weekdays", "Tuesday"),  QT_TRANSLATE_NOOP("Weekdays", "Wednesday"),
    QT_TRANSLATE_NOOP("Weekdays", "Thursday"), QT_TRANSLATE_NOOP("Weekdays", "Friday"),
    QT_TRANSLATE_NOOP("Weekdays", "Saturday")};

constexpr int FirstYearByFours = 1901;
constexpr int LastYearByFours = 2099;

// Every fourth year is a leap year in the years the schedules are kept for. Outside them the
// real calendar decides, so that no impossible date such as 29 February 2100 is formed.
bool isLeapYear(int year) {
    if (year >= FirstYearByFours && year <= LastYearByFours)
        return year % 4 == 0;
    return QDate::isLeapYear(year);
}

int monthLength(int year, int month) {
    if (month == 2 && isLeapYear(year))
        return 29;
    return MonthLengths[month - 1];
}

int dayOfYear(int year, int month, int day) {
    const int leapDay = (month >= 3 && isLeapYear(year)) ? 1 : 0;
    return day + DaysBeforeMonth[month - 1] + leapDay;
}

// The calendar has no year 0: 1 BC is year -1.
int previousYear(int year) {
    return year == 1 ? -1 : year - 1;
}

int nextYear(int year) {
    return year == -1 ? 1 : year + 1;
}

int floorDivide(int numerator, int denominator) {
    const int quotient = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

void stepBackOneMonth(int& year, int& month) {
    if (month == 1) {
        month = 12;
        year = previousYear(year);
    } else {
        --month;
    }
}

} // namespace

int WeekdayNumber(const QDate& date) {
    // QDate counts Monday = 1 ... Sunday = 7.
    return date.dayOfWeek() % DaysInWeek + 1;
}

QDate WeekStartDate(const QDate& date) {
    int year = date.year();
    int month = date.month();
    int day = date.day() - WeekdayNumber(date) + 1;
    if (day <= 0) {
        stepBackOneMonth(year, month);
        day += monthLength(year, month);
    }
    return QDate(year, month, day);
}

QDate AddDays(const QDate& date, int n) {
    int year = date.year();
    int month = date.month();
    int day = date.day() + n;
    if (n >= 0) {
        const int length = monthLength(year, month);
        if (day > length) {
            day -= length;
            if (month == 12) {
                month = 1;
                year = nextYear(year);
            } else {
                ++month;
            }
        }
    } else if (day < 1) {
        stepBackOneMonth(year, month);
        day += monthLength(year, month);
    }
    return QDate(year, month, day);
}

bool IsEvenWeek(const QDate& date) {
    const int year = date.year();
    const int doy = dayOfYear(year, date.month(), date.day());
    const int weekdayOfJanFirst = WeekdayNumber(QDate(year, 1, 1));
    const int firstSunday = weekdayOfJanFirst == Sunday ? 1 : DaysInWeek + 2 - weekdayOfJanFirst;
    const int week = floorDivide(doy - firstSunday, DaysInWeek);
    return week % 2 == 0;
}

QString WeekdayName(int dayIndex) {
    return QCoreApplication::translate("Weekdays", WeekdayNameTexts[dayIndex]);
}

std::array<QString, 7> WeekdayNames() {
    std::array<QString, 7> table;
    for (int day = 0; day < DaysInWeek; ++day)
        table[day] = WeekdayName(day);
    return table;
}
