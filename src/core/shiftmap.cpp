/*
 * Turns shift times into quarter-hour bits and back, one map row at a time. MarkRecordDay passes
 * each complete pair of times to MarkShift, and WriteShiftFields reads the bits back as at most
 * two shifts. Marking only adds bits, so a row that is to be loaded afresh has to be cleared
 * first, and shifts that touch or overlap come back as one.
 */
#include "core/shiftmap.h"

bool ShiftMap::rowEquals(int row, const ShiftMap& other, int otherRow) const {
    for (int hour = 0; hour < HourSlots; ++hour)
        if (cell(hour, row) != other.cell(hour, otherRow))
            return false;
    return true;
}

// Rows past the end of the map are skipped, but hours must not exceed HourSlots: a row's bytes run
// straight on into the next row's.
void ClearShiftMap(ShiftMap& map, int hours, int rows) {
    for (int row = 0; row < rows && row < map.rowCount(); ++row)
        for (int hour = 0; hour < hours; ++hour)
            map.cell(hour, row) = 0;
}

void MarkShift(ShiftMap& map, int row, int startHour, int startMinute, int endHour, int endMinute) {
    if (endHour == 0 && endMinute == 0)
        endHour = HoursPerDay;
    const int startQuarter = startMinute / 15;
    const int endQuarter = endMinute / 15;
    // Within one hour the two edge masks below would fill too much: 9:15 to 9:45 would give 7 | 14
    // = 15. The loop sets just 4 | 2 = 6.
    if (startHour == endHour) {
        uint8_t bits = 0;
        for (int q = startQuarter; q < endQuarter; ++q)
            bits |= 8 >> q;
        map.cell(startHour, row) |= bits;
        return;
    }
    // A span ending before it starts is stored data the program never writes: mark nothing.
    if (endHour < startHour)
        return;
    // For 8:15 to 10:30 the first hour gets 8 - 1 = 7 (all but h:00) and the last 16 - 4 = 12
    // (h:00 and h:15). An end on the full hour adds 0, which is why a midnight end leaves slot 24
    // empty.
    map.cell(startHour, row) |= (1 << (4 - startQuarter)) - 1;
    for (int hour = startHour + 1; hour < endHour; ++hour)
        map.cell(hour, row) = 15;
    map.cell(endHour, row) |= 16 - (1 << (4 - endQuarter));
}

void WriteShiftFields(const ShiftMap& map, ShiftRecord& record, int row, int day, int hours) {
    for (int shift = 1; shift <= 2; ++shift) {
        record.in(day, shift).reset();
        record.out(day, shift).reset();
    }
    int shift = 1;
    bool inside = false;
    for (int hour = 0; hour < hours; ++hour) {
        for (int q = 0; q < 4; ++q) {
            const bool set = map.quarter(hour, q, row);
            if (set && !inside) {
                if (shift <= 2)
                    record.in(day, shift) = QTime(hour, 15 * q);
                inside = true;
            }
            if (!inside)
                continue;
            if (set) {
                // Out moves on with each worked quarter, so a run that lasts to the end of the
                // range needs no closing step. The quarter from 23:45 gives 1440 minutes, stored
                // as 00:00.
                const int endMinutes = hour * 60 + 15 * q + 15;
                if (shift <= 2)
                    record.out(day, shift) =
                        QTime((endMinutes / 60) % HoursPerDay, endMinutes % 60);
            } else {
                // Runs after the second still raise the number but are not stored; CountShifts
                // tells how many there are.
                ++shift;
                inside = false;
            }
        }
    }
}

void MarkRecordDay(ShiftMap& map, int row, int day, int shiftsPerDay, const ShiftRecord& record) {
    for (int shift = 1; shift <= shiftsPerDay; ++shift) {
        const auto& in = record.in(day, shift);
        const auto& out = record.out(day, shift);
        if (!in || !out)
            continue;
        const int outHour = (out->hour() == 0 && out->minute() == 0) ? HoursPerDay : out->hour();
        MarkShift(map, row, in->hour(), in->minute(), outHour, out->minute());
    }
}

void LoadTemplateMap(ShiftMap& map, int rows, int shiftsPerDay, const ShiftRecord& record) {
    for (int day = 0; day < rows; ++day)
        MarkRecordDay(map, day, day, shiftsPerDay, record);
}

int CountShifts(const ShiftMap& map, int row, int hours) {
    int count = 0;
    bool previous = false;
    for (int hour = 0; hour < hours; ++hour) {
        for (int q = 0; q < 4; ++q) {
            const bool set = map.quarter(hour, q, row);
            // Only a change from free to worked counts, and previous carries over the hour, so
            // 8:00 to 12:00 is one shift.
            if (set && !previous)
                ++count;
            previous = set;
        }
    }
    return count;
}

// A cell covers a quarter, a half or, for any other cellsPerHour, a whole hour. At two per hour,
// cell 19 is hour 9, k 1, mask 3: 9:30 to 10:00.
void PaintCell(ShiftMap& map, int cell, int row, int cellsPerHour, bool set) {
    const int hour = cell / cellsPerHour;
    const int k = cell - hour * cellsPerHour;
    uint8_t mask = 15;
    if (cellsPerHour == 4)
        mask = 8 >> k;
    else if (cellsPerHour == 2)
        mask = k == 0 ? 12 : 3;
    if (set)
        map.cell(hour, row) |= mask;
    else
        map.cell(hour, row) &= ~mask & 15;
}
