#pragma once

#include "core/editstate.h"
#include "core/shiftmap.h"

#include <array>
#include <cstdint>

// What an undoable edit of a shift map keeps: the one row it changed, before and after.

// The hour slots of one row of a shift map.
using ShiftRow = std::array<uint8_t, ShiftMap::HourSlots>;

ShiftRow ReadShiftRow(const ShiftMap& map, int row);
void WriteShiftRow(ShiftMap& map, int row, const ShiftRow& cells);

// The edit state of a grid's tab after an undo or redo left a row with shiftCount shifts:
// ShiftLimitError over two shifts, else Unchanged when the tab is back at what was loaded or
// saved (clean), Changed otherwise.
EditState EditStateAfterStep(int shiftCount, bool clean);
