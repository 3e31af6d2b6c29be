#include "shiftgrid/templatetab.h"

#include "app/frmschedule.h"

#include <QListWidget>

TemplateTab::TemplateTab(frmSchedule& form, QWidget* canvas) : form(form)
{
    lstSchedules = new QListWidget(canvas);
    lstSchedules->setObjectName("lstSchedules");
}

void TemplateTab::StartUp() {}

void TemplateTab::EnterTemplateTab()
{
    form.SetBar(TemplateTabIndex);
}

void TemplateTab::ResetTemplateGrid() {}
void TemplateTab::FillTemplateList(QListWidget*) {}
void TemplateTab::FillTemplateFilter() {}
bool TemplateTab::SaveTemplate(ShiftMap&, int, int) { return true; }
bool TemplateTab::Save() { return true; }
void TemplateTab::Cancel() {}
