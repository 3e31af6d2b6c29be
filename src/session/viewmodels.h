#pragma once

#include "core/datetext.h"
#include "core/editstate.h"
#include "core/shiftmap.h"
#include "core/weektable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class QUndoStack;

// What each view of the plan holds while it is open, with its start values. Rows i of DayMap
// and WeekTable are the session's listed employee i. Each view has its own undo stack, which
// the session owns: the edits not yet saved, one step each.

// The Template tab: the template being edited, its mode and the grid's geometry.
struct TemplateModel {
    ShiftMap TemplateMap{8};
    EditState TemplateEditState = StartEditState;
    ::TemplateMode TemplateMode = ::TemplateMode::None;
    int TemplateQuarterTwips = 180, TemplateRowTwips = 195, TemplateHoursShown = 8,
        TemplateCellsPerHour = 4;
    QString CurrentTemplateName;
    QString NewTemplateName;
    int SavedTemplateIndex = 0;
    QUndoStack* undoStack = nullptr;
};

// The Day Schedule tab: the loaded day of the listed employees and the grid's geometry.
struct DayModel {
    ShiftMap DayMap;
    EditState DayEditState = StartEditState;
    QDate DayDate = NoDate;
    int DayLoaded = 0;
    bool DayFirstEntry = true;
    int DayQuarterTwips = 180, DayRowTwips = 195, DayHoursShown = 8, DayRowsShown = 13,
        DayCellsPerHour = 4;
    int DayListIndex = -1;
    QUndoStack* undoStack = nullptr;
};

// The Week Schedule tab: the loaded week of the listed employees.
struct WeekModel {
    WeekTableRows WeekTable; // rows 0..EmployeeCount
    EditState WeekEditState = StartEditState;
    QDate WeekDate = NoDate;
    int WeekLoaded = 0;
    bool WeekFirstEntry = true;
    QUndoStack* undoStack = nullptr;
};

// True while an edit state holds edits that are not saved.
inline bool HoldsEdits(int editState) {
    return editState == Changed || editState == ShiftLimitError;
}
