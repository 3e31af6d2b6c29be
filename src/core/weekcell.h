#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The rules of the week cell editor: what a typed cell text becomes, and how the two
// shifts of a day are put in order and merged. No widget is involved, and no message is shown.

// The editor's mask and its text when nothing is typed.
inline const QString WeekCellMask = QStringLiteral("##:## - ##:##");

// True for an empty editor text: "__:__ - __:__", "  :   -   :  " or no text at all.
bool WeekCellIsEmpty(const QString& text);

// Steps 2 to 8 of CommitWeekCell: the typed text checked and snapped to quarter-hours, as
// "HH:MM - HH:MM" with an end at midnight written "00:00"; nullopt when the input makes no
// shift (not two times, the start not before the end, or a start that rounds into the next day).
std::optional<QString> NormaliseWeekCell(const QString& text);

// Puts the two shifts of one day in order and merges them when they overlap or touch; both are
// non-empty "HH:MM - HH:MM" texts. An end at midnight ("24:00" or "00:00") counts as the end of
// the day in the comparisons.
void MergeShiftTexts(QString& first, QString& second);

// The outcome of CommitWeekCell on one row of the week table.
struct WeekCellCommit {
    QString editorText;   // what the editor shows afterwards; empty means blanked
    int otherColumn = -1; // the day's other cell when it was rewritten, else -1
};

// CommitWeekCell on the cells of one row: the editor's text for a column 0..13, placed telling
// whether the editor has ever been on a cell. The row's cells are changed in place.
WeekCellCommit CommitWeekCell(QStringList& cells, int column, const QString& editorText,
                              bool placed = true);
