#pragma once

#include <QString>

class PasswordKeyring;

// Logs in to the server database the URL names before the window opens on it. When the
// server asks for a password that libpq's own ways (~/.pgpass, PGPASSFILE, PGPASSWORD) did not
// give, the one the keyring keeps for the login is tried, then the user is asked (frmPassword)
// until the server takes one, each time with the server's text after a refusal; the keyring
// keeps the accepted one when the user asked for that. Gives true once the server took the
// login; false when it failed otherwise or the user cancelled, with error worded as the
// opening of the plan words a refused connection (the server's last text), so that the one
// attempt is reported and a server that does not answer is not waited for twice.
bool LogInToServer(const QString& url, PasswordKeyring& keyring, QString* error);

// The key under which the keyring keeps the password of the URL's login and server.
QString KeyringKey(const QString& url);
