#pragma once

#include "export/resolvedshifts.h"

#include <QByteArray>

// The plan as CSV (RFC 4180): UTF-8 without a byte order mark, fields separated by commas,
// lines ended by CRLF, a field quoted when it holds a comma, a quote or a line break, quotes
// inside it doubled. The header is CsvHeader; then, employee by employee in list order and
// week by week (Sunday to Saturday, cut to the range), one row per shift and one Total row:
//
//   Userid,Name,Date,Start,End,Hours
//   E01,Ann Berg,2026-12-21,09:00,17:30,8.50
//   E01,Ann Berg,2026-12-20,Total,,8.50
//
// Dates are YYYY-MM-DD, times 24-hour HH:MM with an end at midnight as 24:00, hours decimal
// with two places. A Total row has "Total" in Start, an empty End, the first day of its week
// inside the range as Date and the week's hours; every employee gets one for every week, 0.00
// when the employee works none of it.
//
// An absent day is one row in date order among the shift rows, the kind's word in Start, End
// empty and the hours its shifts would have had; those count in no Total row but in the
// week's Absent row of the kind, after the Total row, with "Absent" in Start and the kind's
// word in End. A week has an Absent row only for the kinds that occur in it:
//
//   E01,Ann Berg,2026-12-22,Leave,,8.00
//   E01,Ann Berg,2026-12-20,Absent,Leave,8.00
inline constexpr char CsvHeader[] = "Userid,Name,Date,Start,End,Hours";
inline constexpr char CsvTotalKind[] = "Total";
inline constexpr char CsvAbsentKind[] = "Absent";

QByteArray CsvText(const ResolvedPlan& plan);

// One field as RFC 4180 writes it.
QByteArray CsvField(const QString& text);
