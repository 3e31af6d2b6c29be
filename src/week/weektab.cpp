/*
 * Holds the week's date box and moves the week between the form's shared state and the database.
 * Loading, saving and cancelling all work on the form's fields, and the week date is the gate:
 * without one, reload and save touch no data. The edit state set here decides on entry whether
 * Save and Cancel are enabled.
 */
#include "week/weektab.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "schedule/calendar.h"
#include "schedule/schedulestore.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QPushButton>

WeekTab::WeekTab(frmSchedule& form, QWidget* canvas) : form(form) {
    mebWeekDate = new MaskedEdit(canvas);
    mebWeekDate->setObjectName("mebWeekDate");
    mebWeekDate->setAccessibleName(tr("Week of"));
    mebWeekDate->setMask("##-##-####");
    PlaceTwips(mebWeekDate, 2475, 405, 1065, 285);
}

void WeekTab::EnterWeekTab() {
    form.SetBar(WeekTabIndex);
    // While the form is loading only the bar is set; the first entry is not used up.
    if (form.Loading)
        return;
    if (form.WeekFirstEntry) {
        form.WeekFirstEntry = false;
        form.WeekEditState = Unchanged;
    }
    form.cmdSave->setEnabled(form.WeekEditState == Changed);
    form.cmdCancel->setEnabled(form.WeekEditState == Changed);
}

bool WeekTab::SaveWeekSchedule() {
    // No week means nothing to write, which counts as success.
    if (form.WeekDate == NoDate)
        return true;
    QString error;
    // The leading :: reaches the free function; the bare name would find this method, which takes
    // no arguments.
    if (::SaveWeekSchedule(form.ScheduleDb, form.EmployeeQuery, form.WeekDate, form.WeekTable,
                           form.RowChanged, &error)) {
        // Set only after a successful write, so a failed save does not ask for a Day reload.
        form.DayReloadPending = true;
        return true;
    }
    form.ShowSaveError(error);
    return false;
}

bool WeekTab::Save() {
    if (!SaveWeekSchedule())
        return false;
    form.WeekEditState = Saved;
    return true;
}

void WeekTab::Cancel() {
    ClearWeekTable(form.WeekTable, form.EmployeeCount);
    mebWeekDate->clearText();
    form.WeekDate = NoDate;
    form.WeekLoaded = 0;
    form.WeekEditState = Unchanged;
}

void WeekTab::ReloadWeek() {
    if (form.WeekDate == NoDate)
        return;
    form.WeekDate = WeekStartDate(form.WeekDate);
    int listed = 0;
    try {
        listed = LoadWeekSchedule(form.ScheduleDb, form.EmployeeQuery, form.WeekDate,
                                  form.WeekTable, form.EmployeeCount, form.RowChanged);
    } catch (const DatabaseError& e) {
        FatalDatabaseError(e.text());
    }
    // With no employees listed the week counts as not loaded, though its date stays.
    form.WeekLoaded = listed > 0 ? LoadedState : 0;
    form.WeekReloadPending = false;
}

void WeekTab::CommitDate(const QString& text) {
    mebWeekDate->setText(text);
}
