#pragma once

#include "core/editstate.h"
#include "core/employee.h"
#include "core/shiftmap.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <optional>

// The date meaning "no date" or "no time": 1 January 1900.
inline const QDate NoDate = QDate(1900, 1, 1);

// The variables the main window keeps for all tabs, with their start values. The tabs read
// and change them; nothing else keeps data beyond one operation.
struct ScheduleState {
    QString EmployeeQuery;
    // The employees of EmployeeQuery in list order, kept until something changes who is listed;
    // list position i is row i of DayMap, WeekTable and RowChanged.
    QVector<EmployeeRecord> Employees;
    int EmployeeCount = 0;
    int EmployeeRecordCount = 0; // number of UserInfo records at the last count
    ShiftMap DayMap;
    QVector<bool> RowChanged;
    QVector<QStringList> WeekTable; // rows 0..EmployeeCount, columns 0..14
    ShiftMap TemplateMap{8};
    EditState TemplateEditState = StartEditState;
    EditState DayEditState = StartEditState;
    EditState WeekEditState = StartEditState;
    ::TemplateMode TemplateMode = ::TemplateMode::None;
    QDate DayDate = NoDate;
    QDate WeekDate = NoDate;
    int DayLoaded = 0;
    int WeekLoaded = 0;
    bool Loading = true;
    bool DayFirstEntry = true;
    bool WeekFirstEntry = true;
    bool ReportFirstEntry = true;
    bool Landscape = true;
    int HourFormat = 24;
    QString TimeMask = QStringLiteral("##:##");
    double PreviewFontSize = 3;
    // The page of a paged report that the preview shows, from 0.
    int ReportPage = 0;
    int DayQuarterTwips = 180, DayRowTwips = 195, DayHoursShown = 8, DayRowsShown = 13,
        DayCellsPerHour = 4;
    int TemplateQuarterTwips = 180, TemplateRowTwips = 195, TemplateHoursShown = 8,
        TemplateCellsPerHour = 4;

    // Template tab
    QString CurrentTemplateName;
    QString NewTemplateName;
    // The lstDays selection, or on the Day tab the lstNames one, kept while a tab is locked.
    int SavedDayIndex = 0;
    int SavedTemplateIndex = 0;
    // Day tab
    int DayListIndex = -1;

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
