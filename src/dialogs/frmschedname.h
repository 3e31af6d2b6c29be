#pragma once

#include <QString>

class QWidget;

// Shows frmSchedName ("Schedule Name") modally, centred over owner. Its results outlive the
// window and are read afterwards.
void ShowSchedName(QWidget* owner);
bool SchedNameCancelled();
QString SchedNameText();
