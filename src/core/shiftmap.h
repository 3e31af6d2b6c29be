#pragma once

#include "core/clocktext.h"
#include "core/shiftrecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Quarter-hour map: one byte per hour slot (0..24) and row; bits 8, 4, 2, 1 are the
// quarters h:00, h:15, h:30, h:45. Slot 24 only exists so a midnight end can be addressed.
class ShiftMap {
public:
    static constexpr int HourSlots = HoursPerDay + 1;

    explicit ShiftMap(int rows = 0) { allocate(rows); }
    // Sizes the map to rows 0 .. rows - 1, all zero.
    void allocate(int rows) {
        rows_ = rows;
        cells_.assign(static_cast<size_t>(rows) * HourSlots, 0);
    }
    int rowCount() const { return rows_; }
    uint8_t& cell(int hour, int row) { return cells_[static_cast<size_t>(row) * HourSlots + hour]; }
    uint8_t cell(int hour, int row) const {
        return cells_[static_cast<size_t>(row) * HourSlots + hour];
    }
    // True when the quarter q (0..3) of the hour is worked.
    bool quarter(int hour, int q, int row) const { return cell(hour, row) & (8 >> q); }
    bool rowEquals(int row, const ShiftMap& other, int otherRow) const;
    // One row moved to another index, the rows between shifted by one.
    void moveRow(int from, int to) {
        const auto first = cells_.begin();
        const auto at = [&](int row) { return first + static_cast<ptrdiff_t>(row) * HourSlots; };
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else if (to < from)
            std::rotate(at(to), at(from), at(from + 1));
    }
    // An empty row inserted before row, or one removed; the map grows or shrinks by it.
    void insertRow(int row) {
        cells_.insert(cells_.begin() + static_cast<ptrdiff_t>(row) * HourSlots, HourSlots, 0);
        ++rows_;
    }
    void removeRow(int row) {
        const auto first = cells_.begin() + static_cast<ptrdiff_t>(row) * HourSlots;
        cells_.erase(first, first + HourSlots);
        --rows_;
    }

private:
    std::vector<uint8_t> cells_;
    int rows_ = 0;
};

void ClearShiftMap(ShiftMap& map, int hours, int rows);
void MarkShift(ShiftMap& map, int row, int startHour, int startMinute, int endHour, int endMinute);
void WriteShiftFields(const ShiftMap& map, ShiftRecord& record, int row, int day, int hours);
void LoadTemplateMap(ShiftMap& map, int rows, int shiftsPerDay, const ShiftRecord& record);
// Marks the shifts of one weekday of a record into one row (the reading rule of LoadTemplateMap).
void MarkRecordDay(ShiftMap& map, int row, int day, int shiftsPerDay, const ShiftRecord& record);
int CountShifts(const ShiftMap& map, int row, int hours);
void PaintCell(ShiftMap& map, int cell, int row, int cellsPerHour, bool set);
