#include "app/templatefilter.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "data/records.h"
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

void TemplateFilter::Fill() {
    QComboBox* filter = form.cboSchedules;
    if (filter->count() > 0)
        return;
    const std::optional<QVector<TemplateRecord>> templates =
        TryRead(form.ScheduleDb, [&] { return QueryTemplates(form.ScheduleDb); });
    if (!templates)
        return;
    {
        // Only the selection of "All" below may run the filter.
        const QSignalBlocker blocker(filter);
        for (const TemplateRecord& record : *templates)
            filter->addItem(record.name);
        filter->insertItem(0, tr("All"));
        filter->setCurrentIndex(-1);
    }
    filter->setCurrentIndex(0);
}

void TemplateFilter::Clear() {
    const QSignalBlocker blocker(form.cboSchedules);
    form.cboSchedules->clear();
}

void TemplateFilter::Add(const QString& name) {
    if (form.cboSchedules->count() > 0)
        form.cboSchedules->addItem(name);
}
