/*
 * Turns a choice in the filter combo into the employee query that the schedule tabs load by. A
 * choice first settles unsaved day and week edits; a failed save puts the combo back and leaves
 * the query as it was. Otherwise the form takes the new query, and the day names, day grid, week
 * table and report are then rebuilt from it in that order.
 */
#include "schedule/templatefilter.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "reports/reportstab.h"
#include "schedule/calendar.h"
#include "schedule/daytab.h"
#include "schedule/schedulestore.h"
#include "week/weektab.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

constexpr int AllItemIndex = 0;

} // namespace

QString EmployeeFilterQuery(QSqlDatabase& db, int index, const QString& templateName) {
    if (index == AllItemIndex)
        return AllEmployeesQuery;
    const std::optional<TemplateRecord> chosen = FindTemplateByName(db, templateName);
    return chosen ? TemplateFilterQuery(chosen->id) : AllEmployeesQuery;
}

TemplateFilter::TemplateFilter(frmSchedule& form, QObject* parent) : QObject(parent), form(form) {}

void TemplateFilter::cboSchedules_Click(int index) {
    // Emptying the combo before a refill selects nothing.
    if (index < 0)
        return;
    bool asked = false;
    // Both tabs are settled before EmployeeQuery changes, because their rows stand for the
    // employees of the old query and a later save would match them to the new list.
    if (!settleDayEdits(asked) || !settleWeekEdits(asked)) {
        restoreChoice();
        form.RefreshCurrentTab();
        return;
    }
    const QString text = form.cboSchedules->itemText(index);
    try {
        form.EmployeeQuery = EmployeeFilterQuery(form.ScheduleDb, index, text);
    } catch (const DatabaseError& e) {
        FatalDatabaseError(e.text());
    }
    appliedText = text;

    DayTab* day = form.dayTab;
    day->lstNames->clear();
    form.DayLoaded = LoadedState;
    day->FillDayNames(0);
    if (form.DayDate == NoDate)
        form.DayLoaded = 0;
    else
        day->ReloadDayGrid();
    reloadWeek();
    form.reportsTab->DrawReport();
    // A question answered changed an edit state, which Save and Cancel must show.
    if (asked)
        form.RefreshCurrentTab();
}

bool TemplateFilter::settleDayEdits(bool& asked) {
    if (form.DayEditState != Changed)
        return true;
    asked = true;
    if (!form.AskYesNo(tr("Do you want to save the current schedules?"))) {
        form.DayEditState = Unchanged;
        // The week save that follows can still fail and keep the old list, so the grid is brought
        // back to the stored day here.
        form.dayTab->ReloadDayGrid();
        return true;
    }
    if (!form.dayTab->SaveDaySchedule())
        return false;
    form.DayEditState = Saved;
    return true;
}

// The week is reloaded for the new list below, so its unsaved edits are settled first.
bool TemplateFilter::settleWeekEdits(bool& asked) {
    if (form.WeekEditState != Changed)
        return true;
    asked = true;
    if (!form.AskYesNo(tr("Do you want to save the current schedules?"))) {
        form.WeekEditState = Unchanged;
        return true;
    }
    if (!form.weekTab->SaveWeekSchedule())
        return false;
    form.WeekEditState = Saved;
    return true;
}

void TemplateFilter::restoreChoice() {
    // The blocked signal keeps this reset from running cboSchedules_Click again and asking a
    // second time.
    const QSignalBlocker blocker(form.cboSchedules);
    const int previous = form.cboSchedules->findText(appliedText);
    // An applied text that the combo no longer holds falls back to item 0.
    form.cboSchedules->setCurrentIndex(previous < 0 ? AllItemIndex : previous);
}

void TemplateFilter::reloadWeek() {
    form.WeekLoaded = LoadedState;
    if (form.WeekDate == NoDate) {
        // Without a date nothing is loaded, so the flag set above is taken back.
        form.WeekLoaded = 0;
        return;
    }
    int listed = 0;
    try {
        listed = LoadWeekSchedule(form.ScheduleDb, form.EmployeeQuery, WeekStartDate(form.WeekDate),
                                  form.WeekTable, form.EmployeeCount, form.RowChanged);
    } catch (const DatabaseError& e) {
        FatalDatabaseError(e.text());
    }
    form.WeekReloadPending = false;
    // A list without employees has no week to edit.
    if (listed == 0)
        form.WeekLoaded = 0;
}
