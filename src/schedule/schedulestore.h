#pragma once

#include "data/records.h"
#include "shiftgrid/shiftmap.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Loading and saving of the day and week schedules. An employee's week comes from one
// governing record: the employee's UserSchedule row for the week, else the template of the
// week's parity. Loads throw DatabaseError when the engine fails; saves run in one
// transaction and report the engine's message instead.

inline constexpr int ShiftsPerDay = 2;
inline constexpr int WeekTableColumns = 15; // 0 .. 13 hold shifts, 14 is spare
inline constexpr int WeekShiftColumns = 14;

// Everything that can govern one week: that week's override rows and all templates, each read
// with one query.
struct WeekSources {
    QDate weekStart;
    bool evenWeek = false;
    QHash<QString, WeekRecord> overrides; // by UseridKey
    QHash<qint64, TemplateRecord> templates;
};

// The key the Userid column compares by (COLLATE NOCASE folds ASCII letters only).
QString UseridKey(const QString& userid);

// The sources of the week of parityDate, with that date's parity.
WeekSources LoadWeekSources(QSqlDatabase& db, const QDate& parityDate);

// The employee's template for the week's parity: SchTempIdWeek2 in even weeks, SchTempIdWeek1
// in odd ones; nullptr when the field is 0 or names no template.
const TemplateRecord* EmployeeTemplate(const WeekSources& sources, const EmployeeRecord& employee);

// The employee's override row for the week, else EmployeeTemplate; nullptr when neither.
const ShiftRecord* GoverningRecord(const WeekSources& sources, const EmployeeRecord& employee);

// The query listing the employees that use a template as odd-week or even-week template.
QString TemplateFilterQuery(qint64 templateId);

// Sets the flags of rows 0 .. employeeCount to false.
void ClearRowChanged(QVector<bool>& rowChanged, int employeeCount);

// Empties the shift cells of rows 0 .. employeeCount, giving every row all its columns.
void ClearWeekTable(QVector<QStringList>& weekTable, int employeeCount);

// Week table cells: "HH:MM - HH:MM", an end at midnight written "24:00".
QString WeekCellText(const QTime& start, const QTime& end);
struct ShiftTimes {
    QTime in;
    QTime out; // 00:00 for an end at midnight
};
// The times of a cell; nullopt for an empty cell or one that holds no two times.
std::optional<ShiftTimes> WeekCellTimes(const QString& cell);

// Marks the shifts of the record's weekday of dayDate into one row of the map.
void LoadDayRow(ShiftMap& map, int row, int shiftCount, const ShiftRecord& record,
                const QDate& dayDate);
// Writes the record's 7 days x shiftCount shifts into one row of the week table.
void LoadWeekRow(QVector<QStringList>& weekTable, int row, int shiftCount,
                 const ShiftRecord& record);
// The record a week table row stands for.
ShiftRecord WeekRowRecord(const QStringList& cells);

// Fills dayMap with dayDate of the employees of employeeQuery, row i = employee i, and clears
// rowChanged. The arrays grow when the query lists more employees than they hold. Returns the
// number of employees listed.
int LoadDaySchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& dayDate,
                    ShiftMap& dayMap, int employeeCount, QVector<bool>& rowChanged);

// Fills weekTable with the week of weekDate of the employees of employeeQuery and clears
// rowChanged. Returns the number of employees listed.
int LoadWeekSchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& weekDate,
                     QVector<QStringList>& weekTable, int employeeCount, QVector<bool>& rowChanged);

// Writes the changed rows of dayMap as the day dayDate. False when the engine failed: nothing
// is written and error holds the engine's message.
bool SaveDaySchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& dayDate,
                     const ShiftMap& dayMap, const QVector<bool>& rowChanged, QString* error);

// Writes the changed rows of weekTable as the week of weekDate; as SaveDaySchedule.
bool SaveWeekSchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& weekDate,
                      const QVector<QStringList>& weekTable, const QVector<bool>& rowChanged,
                      QString* error);
