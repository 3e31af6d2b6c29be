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

QString nameTip(PlanSession& session, int employeeIndex) {
    if (employeeIndex < 0 || employeeIndex >= session.Employees.size())
        return {};
    const EmployeeRecord& employee = session.Employees[employeeIndex];
    const bool loaded = session.day().DayLoaded != 0 && session.day().DayDate != NoDate &&
                        employeeIndex < session.day().DayMap.rowCount();
    const QDate parityDate =
        session.day().DayDate == NoDate ? QDate::currentDate() : session.day().DayDate;
    const std::optional<EmployeeWeekSource> source =
        ReadEmployeeWeek(session.ScheduleDb, employee, parityDate);
    std::optional<int> dayMinutes, weekMinutes;
    if (loaded) {
        dayMinutes = PlannedDayMinutes(session.day().DayMap, employeeIndex);
        // The other days come from the file: the Day tab edits this day only.
        if (source)
            weekMinutes = PlannedWeekMinutes(source->governing, session.day().DayMap, employeeIndex,
                                             WeekdayNumber(session.day().DayDate) - 1);
    }
    return EmployeeTipText(employee, dayMinutes, weekMinutes, source);
}

} // namespace

void InstallDayTips(PlanSession& session, QListWidget* names, QScrollBar* namesBar,
                    MaskedEdit* date) {
    // The list holds the names shown, from the scroll bar's row on.
    new ToolTipSource(names->viewport(), [&session, names, namesBar](const QPoint& pos) {
        QListWidgetItem* item = names->itemAt(pos);
        return item ? nameTip(session, namesBar->value() + names->row(item)) : QString();
    });
    new ToolTipSource(date, [date](const QPoint&) { return DateBoxTip(date); });
}
