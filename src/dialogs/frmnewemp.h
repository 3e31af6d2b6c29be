#pragma once

#include "dialogs/dialogsupport.h"

#include <QString>

class QLineEdit;

// Shows frmNewEmp modally with the given caption ("Add Employee" or "Edit Employee") and the
// id and name to fill in; results are read afterwards.
void ShowNewEmp(QWidget* owner, const QString& caption, const QString& id, const QString& name);
bool NewEmpCancelled();
QString NewEmpId();
QString NewEmpName();

// Asks for an employee's id and name. The caller's id and name are filled into the boxes the
// first time the id box receives the focus after opening.
class frmNewEmp : public OkCancelDialog {
    Q_OBJECT
public:
    static constexpr int MaxIdLength = 20;
    static constexpr int MaxNameLength = 50;

    frmNewEmp(QWidget* owner, const QString& id, const QString& name);
    QString id() const;
    QString name() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtUID;
    QLineEdit* txtName;
    QString callerId;
    QString callerName;
    bool firstFocus = false;
};
