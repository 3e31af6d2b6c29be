#pragma once

#include <QString>
#include <QTime>
#include <optional>

// Time texts of the shift fields: masks and display forms by hour format (24 or 12).
inline constexpr int Hours24 = 24;
inline constexpr int Hours12 = 12;
inline const QString TimeMask24 = QStringLiteral("##:##");
inline const QString TimeMask12 = QStringLiteral("##:## ??");
inline const QString TimeFormat24 = QStringLiteral("hh:mm");
inline const QString TimeFormat12 = QStringLiteral("hh:mm AMPM");

QString ShiftFieldMask(int hourFormat);
QString TimeDisplayFormat(int hourFormat);

// Snaps a typed time to the nearest quarter-hour; 23:53 and later become 00:00.
QTime RoundToQuarter(int minute, int hour);
// True when RoundToQuarter carries the time past 23:45 into the next day.
bool SnapsToNextDay(const QTime& time);

// The typed-shift rule: a shift typed as from and to times, snapped to quarters. nullopt when
// either is missing, the end lies before the start (an end of 00:00 is midnight and always
// lies after it), or the start snaps past 23:45 into the next day.
struct QuarterShift {
    QTime start;
    QTime end; // 00:00 for an end at midnight
};
std::optional<QuarterShift> TypedShift(const std::optional<QTime>& from,
                                       const std::optional<QTime>& to);

// "13:30" in 24-hour form, "01:30 PM" in 12-hour form. As an end, 00:00 is midnight and reads
// "00:00" or "12:00 AM".
QString FormatTimeOfDay(const QTime& time, int hourFormat);

// The two fields of a shift: its start and its end.
enum class ShiftFieldKind { From, To };

// Reads a shift field's text as shown (prompt characters included). nullopt when it is not a
// time of day: partly filled, hours above 23 or minutes above 59, and in 12-hour form without
// AM or PM or with hours outside 1..12. A To field in 24-hour form also takes "24:00", as
// 00:00, the end of the day; the 12-hour form writes that end "12:00 AM" only.
std::optional<QTime> ParseTimeField(const QString& text, int hourFormat, ShiftFieldKind kind);

// What a field shows once its text has been taken as a time: the text as typed, except that an
// end typed "24:00" shows as the fields show midnight, "00:00".
QString TakenTimeFieldText(const QString& text, const QTime& time, int hourFormat);
