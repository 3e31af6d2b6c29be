#pragma once

#include <QDate>
#include <QString>
#include <array>

// Week arithmetic of the schedules. Weeks run Sunday to Saturday; weekday numbers are
// Sunday = 1 ... Saturday = 7.

// Sunday = 1 ... Saturday = 7.
int WeekdayNumber(const QDate& date);
// "Sunday" ... "Saturday", translated, by day index (0 = Sunday).
QString WeekdayName(int dayIndex);
// The seven names, index 0 = Sunday; a date of weekday number w is entry w - 1.
std::array<QString, 7> WeekdayNames();

// The dates a date box "##-##-####" can show: 01-01-0001 to 12-31-9999.
inline const QDate FirstDateBoxDate = QDate(1, 1, 1);
inline const QDate LastDateBoxDate = QDate(9999, 12, 31);
inline bool InDateBoxRange(const QDate& date) {
    return date.isValid() && date >= FirstDateBoxDate && date <= LastDateBoxDate;
}

// The Sunday on or before the date; a Sunday maps to itself.
QDate WeekStartDate(const QDate& date);

// The date n days later (earlier for negative n). The result must lie in the date's month or
// the month before or after it, which always holds for -28 <= n <= 28.
QDate AddDays(const QDate& date, int n);

// True in an even week of the date's year: week 0 begins on the year's first Sunday, the days
// before it are week -1. Even weeks use an employee's second template, odd weeks the first.
bool IsEvenWeek(const QDate& date);
