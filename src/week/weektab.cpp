#include "week/weektab.h"

#include "app/frmschedule.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QPushButton>

WeekTab::WeekTab(frmSchedule& form, QWidget* canvas) : form(form)
{
    mebWeekDate = new MaskedEdit(canvas);
    mebWeekDate->setObjectName("mebWeekDate");
    mebWeekDate->setAccessibleName(tr("Week of"));
    mebWeekDate->setMask("##-##-####");
    PlaceTwips(mebWeekDate, 2475, 405, 1065, 285);
}

void WeekTab::EnterWeekTab()
{
    form.SetBar(WeekTabIndex);
    if (form.Loading)
        return;
    if (form.WeekFirstEntry) {
        form.WeekFirstEntry = false;
        form.WeekEditState = Unchanged;
    }
    form.cmdSave->setEnabled(form.WeekEditState == Changed);
    form.cmdCancel->setEnabled(form.WeekEditState == Changed);
}

bool WeekTab::SaveWeekSchedule() { return true; }
bool WeekTab::Save() { return true; }
void WeekTab::Cancel() {}
void WeekTab::ReloadWeek() {}

void WeekTab::CommitDate(const QString& text)
{
    mebWeekDate->setText(text);
}
