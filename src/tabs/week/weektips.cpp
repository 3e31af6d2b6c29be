#include "tabs/week/weektips.h"

#include "core/plannedhours.h"
#include "tabs/tab.h"
#include "tabs/tabtips.h"
#include "tabs/week/weekpictures.h"
#include "widgets/maskededit.h"
#include "widgets/tooltipsource.h"

#include <optional>

namespace {

QString nameTip(TabHost& host, int row, const std::function<WeekRow(int)>& rowAsTyped) {
    const ScheduleState& state = host.State();
    if (row < 0 || row >= state.Employees.size())
        return {};
    const EmployeeRecord& employee = state.Employees[row];
    std::optional<int> weekMinutes;
    if (state.WeekLoaded != 0 && state.WeekDate != NoDate && row < state.WeekTable.size())
        weekMinutes = PlannedWeekMinutes(rowAsTyped(row));
    const QDate parityDate = state.WeekDate == NoDate ? QDate::currentDate() : state.WeekDate;
    return EmployeeTipText(employee, std::nullopt, weekMinutes,
                           ReadEmployeeWeek(host.Database(), employee, parityDate));
}

} // namespace

void InstallWeekTips(TabHost& host, WeekNamesPicture* names, MaskedEdit* weekDate,
                     std::function<WeekRow(int row)> rowAsTyped) {
    new ToolTipSource(names, [&host, names, rowAsTyped](const QPoint& pos) {
        return nameTip(host, names->rowAt(pos.y()), rowAsTyped);
    });
    new ToolTipSource(weekDate, [weekDate](const QPoint&) { return DateBoxTip(weekDate); });
}
