#include "tabs/employees/employeestab.h"

EmployeesTab::EmployeesTab(TabHost& host, QWidget*) : host(host) {}

void EmployeesTab::EnterEmployeesTab() {
    host.SetBar(EmployeesTabIndex);
}
