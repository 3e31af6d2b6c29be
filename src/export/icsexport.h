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
QByteArray IcsText(const ResolvedPlan& plan,
                   const QDateTime& stamp = QDateTime::currentDateTimeUtc());

// The same for every employee and date and shift number, whatever else changes.
QString ShiftUid(const QString& userid, const QDate& date, int shift);

// "Ann Berg — Shift 1".
QString ShiftSummary(const QString& name, int shift);

// The employee's part of a plan, for one file per employee.
ResolvedPlan EmployeePlan(const ResolvedPlan& plan, int employee);
