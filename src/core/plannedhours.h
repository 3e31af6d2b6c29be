#pragma once

#include "core/clocktext.h"
#include "core/shiftmap.h"
#include "core/shiftrecord.h"
#include "core/weektable.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// Planned working time of an employee, in minutes, from the record that governs the week (the
// caller resolves the override row or template) or from the unsaved rows the tabs hold: a week
// table row (Week tab) or a day map row (Day tab). Weeks run Sunday to Saturday; an end of
// 00:00 is midnight at the end of the day. Where a day's two shifts overlap, the time is
// counted once.

inline constexpr int MinutesPerHour = 60;

// Minutes of one shift; 0 when the end lies before the start. 00:00 to 00:00 is the whole day.
int ShiftMinutes(const QTime& in, const QTime& out);

// The minutes of a day of two shifts (a shift without a start is none), each minute counted
// once where they overlap. Every count of hours, on the screens and in the exports, ends here.
int PlannedDayMinutes(const std::optional<QTime>& in1, const QTime& out1,
                      const std::optional<QTime>& in2, const QTime& out2);

// One weekday (day index 0 = Sunday ... 6 = Saturday) and the whole week of a record. An Out
// left empty reads as midnight, as the week table and the reports read it.
int PlannedDayMinutes(const ShiftRecord& record, int day);
int PlannedWeekMinutes(const ShiftRecord& record);

// The same from a week table row; an empty cell counts nothing.
int PlannedDayMinutes(const WeekRow& weekRow, int day);
int PlannedWeekMinutes(const WeekRow& weekRow);

// The worked quarters of a day map row.
int PlannedDayMinutes(const ShiftMap& dayMap, int row);
// The record's week with one day taken from a day map row instead, as the Day tab holds its day.
int PlannedWeekMinutes(const ShiftRecord& record, const ShiftMap& dayMap, int row, int day);

// What of a day's stored shifts the grids cannot show as they are stored: data written by
// other tools. Flags of ShiftFault.
enum ShiftFault {
    ShiftEndsBeforeStart = 1, // counts nothing and is left out of exports
    ShiftWithoutEnd = 2,      // read as ending at midnight
    TimeOffQuarter = 4,       // counted to the minute
    ShiftsOverlap = 8,        // the overlap counted once
};
int DayShiftFaults(const ShiftRecord& record, int day);
// "the two shifts overlap; their common time is counted once; a time is not on a quarter
// hour": each fault of faults in words.
QString ShiftFaultText(int faults);

// "37:30 h": whole hours, then the minutes in two digits.
QString FormatPlannedHours(int minutes);

// "Week of 12-20-2026 — even week: Second Week Template": the week's Sunday and the parity of
// parityDate with the template slot it selects. The week of a date is named by its Sunday, as
// the override rows are; the parity is the date's own, so around the new year a Day tab date
// can read otherwise than its week's Sunday.
QString WeekParityText(const QDate& parityDate);

// "First Week Template: Early · Second Week Template: Late"; an empty name (no template set, or
// the id names none) reads "(none)".
QString TemplateNamesText(const QString& firstWeekName, const QString& secondWeekName);
