#pragma once

#include "core/editstate.h"
#include "core/employee.h"
#include "core/shiftmap.h"
#include "core/weektable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <optional>

// The date meaning "no date" or "no time": 1 January 1900.
inline const QDate NoDate = QDate(1900, 1, 1);

// The variables the main window keeps for all tabs, with their start values, grouped by
// their owner. Each tab reads and changes its own group, and the employees and display groups
// that the window keeps for all; nothing else keeps data beyond one operation.

// Who is listed, which the window reads and the template filter chooses.
struct EmployeesState {
    QString EmployeeQuery;
    // The employees of EmployeeQuery in list order, kept until something changes who is listed;
    // list position i is row i of DayMap, WeekTable and RowChanged.
    QVector<EmployeeRecord> Employees;
    int EmployeeCount = 0;
    int EmployeeRecordCount = 0; // number of UserInfo records at the last count
    // The rows of the Day or Week tab edited since they were loaded.
    QVector<bool> RowChanged;
};

// The Template tab.
struct TemplateState {
    ShiftMap TemplateMap{8};
    EditState TemplateEditState = StartEditState;
    ::TemplateMode TemplateMode = ::TemplateMode::None;
    int TemplateQuarterTwips = 180, TemplateRowTwips = 195, TemplateHoursShown = 8,
        TemplateCellsPerHour = 4;
    QString CurrentTemplateName;
    QString NewTemplateName;
    int SavedTemplateIndex = 0;
};

// The Day Schedule tab.
struct DayState {
    ShiftMap DayMap;
    EditState DayEditState = StartEditState;
    QDate DayDate = NoDate;
    int DayLoaded = 0;
    bool DayFirstEntry = true;
    int DayQuarterTwips = 180, DayRowTwips = 195, DayHoursShown = 8, DayRowsShown = 13,
        DayCellsPerHour = 4;
    int DayListIndex = -1;
};

// The Week Schedule tab.
struct WeekState {
    WeekTableRows WeekTable; // rows 0..EmployeeCount
    EditState WeekEditState = StartEditState;
    QDate WeekDate = NoDate;
    int WeekLoaded = 0;
    bool WeekFirstEntry = true;
};

// The Reports tab.
struct ReportsState {
    bool ReportFirstEntry = true;
    bool Landscape = true;
    double PreviewFontSize = 3;
    // The page of a paged report that the preview shows, from 0.
    int ReportPage = 0;
};

// What the window shows for all tabs: the start-up, the hour format, and the editing of the
// two shift grids, of which one at a time is edited.
struct DisplayState {
    bool Loading = true;
    int HourFormat = 24;
    QString TimeMask = QStringLiteral("##:##");
    // The lstDays selection, or on the Day tab the lstNames one, kept while a tab is locked.
    int SavedDayIndex = 0;

    // Drag state of mouse painting, shared by both grids.
    bool Painting = false;
    bool PaintAdd = true;
    quint32 PaintColour = 0; // the colour being painted, as a QRgb value
    int DragRow = 0;
    int DragAnchor = 0;
    int DragEnd = 0;
    int MapAnchor = 0;
    int MapExtent = 0;
    int InvalidRow = 0;

    // Stored values of the shift time fields; NoDate-like empties are nullopt.
    std::optional<QTime> TimeFrom1, TimeTo1, TimeFrom2, TimeTo2;
};

// The groups keep their variables' names, so every variable is reached as state.Name.
struct ScheduleState : EmployeesState,
                       TemplateState,
                       DayState,
                       WeekState,
                       ReportsState,
                       DisplayState {};
