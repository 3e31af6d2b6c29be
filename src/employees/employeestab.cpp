/*
 * Sets the form's bar to the Employees tab on entry.
 */
#include "employees/employeestab.h"

#include "app/frmschedule.h"

EmployeesTab::EmployeesTab(frmSchedule& form, QWidget*) : form(form) {}

void EmployeesTab::EnterEmployeesTab()
{
    form.SetBar(EmployeesTabIndex);
}
