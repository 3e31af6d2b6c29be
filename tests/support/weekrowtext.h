#pragma once

#include "core/weektable.h"

#include <QString>
#include <QStringList>

// Week table rows written and read as the texts the grid shows, for tests that state cells as
// texts: "HH:MM - HH:MM", a midnight end "24:00" as a load writes it or "00:00" as the editor
// does. Only the first and last five characters are read.

// The cell a text shows; nullopt for any other text.
WeekCell WeekCellOfText(const QString& text);
void SetCellText(WeekRow& row, int column, const QString& text);
// The row whose cells 0 .. texts.size() - 1 show texts.
WeekRow WeekRowOfTexts(const QStringList& texts);
// The texts of all columns of a row, the spare one included.
QStringList WeekRowTexts(const WeekRow& row);
