// Temporary definitions until the dialogs are built; this file is removed then.
#include "dialogs/frmabout.h"
#include "dialogs/frmkmessage.h"
#include "dialogs/frmnewemp.h"
#include "dialogs/frmschedname.h"

int ShowMessage(const QString&, const QString&, int, QWidget*, int) { return 0; }
void ShowSchedName(QWidget*) {}
bool SchedNameCancelled() { return true; }
QString SchedNameText() { return {}; }
void ShowNewEmp(QWidget*, const QString&, const QString&, const QString&) {}
bool NewEmpCancelled() { return true; }
QString NewEmpId() { return {}; }
QString NewEmpName() { return {}; }
void ShowAbout(QWidget*) {}
