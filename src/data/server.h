#pragma once

#include <QSqlDatabase>
#include <QString>

// A database on a PostgreSQL server, named where a file's path goes by a URL:
// postgresql://[user@]host[:port]/dbname, with libpq's connection settings as query items
// (?sslmode=require). The password is never part of it: libpq reads it from ~/.pgpass, the file
// PGPASSFILE names or PGPASSWORD, or the server trusts the login (peer authentication).

inline const QString ServerDriver = QStringLiteral("QPSQL");

// True for a text that names a server database rather than a file.
bool IsServerUrl(const QString& text);

// The URL as messages show it: user, host, port and database, without the settings.
QString ServerUrlShown(const QString& url);

// Opens a connection to the server database the URL names; checks nothing else. On failure
// the connection is removed and error holds the server's text, after the URL.
bool ConnectServerDatabase(const QString& url, const QString& connectionName, QString* error);

// Opens a server database as the program does at start-up: the three tables with all their
// fields, the key and the indexes the program relies on, the right to read the tables, no
// two employee ids or template names equal ignoring letter case. A login that may not change
// all three tables opens the plan for reading only (WriteRefusal). On failure the connection
// is removed and error names the database.
bool OpenServerDatabase(const QString& url, QString* error, const QString& connectionName);

// Makes the tables, their indexes and the name collation in an empty server database, in one
// transaction; refuses a database that holds any of the tables.
bool CreateServerDatabase(const QString& url, QString* error, const QString& connectionName);

// Drops what CreateServerDatabase made, for a database whose filling failed half-way.
bool DropServerSchema(const QString& url, QString* error, const QString& connectionName);

// How the server took a login at start-up.
enum class ServerLogin {
    Accepted,
    // The server asks for a password that was not given, or refused the one given; the
    // message holds the server's text.
    PasswordNeeded,
    // Any other failure: the message says it as ConnectServerDatabase does.
    Failed,
};

// Connects once to the server database the URL names, with password when it is not empty and
// else with what libpq finds itself. An accepted password is kept, in memory only, for every
// later connection of this process to the URL's login and server (ConnectServerDatabase, the
// opening of the window's plan, a reconnection); it is never written anywhere.
ServerLogin TryServerLogin(const QString& url, const QString& password, QString* message);
// Forgets the passwords TryServerLogin kept, as a new run of the program starts without them.
void ForgetServerPasswords();

// The login the URL names, as libpq takes it: the URL's user, else PGUSER, else the name of
// the user running the program.
QString ServerLoginName(const QString& url);
// The server the URL names: host and port, as libpq takes them when the URL leaves them out.
QString ServerName(const QString& url);
