#pragma once

#include <QObject>

class frmSchedule;
class QWidget;

// The Employees tab. For now it sets the bar; the employee list and its editing are built on
// top of it.
class EmployeesTab : public QObject {
    Q_OBJECT
public:
    EmployeesTab(frmSchedule& form, QWidget* canvas);

    void EnterEmployeesTab();

private:
    frmSchedule& form;
};
