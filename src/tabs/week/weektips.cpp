#include "tabs/week/weektips.h"

#include "core/plannedhours.h"
#include "tabs/tab.h"
#include "tabs/tabtips.h"
#include "tabs/week/weekpictures.h"
#include "widgets/maskededit.h"
#include "widgets/tooltipsource.h"

#include <optional>

namespace {

QString nameTip(PlanSession& session, int row, const std::function<WeekRow(int)>& rowAsTyped) {
    if (row < 0 || row >= session.Employees.size())
        return {};
    const EmployeeRecord& employee = session.Employees[row];
    std::optional<int> weekMinutes;
    if (session.week().WeekLoaded != 0 && session.week().WeekDate != NoDate &&
        row < session.week().WeekTable.size())
        weekMinutes = PlannedWeekMinutes(rowAsTyped(row));
    const QDate parityDate =
        session.week().WeekDate == NoDate ? QDate::currentDate() : session.week().WeekDate;
    return EmployeeTipText(employee, std::nullopt, weekMinutes,
                           ReadEmployeeWeek(session.ScheduleDb, employee, parityDate));
}

} // namespace

void InstallWeekTips(PlanSession& session, WeekNamesPicture* names, MaskedEdit* weekDate,
                     std::function<WeekRow(int row)> rowAsTyped) {
    new ToolTipSource(names, [&session, names, rowAsTyped](const QPoint& pos) {
        return nameTip(session, names->rowAt(pos.y()), rowAsTyped);
    });
    new ToolTipSource(weekDate, [weekDate](const QPoint&) { return DateBoxTip(weekDate); });
}
