#pragma once

#include <QAnyStringView>
#include <QTime>

// The hours of a day: the columns of a grid, the slots of a shift map, and the hour an end at
// midnight is written with ("24:00").
inline constexpr int HoursPerDay = 24;
inline constexpr int MinutesPerDay = HoursPerDay * 60;

// What ParseClockText accepts besides "HH:MM".
enum ClockTextOption {
    ClockSeconds = 1,     // "HH:MM:SS" too; the seconds (00..59) are dropped
    ClockMidnightEnd = 2, // "24:00", read as 00:00, the end of the day
};

// Reads a clock text of two-digit hours and minutes in ASCII digits, "07:30", in any string
// type (stored bytes are read without a copy). An invalid QTime for any other text or for a
// time outside 00:00 .. 23:59; a plain QTime rather than an optional, as loads read thousands.
QTime ParseClockText(QAnyStringView text, int options = 0);
