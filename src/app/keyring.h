#pragma once

#include <QString>
#include <memory>

// Where the passwords the user asked to remember are kept: the desktop's keyring, never a file
// of the program's own. Each is found by a key naming the login and the server.
class PasswordKeyring {
public:
    enum class Status { Found, Missing, Unavailable };

    virtual ~PasswordKeyring() = default;
    // Found with the password, Missing when none is kept for the key, Unavailable when the
    // desktop has no keyring the program can reach.
    virtual Status read(const QString& key, QString* password) = 0;
    virtual bool write(const QString& key, const QString& password) = 0;
    virtual void remove(const QString& key) = 0;
};

// The desktop's keyring through QtKeychain (the Secret Service, KWallet).
std::unique_ptr<PasswordKeyring> DesktopKeyring();
