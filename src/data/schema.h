#pragma once

#include <QString>
#include <QStringList>

// Names of the three tables and of the queries the program runs on them.
inline const QString UserInfoTable = QStringLiteral("UserInfo");
inline const QString ScheduleTemplateTable = QStringLiteral("ScheduleTemplate");
inline const QString UserScheduleTable = QStringLiteral("UserSchedule");
// The absences: one row per employee and day (Userid, AbsenceDate as StartDate is stored, Kind
// as the kind's code). A database made before it has none, and reads as one without absences;
// the table is added by the first save of an absence.
inline const QString AbsenceTable = QStringLiteral("Absence");

inline const QString AllTemplatesByNameQuery = QStringLiteral(
    "Select * from ScheduleTemplate Order by TempName COLLATE PersonName, SchedTempId");
// Employees are ordered by name with the row id as tie-break, so that list position i is
// always record i; every employee query ends with this order.
inline const QString EmployeeOrder = QStringLiteral(" Order by Name COLLATE PersonName, rowid");
inline const QString AllEmployeesQuery = QStringLiteral("Select * from UserInfo") + EmployeeOrder;

// Fills a two-by-seven table of field stems: [0] In, [1] Out; second index 0 = Sunday.
void DayFieldNames(QString names[2][7]);

// "SunIn1" ... "SatOut2": inOut 0 = In, 1 = Out; day 0 = Sunday; shift 1 or 2.
QString ShiftFieldName(int inOut, int day, int shift);

// The 28 shift-time field names in storage order (SunIn1, SunOut1, SunIn2, SunOut2, MonIn1 ...).
const QStringList& ShiftFieldNames();

// Every field a table must have, in declaration order.
QStringList TableFields(const QString& table);
