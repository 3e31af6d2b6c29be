#include "schedule/daytab.h"

#include "app/frmschedule.h"
#include "widgets/maskededit.h"

DayTab::DayTab(frmSchedule& form, QWidget* canvas) : form(form)
{
    mebDate = new MaskedEdit(canvas);
    mebDate->setObjectName("mebDate");
    mebDate->setMask("##-##-####");
}

void DayTab::EnterDayTab()
{
    form.SetBar(DayTabIndex);
}

void DayTab::StartUp() {}
void DayTab::ReloadDayGrid() {}
bool DayTab::SaveDaySchedule() { return true; }
bool DayTab::Save() { return true; }
void DayTab::Cancel() {}
void DayTab::CommitDate(const QString&) {}
