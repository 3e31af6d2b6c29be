#pragma once

#include "core/shiftmap.h"
#include "core/weektable.h"
#include "data/key.h"
#include "data/records.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Loading and saving of the day and week schedules. An employee's week comes from one
// governing record: the employee's UserSchedule row for the week, else the template of the
// week's parity. Saves and reports resolve it through WeekSources and GoverningRecord, the loads
// by the same rule on what they show; all match a row's Userid ignoring case (as UseridKey)
// whatever collation the file gives the column. Loads throw DatabaseError when the engine fails;
// saves run in one transaction and report the engine's message instead.

// Everything that can govern one week: that week's override rows and all templates, each read
// with one query. A load reads only the fields it shows (a day load one weekday's four).
struct WeekSources {
    QDate weekStart;
    bool evenWeek = false;
    QHash<CaseBlindUserid, WeekRecord> overrides; // by UseridKey
    QHash<qint64, TemplateRecord> templates;
};

// The sources of the week of parityDate, with that date's parity.
WeekSources LoadWeekSources(QSqlDatabase& db, const QDate& parityDate);
// As LoadWeekSources, with the override rows of these employees only: a page of a report
// reads no more than it shows.
WeekSources LoadWeekSources(QSqlDatabase& db, const QDate& parityDate,
                            const QVector<EmployeeRecord>& employees);

// The employee's template for the week's parity: SchTempIdWeek2 in even weeks, SchTempIdWeek1
// in odd ones; nullptr when the field is 0 or names no template.
const TemplateRecord* EmployeeTemplate(const WeekSources& sources, const EmployeeRecord& employee);

// The employee's override row for the week; nullptr when there is none.
const WeekRecord* EmployeeOverride(const WeekSources& sources, const EmployeeRecord& employee);

// The employee's override row for the week, else EmployeeTemplate; nullptr when neither.
const ShiftRecord* GoverningRecord(const WeekSources& sources, const EmployeeRecord& employee);

// Fills dayMap with dayDate of the listed employees, row i = employees[i], and clears
// rowChanged. The arrays grow when more employees are listed than they hold. Reads only the
// day's fields of the templates and of the week's override rows. Returns employees.size().
int LoadDaySchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                    const QDate& dayDate, ShiftMap& dayMap, int employeeCount,
                    QVector<bool>& rowChanged);

// Fills weekTable with the week of weekDate of the listed employees and clears rowChanged.
// Returns employees.size().
int LoadWeekSchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                     const QDate& weekDate, WeekTableRows& weekTable, int employeeCount,
                     QVector<bool>& rowChanged);

// Writes the changed rows of dayMap, row i = employees[i], as the day dayDate. Only those rows
// are read and written. False when the engine failed: nothing is written and error holds the
// engine's message.
bool SaveDaySchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                     const QDate& dayDate, const ShiftMap& dayMap, const QVector<bool>& rowChanged,
                     QString* error);

// Writes the changed rows of weekTable as the week of weekDate; as SaveDaySchedule.
bool SaveWeekSchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                      const QDate& weekDate, const WeekTableRows& weekTable,
                      const QVector<bool>& rowChanged, QString* error);
