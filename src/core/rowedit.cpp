/*
 * Copies one row of a shift map out and back slot by slot, and picks the edit state that follows.
 */
#include "core/rowedit.h"

ShiftRow ReadShiftRow(const ShiftMap& map, int row) {
    ShiftRow cells{};
    for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
        cells[hour] = map.cell(hour, row);
    return cells;
}

void WriteShiftRow(ShiftMap& map, int row, const ShiftRow& cells) {
    for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
        map.cell(hour, row) = cells[hour];
}

EditState EditStateAfterStep(int shiftCount, bool clean) {
    // Tested first, so three shifts report the error even when clean.
    if (shiftCount > 2)
        return ShiftLimitError;
    return clean ? Unchanged : Changed;
}
