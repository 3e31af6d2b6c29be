/*
 * Supplies the hover texts for the Day tab's name list and date box. A hover over a name is turned
 * from a visible row into an index in the state's employee list; nameTip then combines the loaded
 * day map with the week read from the database. It keeps nothing between calls, so each call works
 * from the state of that moment.
 */
#include "tabs/day/daytips.h"

#include "core/calendar.h"
#include "core/plannedhours.h"
#include "tabs/tab.h"
#include "tabs/tabtips.h"
#include "widgets/maskededit.h"
#include "widgets/tooltipsource.h"

#include <QListWidget>
#include <QScrollBar>
#include <optional>

namespace {

QString nameTip(TabHost& host, int employeeIndex) {
    const ScheduleState& state = host.State();
    if (employeeIndex < 0 || employeeIndex >= state.Employees.size())
        return {};
    const EmployeeRecord& employee = state.Employees[employeeIndex];
    // Planned minutes are computed only for a row the map really has; otherwise both totals stay
    // empty and the tip is built without them.
    const bool loaded =
        state.DayLoaded != 0 && state.DayDate != NoDate && employeeIndex < state.DayMap.rowCount();
    const QDate parityDate = state.DayDate == NoDate ? QDate::currentDate() : state.DayDate;
    const std::optional<EmployeeWeekSource> source =
        ReadEmployeeWeek(host.Database(), employee, parityDate);
    std::optional<int> dayMinutes, weekMinutes;
    if (loaded) {
        dayMinutes = PlannedDayMinutes(state.DayMap, employeeIndex);
        // The other days come from the file: the Day tab edits this day only.
        if (source)
            weekMinutes = PlannedWeekMinutes(source->governing, state.DayMap, employeeIndex,
                                             WeekdayNumber(state.DayDate) - 1);
    }
    return EmployeeTipText(employee, dayMinutes, weekMinutes, source);
}

} // namespace

void InstallDayTips(TabHost& host, QListWidget* names, QScrollBar* namesBar, MaskedEdit* date) {
    // The list holds the names shown, from the scroll bar's row on.
    new ToolTipSource(names->viewport(), [&host, names, namesBar](const QPoint& pos) {
        QListWidgetItem* item = names->itemAt(pos);
        // With the bar at 20, the third visible entry has row 2 and stands for employee 22.
        return item ? nameTip(host, namesBar->value() + names->row(item)) : QString();
    });
    new ToolTipSource(date, [date](const QPoint&) { return DateBoxTip(date); });
}
