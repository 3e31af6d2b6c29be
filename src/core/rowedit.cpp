#include "core/rowedit.h"

#include "core/editstate.h"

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

int EditStateAfterStep(int shiftCount, bool clean) {
    if (shiftCount > 2)
        return ShiftLimitError;
    return clean ? Unchanged : Changed;
}
