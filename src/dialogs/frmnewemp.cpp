/*
 * Runs a modal dialog that asks for an employee's id and name, and keeps the answer in file-level
 * variables so callers can read it once the dialog is gone. ShowNewEmp seeds those variables, runs
 * the dialog and copies the boxes back only on OK. The dialog does not fill its boxes while it is
 * built: showEvent arms a flag, and the event filter on the id box spends it on the first focus.
 */
#include "dialogs/frmnewemp.h"

#include "widgets/twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Set by the caller before showing and read after closing; they survive the dialog.
bool newEmpCancelled = false;
QString newEmpId;
QString newEmpName;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAccessibleName(caption);
    label->setBuddy(buddy);
    return label;
}

// The length limit also holds for text set by code: a 25-character id filled into a box limited to
// 20 keeps its first 20.
QLineEdit* MakeBox(QWidget* parent, const char* name, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

// The boxes are made in the initializer list because the labels in the body need them as buddies.
frmNewEmp::frmNewEmp(QWidget* owner, const QString& id, const QString& name)
    : OkCancelDialog(owner, QRect(390, 2100, 1095, 435), QRect(2220, 2100, 1095, 435)),
      txtUID(MakeBox(this, "txtUID", MaxIdLength)),
      txtName(MakeBox(this, "txtName", MaxNameLength)), callerId(id), callerName(name) {
    setObjectName("frmNewEmp");
    setWindowTitle(tr("Add Employee"));
    setFixedSize(Px(3780), Px(2730));

    PlaceTwips(MakeLabel(this, "Label1", tr("Employee Id"), txtUID), 180, 210, 1125, 225);
    PlaceTwips(txtUID, 180, 540, 1275, 345);
    txtUID->setAccessibleName(tr("Employee Id"));
    PlaceTwips(MakeLabel(this, "Label2", tr("Employee Name"), txtName), 210, 1020, 1335, 225);
    PlaceTwips(txtName, 210, 1320, 3465, 345);
    txtName->setAccessibleName(tr("Employee Name"));

    // Each call places its second widget after its first, so the chain must be built from front to
    // back.
    setTabOrder(txtUID, txtName);
    setTabOrder(txtName, okButton());
    setTabOrder(okButton(), cancelButton());
    txtUID->installEventFilter(this);
    txtUID->setFocus();
}

QString frmNewEmp::id() const {
    return txtUID->text();
}

QString frmNewEmp::name() const {
    return txtName->text();
}

void frmNewEmp::showEvent(QShowEvent* event) {
    // Armed before the base class handles the event, so that a focus change during showing already
    // finds it set.
    firstFocus = true;
    OkCancelDialog::showEvent(event);
}

bool frmNewEmp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtUID && event->type() == QEvent::FocusIn && firstFocus) {
        // Cleared so that coming back to the id box later does not overwrite what the user has
        // typed.
        firstFocus = false;
        txtUID->setText(callerId);
        txtName->setText(callerName);
    }
    // The event is passed on, so the box still takes the focus as usual.
    return OkCancelDialog::eventFilter(watched, event);
}

void ShowNewEmp(QWidget* owner, const QString& caption, const QString& id, const QString& name) {
    newEmpId = id;
    newEmpName = name;
    frmNewEmp dialog(owner, id, name);
    dialog.setWindowTitle(caption);
    dialog.exec();
    switch (dialog.outcome()) {
    case OkCancelDialog::Outcome::Ok:
        newEmpCancelled = false;
        newEmpId = dialog.id();
        newEmpName = dialog.name();
        break;
    case OkCancelDialog::Outcome::Cancelled:
        newEmpCancelled = true;
        break;
    // Nothing is stored here: id and name stay as the caller passed them, and the flag keeps its
    // earlier value.
    case OkCancelDialog::Outcome::Closed:
        break;
    }
}

bool NewEmpCancelled() {
    return newEmpCancelled;
}

QString NewEmpId() {
    return newEmpId;
}

QString NewEmpName() {
    return newEmpName;
}
