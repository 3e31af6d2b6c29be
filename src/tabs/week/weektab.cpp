#include "tabs/week/weektab.h"

#include "core/calendar.h"
#include "core/datetext.h"
#include "data/database.h"
#include "data/schedulestore.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QPushButton>

WeekTab::WeekTab(TabHost& host, QWidget* canvas) : host(host), state(host.State()) {
    mebWeekDate = new MaskedEdit(canvas);
    mebWeekDate->setObjectName("mebWeekDate");
    mebWeekDate->setAccessibleName(tr("Week of"));
    mebWeekDate->setMask("##-##-####");
    PlaceTwips(mebWeekDate, 2475, 405, 1065, 285);
}

void WeekTab::EnterWeekTab() {
    host.SetBar(WeekTabIndex);
    if (state.Loading)
        return;
    if (state.WeekFirstEntry) {
        state.WeekFirstEntry = false;
        state.WeekEditState = Unchanged;
    }
    host.Bar().save->setEnabled(state.WeekEditState == Changed);
    host.Bar().cancel->setEnabled(state.WeekEditState == Changed);
}

void WeekTab::Arrive() {
    const QString reportDate = host.DateTextOf(ReportsTabIndex);
    const QDate printDate = ParseDateText(reportDate);
    if (state.DayDate != NoDate && state.WeekDate != WeekStartDate(state.DayDate))
        CommitDate(host.DateTextOf(DayTabIndex));
    else if (state.DayDate == NoDate && printDate.isValid() &&
             WeekStartDate(printDate) != state.WeekDate)
        CommitDate(reportDate);
    const bool savedElsewhere =
        state.TemplateEditState == Saved || state.DayEditState == Saved || state.WeekReloadPending;
    if (savedElsewhere && state.WeekLoaded == LoadedState)
        ReloadWeek();
}

SaveAnswer WeekTab::SettleEdits(Settling why) {
    const SaveAnswer answer =
        host.AskToSave(state.WeekEditState, tr("Do you want to save the current schedules?"),
                       [this] { return SaveWeekSchedule(); });
    if (answer == SaveAnswer::Discarded && why == Settling::Leaving)
        ReloadWeek();
    return answer;
}

bool WeekTab::SaveWeekSchedule() {
    if (state.WeekDate == NoDate)
        return true;
    QString error;
    if (::SaveWeekSchedule(host.Database(), state.Employees, state.WeekDate, state.WeekTable,
                           state.RowChanged, &error)) {
        state.DayReloadPending = true;
        return true;
    }
    host.ShowSaveError(error);
    return false;
}

void WeekTab::Save() {
    if (SaveWeekSchedule())
        state.WeekEditState = Saved;
}

void WeekTab::Cancel() {
    ClearWeekTable(state.WeekTable, state.EmployeeCount);
    mebWeekDate->clearText();
    state.WeekDate = NoDate;
    state.WeekLoaded = 0;
    state.WeekEditState = Unchanged;
}

void WeekTab::ReloadWeek() {
    if (state.WeekDate == NoDate)
        return;
    state.WeekDate = WeekStartDate(state.WeekDate);
    const std::optional<int> listed = TryRead([this] {
        return LoadWeekSchedule(host.Database(), state.Employees, state.WeekDate, state.WeekTable,
                                state.EmployeeCount, state.RowChanged);
    });
    if (!listed) {
        // Nothing of a week that did not load can be edited; the next entry tries again.
        state.WeekLoaded = 0;
        state.WeekReloadPending = true;
        return;
    }
    state.WeekLoaded = *listed > 0 ? LoadedState : 0;
    state.WeekReloadPending = false;
}

void WeekTab::EmployeesChanged() {
    state.WeekLoaded = LoadedState;
    if (state.WeekDate == NoDate) {
        state.WeekLoaded = 0;
        return;
    }
    const std::optional<int> listed = TryRead([this] {
        return LoadWeekSchedule(host.Database(), state.Employees, WeekStartDate(state.WeekDate),
                                state.WeekTable, state.EmployeeCount, state.RowChanged);
    });
    state.WeekReloadPending = !listed;
    // A list without employees has no week to edit, nor has a week that did not load.
    if (!listed || *listed == 0)
        state.WeekLoaded = 0;
}

void WeekTab::CommitDate(const QString& text) {
    mebWeekDate->setText(text);
}

void WeekTab::TakeDate(const QString& text) {
    mebWeekDate->setText(text);
}

QString WeekTab::DateText() const {
    return mebWeekDate->maskedText();
}
