#pragma once

#include "core/shiftmap.h"
#include "core/shiftrecord.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <optional>
#include <vector>

// The week table and its cells: one row per listed employee, columns 2 x day + shift - 1 hold
// the shift texts of the week.

inline constexpr int ShiftsPerDay = 2;
inline constexpr int WeekTableColumns = 15; // 0 .. 13 hold shifts, 14 is spare
inline constexpr int WeekShiftColumns = 14;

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
// WeekCellText made once for each pair of times and shared after: the rows of a week repeat a
// few shifts, so a week load makes few texts and every cell of one shift holds the same one.
class WeekCellTexts {
public:
    // The text stays valid until the next call.
    const QString& text(const QTime& start, const QTime& end);

private:
    // An open-addressing table by start and end minute: a week load asks once per shift.
    struct Entry {
        int key = -1;
        QString text;
    };
    std::vector<Entry> entries_ = std::vector<Entry>(64);
    int used_ = 0;
};

// Writes the record's 7 days x shiftCount shifts into one row of the week table.
void LoadWeekRow(QVector<QStringList>& weekTable, int row, int shiftCount,
                 const ShiftRecord& record);
// The cells of such a row, every column there, the shifts' texts shared through texts.
QStringList WeekRowCells(int shiftCount, const ShiftRecord& record, WeekCellTexts& texts);
// The record a week table row stands for.
ShiftRecord WeekRowRecord(const QStringList& cells);
