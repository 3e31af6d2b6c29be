#pragma once

#include "core/clocktext.h"
#include "core/shiftmap.h"
#include "core/shiftrecord.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <array>
#include <optional>

// The week table and its cells: one row per listed employee, columns 2 x day + shift - 1 hold
// the shifts of the week. The rows hold times; a cell's text is made when it is shown.

inline constexpr int ShiftsPerDay = 2;
inline constexpr int WeekTableColumns = 15; // 0 .. 13 hold shifts, 14 is spare
inline constexpr int WeekShiftColumns = 14;

// A filled cell: a shift's start and end, to the minute.
struct WeekShift {
    QTime start;
    QTime end; // 00:00 for an end at midnight
    // A midnight end is written "24:00" as a load writes it, or "00:00" as the cell editor
    // writes what was typed; the cell keeps which, so that it shows as it did.
    bool midnightTyped = false;

    bool endsAtMidnight() const { return end == QTime(0, 0); }
    friend bool operator==(const WeekShift& a, const WeekShift& b) {
        return a.start == b.start && a.end == b.end &&
               (!a.endsAtMidnight() || a.midnightTyped == b.midnightTyped);
    }
};
using WeekCell = std::optional<WeekShift>;

// The text of a cell: "HH:MM - HH:MM", an end at midnight written "24:00" as loaded or "00:00"
// as typed; empty for an empty cell.
QString WeekCellText(const WeekCell& cell);

// One row of the week table: the two shifts of each of the seven days.
class WeekRow {
public:
    WeekRow() = default;
    // The shifts 1 .. shiftCount of the record that have a start and an end, to the minute, as
    // a load shows them; a start without an end shows nothing.
    explicit WeekRow(const ShiftRecord& record, int shiftCount = ShiftsPerDay);

    // Column 0 .. 14; the spare column and any column outside the row are empty.
    bool isEmpty(int column) const { return !inRow(column) || cells_[column].start < 0; }
    WeekCell cell(int column) const;
    // The same in minutes of the day, an end at midnight 1440: hours count every row this way.
    struct Minutes {
        int start;
        int end;
    };
    std::optional<Minutes> minutes(int column) const {
        if (isEmpty(column))
            return std::nullopt;
        const Cell& cell = cells_[column];
        return Minutes{cell.start, cell.end == 0 ? MinutesPerDay : cell.end};
    }
    QString text(int column) const { return WeekCellText(cell(column)); }
    // Column 0 .. 13; an empty cell clears it.
    void setCell(int column, const WeekCell& cell);
    void clear(int column) { setCell(column, std::nullopt); }
    void clear() { cells_.fill(Cell{}); }

    friend bool operator==(const WeekRow&, const WeekRow&) = default;

private:
    static bool inRow(int column) { return column >= 0 && column < WeekShiftColumns; }
    // Minutes of the day; an end of 1440 is a midnight written "24:00", one of 0 a typed one.
    struct Cell {
        qint16 start = -1; // -1: empty
        qint16 end = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    std::array<Cell, WeekShiftColumns> cells_{};
};
using WeekTableRows = QVector<WeekRow>;

// Sets the flags of rows 0 .. employeeCount to false.
void ClearRowChanged(QVector<bool>& rowChanged, int employeeCount);

// Empties the shift cells of rows 0 .. employeeCount, adding rows up to there.
void ClearWeekTable(WeekTableRows& weekTable, int employeeCount);

// Marks the shifts of the record's weekday of dayDate into one row of the map.
void LoadDayRow(ShiftMap& map, int row, int shiftCount, const ShiftRecord& record,
                const QDate& dayDate);

// Writes the record's 7 days x shiftCount shifts into one row of the week table; cells of
// shifts the record does not fill are left as they are.
void LoadWeekRow(WeekTableRows& weekTable, int row, int shiftCount, const ShiftRecord& record);
// The record a week table row stands for.
ShiftRecord WeekRowRecord(const WeekRow& row);
