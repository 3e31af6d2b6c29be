#include "app/serverlogin.h"

#include "app/keyring.h"
#include "data/server.h"
#include "dialogs/frmpassword.h"

QString KeyringKey(const QString& url) {
    return ServerLoginName(url) + '@' + ServerName(url);
}

bool LogInToServer(const QString& url, PasswordKeyring& keyring, QString* error) {
    QString message;
    ServerLogin login = TryServerLogin(url, {}, &message);
    if (login != ServerLogin::PasswordNeeded) {
        *error = message;
        return login == ServerLogin::Accepted;
    }

    const QString key = KeyringKey(url);
    QString kept;
    const PasswordKeyring::Status status = keyring.read(key, &kept);
    PasswordRequest request{ServerLoginName(url),
                            ServerName(url),
                            {},
                            status != PasswordKeyring::Status::Unavailable,
                            status == PasswordKeyring::Status::Found};
    if (status == PasswordKeyring::Status::Found) {
        login = TryServerLogin(url, kept, &message);
        if (login != ServerLogin::PasswordNeeded) {
            *error = message;
            return login == ServerLogin::Accepted;
        }
        request.reason = message;
    }
    for (;;) {
        frmPassword dialog(request, nullptr);
        dialog.exec();
        if (dialog.outcome() != OkCancelDialog::Outcome::Ok) {
            *error = message;
            return false;
        }
        login = TryServerLogin(url, dialog.password(), &message);
        if (login == ServerLogin::Accepted) {
            if (dialog.remember())
                keyring.write(key, dialog.password());
            else if (status == PasswordKeyring::Status::Found)
                keyring.remove(key);
        }
        if (login != ServerLogin::PasswordNeeded) {
            *error = message;
            return login == ServerLogin::Accepted;
        }
        request.reason = message;
        request.remember = dialog.remember();
    }
}
