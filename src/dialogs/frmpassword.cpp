#include "dialogs/frmpassword.h"

#include "widgets/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPassword::frmPassword(const PasswordRequest& request, QWidget* owner)
    : OkCancelDialog(owner, QRect(2460, 2880, 1200, 465), QRect(3900, 2880, 1200, 465)),
      txtPassword(new QLineEdit(this)), chkRemember(new QCheckBox(this)) {
    setObjectName("frmPassword");
    setWindowTitle(tr("Password"));
    setAccessibleName(windowTitle());
    setFixedSize(Px(5340), Px(3585));

    auto* lblMessage = new QLabel(tr("The server %1 asks for the password of the login %2.")
                                      .arg(request.server, request.login),
                                  this);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setAccessibleName(lblMessage->text());
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    PlaceTwips(lblMessage, 240, 240, 4860, 480);

    auto* lblReason = new QLabel(request.reason, this);
    lblReason->setObjectName("lblReason");
    lblReason->setAccessibleName(tr("What the server said"));
    lblReason->setAccessibleDescription(request.reason);
    lblReason->setTextFormat(Qt::PlainText);
    lblReason->setWordWrap(true);
    lblReason->setVisible(!request.reason.isEmpty());
    PlaceTwips(lblReason, 240, 780, 4860, 900);

    auto* lblPassword = new QLabel(tr("&Password:"), this);
    lblPassword->setObjectName("lblPassword");
    lblPassword->setAccessibleName(tr("Password"));
    lblPassword->setBuddy(txtPassword);
    PlaceTwips(lblPassword, 240, 1800, 1140, 315);

    txtPassword->setObjectName("txtPassword");
    txtPassword->setAccessibleName(tr("Password of the login %1").arg(request.login));
    txtPassword->setEchoMode(QLineEdit::Password);
    PlaceTwips(txtPassword, 1440, 1770, 3660, 345);

    chkRemember->setObjectName("chkRemember");
    chkRemember->setText(tr("&Remember the password in the keyring"));
    chkRemember->setAccessibleName(tr("Remember the password in the keyring"));
    chkRemember->setChecked(request.keyringAvailable && request.remember);
    chkRemember->setEnabled(request.keyringAvailable);
    if (!request.keyringAvailable)
        chkRemember->setToolTip(tr("This desktop has no keyring; the password is asked for "
                                   "at each start."));
    chkRemember->setAccessibleDescription(chkRemember->toolTip());
    PlaceTwips(chkRemember, 1440, 2280, 3660, 315);

    setTabOrder(txtPassword, chkRemember);
    setTabOrder(chkRemember, okButton());
    setTabOrder(okButton(), cancelButton());
    txtPassword->setFocus();
}

QString frmPassword::password() const {
    return txtPassword->text();
}

bool frmPassword::remember() const {
    return chkRemember->isEnabled() && chkRemember->isChecked();
}
