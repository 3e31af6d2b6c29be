#pragma once

#include <QString>

class QWidget;

// Shows frmNewEmp modally with the given caption ("Add Employee" or "Edit Employee") and the
// id and name to fill in; results are read afterwards.
void ShowNewEmp(QWidget* owner, const QString& caption, const QString& id, const QString& name);
bool NewEmpCancelled();
QString NewEmpId();
QString NewEmpName();
