#pragma once

#include "export/resolvedshifts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The plan as iCalendar (RFC 5545), written by libical: one VEVENT per shift with DTSTART and
// DTEND as floating local times (no time zone: a shift is at 09:00 wherever the shop is, and a
// calendar shows it at 09:00 in its own zone), an end at midnight as 00:00 of the next day,
// SUMMARY "Name — Shift n", a DTSTAMP of the export and ShiftUid as UID, so that importing a
// new export of the same days replaces the entries instead of adding them again.
//
// With AbsenceEvents::Included an absent day is an all-day event as well (DTSTART and DTEND
// dates, "Name — Leave", AbsenceUid); by default a calendar shows none, since the staff's
// calendars often must not tell who is sick.
enum class AbsenceEvents { LeftOut, Included };
QByteArray IcsText(const ResolvedPlan& plan,
                   const QDateTime& stamp = QDateTime::currentDateTimeUtc(),
                   AbsenceEvents absences = AbsenceEvents::LeftOut);

// The same for every employee and date and shift number, whatever else changes.
QString ShiftUid(const QString& userid, const QDate& date, int shift);

// As ShiftUid with "absence" for the shift number: the same whatever the kind, so that an
// absence whose kind changed replaces its event.
QString AbsenceUid(const QString& userid, const QDate& date);

// "Ann Berg — Shift 1".
QString ShiftSummary(const QString& name, int shift);
// "Ann Berg — Leave".
QString AbsenceSummary(const QString& name, AbsenceKind kind);

// The employee's part of a plan, for one file per employee.
ResolvedPlan EmployeePlan(const ResolvedPlan& plan, int employee);
