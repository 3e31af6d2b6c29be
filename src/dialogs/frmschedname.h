#pragma once

#include "dialogs/dialogsupport.h"

#include <QString>

class QLineEdit;

// Shows frmSchedName ("Schedule Name") modally, centred over owner. Its results outlive the
// window and are read afterwards.
void ShowSchedName(QWidget* owner);
bool SchedNameCancelled();
QString SchedNameText();

// Asks for the name of a new template.
class frmSchedName : public OkCancelDialog {
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 20;

    explicit frmSchedName(QWidget* owner);
    QString name() const;

private:
    QLineEdit* txtName;
};
