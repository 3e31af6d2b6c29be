#include "app/templatefilter.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "data/records.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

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
    PlanSession& session = *form.session;
    const std::optional<TemplateFilterChoice> choice = session.ChoiceOf(index, text);
    if (!choice || !session.ChooseFilter(*choice)) {
        // Those listed before stay listed, with the choice that lists them.
        restoreChoice();
        form.RefreshCurrentTab();
        return;
    }
    appliedText = text;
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
        TryRead(form.session->ScheduleDb, [&] { return QueryTemplates(form.session->ScheduleDb); });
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

void TemplateFilter::FollowOthersSaves(bool editsHeld) {
    QComboBox* filter = form.cboSchedules;
    if (filter->count() == 0)
        return;
    const std::optional<QVector<TemplateRecord>> templates =
        TryRead(form.session->ScheduleDb, [&] { return QueryTemplates(form.session->ScheduleDb); });
    if (!templates)
        return;
    const int chosen = filter->currentIndex();
    int kept = chosen <= AllItemIndex ? AllItemIndex : -1;
    QStringList names{tr("All")};
    for (const TemplateRecord& record : *templates) {
        // Templates compare by name ignoring case, as a change of case by a rename keeps the
        // template chosen.
        if (kept < 0 && record.name.compare(filter->currentText(), Qt::CaseInsensitive) == 0)
            kept = int(names.size());
        names << record.name;
    }
    if (kept < 0 && editsHeld)
        return;
    if (kept < 0) {
        Clear();
        Fill();
        return;
    }
    const QSignalBlocker blocker(filter);
    filter->clear();
    filter->addItems(names);
    filter->setCurrentIndex(kept);
    if (kept != AllItemIndex)
        appliedText = names.at(kept);
}
