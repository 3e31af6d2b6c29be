#pragma once

#include "core/weektable.h"

#include <QString>
#include <optional>

// The rules of the week cell editor: what a typed cell text becomes, and how the two
// shifts of a day are put in order and merged. No widget is involved, and no message is shown.

// The editor's mask and its text when nothing is typed.
inline const QString WeekCellMask = QStringLiteral("##:## - ##:##");

// True for an empty editor text: "__:__ - __:__", "  :   -   :  " or no text at all.
bool WeekCellIsEmpty(const QString& text);

// Steps 2 to 8 of CommitWeekCell: the typed text checked and snapped to quarter-hours, an end at
// midnight kept as typed (written "00:00"); nullopt when the input makes no shift (not two
// times, the start not before the end, or a start that rounds into the next day). The only
// place a cell's text is read.
WeekCell ParseWeekCell(const QString& text);

// Puts the two shifts of one day in order and merges them when they overlap or touch, which
// empties second; both are filled. An end at midnight counts as the end of the day in the
// comparisons.
void MergeShifts(WeekCell& first, WeekCell& second);

// The outcome of CommitWeekCell on one row of the week table.
struct WeekCellCommit {
    QString editorText;   // what the editor shows afterwards; empty means blanked
    int otherColumn = -1; // the day's other cell when it was rewritten, else -1
};

// CommitWeekCell on one row: the editor's text for a column 0..13, placed telling whether the
// editor has ever been on a cell. The row's cells are changed in place.
WeekCellCommit CommitWeekCell(WeekRow& row, int column, const QString& editorText,
                              bool placed = true);
// The same for a shift already read from the editor's text.
WeekCellCommit PlaceTypedShift(WeekRow& row, int column, const WeekShift& shift);
