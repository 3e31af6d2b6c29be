#pragma once

#include "dialogs/dialogsupport.h"

#include <QString>

class QCheckBox;
class QLineEdit;

// What the password dialog tells and offers.
struct PasswordRequest {
    QString login;
    QString server;
    QString reason; // the server's text after a refused password; empty at first
    bool keyringAvailable = false;
    bool remember = false; // the offer to remember it, ticked at first
};

// Asks for the password of a login on a server; the password is typed hidden.
class frmPassword : public OkCancelDialog {
    Q_OBJECT
public:
    frmPassword(const PasswordRequest& request, QWidget* owner);
    QString password() const;
    // Whether the user asked that the keyring remember the password.
    bool remember() const;

private:
    QLineEdit* txtPassword;
    QCheckBox* chkRemember;
};
