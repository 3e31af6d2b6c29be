#pragma once

#include "tabs/tab.h"

#include <QObject>

class QWidget;

// The Employees tab. For now it sets the bar; the employee list and its editing are built on
// top of it.
class EmployeesTab : public QObject, public Tab {
    Q_OBJECT
public:
    EmployeesTab(TabHost& host, QWidget* canvas);

    void Enter() override { EnterEmployeesTab(); }

    void EnterEmployeesTab();

private:
    TabHost& host;
};
