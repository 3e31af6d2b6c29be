#include "app/templatefilter.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "data/schedulestore.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr int AllItemIndex = 0;

} // namespace

TemplateFilter::TemplateFilter(frmSchedule& form, QObject* parent) : QObject(parent), form(form) {}

void TemplateFilter::cboSchedules_Click(int index) {
    // Emptying the combo before a refill selects nothing.
    if (index < 0)
        return;
    // The day and the week are loaded again for the new list below, so their unsaved edits
    // are settled first.
    bool asked = false;
    for (int tab : {DayTabIndex, WeekTabIndex}) {
        const SaveAnswer answer = form.tab(tab)->SettleEdits(Settling::Leaving);
        if (answer == SaveAnswer::SaveFailed) {
            restoreChoice();
            form.RefreshCurrentTab();
            return;
        }
        asked = asked || answer != SaveAnswer::NothingToSave;
    }
    const QString text = form.cboSchedules->itemText(index);
    const std::optional<QString> query =
        TryRead(form.ScheduleDb, [&] { return EmployeeFilterQuery(form.ScheduleDb, index, text); });
    if (!query || !form.ListEmployees(*query)) {
        // Those listed before stay listed, with the choice that lists them.
        restoreChoice();
        form.RefreshCurrentTab();
        return;
    }
    appliedText = text;
    for (int tab = 0; tab < TabCount; ++tab)
        form.tab(tab)->EmployeesChanged();
    // A question answered changed an edit state, which Save and Cancel must show.
    if (asked)
        form.RefreshCurrentTab();
}

void TemplateFilter::restoreChoice() {
    const QSignalBlocker blocker(form.cboSchedules);
    const int previous = form.cboSchedules->findText(appliedText);
    form.cboSchedules->setCurrentIndex(previous < 0 ? AllItemIndex : previous);
}
