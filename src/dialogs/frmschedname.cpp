/*
 * Asks for a schedule name in a modal dialog and keeps the result in file-level variables that
 * outlast it. ShowSchedName builds a new dialog each time, so the box starts empty, and then sorts
 * the outcome: OK stores the name and clears the cancelled flag, Cancel only sets the flag.
 * Callers read both through the two accessors afterwards.
 */
#include "dialogs/frmschedname.h"

#include "widgets/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Results of the last use; they survive the dialog.
bool schedNameCancelled = false;
QString schedNameText;

} // namespace

frmSchedName::frmSchedName(QWidget* owner)
    : OkCancelDialog(owner, QRect(600, 1380, 1200, 465), QRect(2200, 1380, 1200, 465)),
      txtName(new QLineEdit(this)) {
    setObjectName("frmSchedName");
    setWindowTitle(tr("Schedule Name"));
    setFixedSize(Px(3885), Px(2205));

    auto* lblLabel = new QLabel(tr("Please enter a name for the schedule:"), this);
    lblLabel->setObjectName("lblLabel");
    lblLabel->setAccessibleName(lblLabel->text());
    lblLabel->setBuddy(txtName);
    PlaceTwips(lblLabel, 600, 390, 2800, 315);

    txtName->setObjectName("txtName");
    txtName->setAccessibleName(tr("Schedule name"));
    txtName->setMaxLength(MaxNameLength);
    PlaceTwips(txtName, 600, 810, 2800, 345);

    // Tab runs from the name to OK to Cancel; each call builds on the one before it.
    setTabOrder(txtName, okButton());
    setTabOrder(okButton(), cancelButton());
    txtName->setFocus();
}

QString frmSchedName::name() const {
    return txtName->text();
}

void ShowSchedName(QWidget* owner) {
    frmSchedName dialog(owner);
    dialog.exec();
    switch (dialog.outcome()) {
    case OkCancelDialog::Outcome::Ok:
        schedNameCancelled = false;
        schedNameText = dialog.name();
        break;
    case OkCancelDialog::Outcome::Cancelled:
        schedNameCancelled = true;
        break;
    // Neither variable changes here, so both still hold what an earlier use left.
    case OkCancelDialog::Outcome::Closed:
        break;
    }
}

bool SchedNameCancelled() {
    return schedNameCancelled;
}

QString SchedNameText() {
    return schedNameText;
}
