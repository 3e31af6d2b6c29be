#pragma once

#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway PostgreSQL cluster for tests: initdb in a temporary folder, the server on a free
// port of 127.0.0.1 with its socket in that folder, run as an unprivileged user when the tests
// run as root, stopped and removed when the object goes. Its one role, kestrane, logs in with a
// password that only a password file knows; PGPASSFILE names that file for this process and the
// programs it starts, as a user would set it up.
class TestServer {
public:
    TestServer() = default;
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Why this machine cannot run a server for the tests (no server binaries, no Qt driver);
    // empty when it can. Tests skip with this text, never pass unseen.
    static QString missingPieces();

    // Makes and starts the cluster; false with error() saying why.
    bool start();
    QString error() const { return failure; }

    int port() const { return serverPort; }
    QString user() const { return QStringLiteral("kestrane"); }
    // The password of user(), as the password file holds it.
    QString password() const { return userPassword; }

    // Stops the server as a fast shutdown does (open connections are ended), keeping the
    // cluster; startAgain starts it once more on the same cluster and port. False with error()
    // saying why.
    bool stopServer();
    bool startAgain();

    // Creates an empty database; false with error() saying why.
    bool createDatabase(const QString& name);
    // Adds a role that may log in, with a password of its own in the password file.
    bool addLogin(const QString& role);
    // Adds a role that logs in over TCP with this password by method (scram-sha-256 or md5),
    // the password stored as the method wants it and kept out of the password file, so that
    // only the user can give it; may change every table of database.
    bool addPasswordLogin(const QString& role, const QString& password, const QString& method,
                          const QString& database);
    // postgresql://kestrane@127.0.0.1:port/name, the form the program's --database takes.
    QString url(const QString& name) const;
    // A connection of the tests' own to a database of the cluster, opened; fails the test
    // run with the server's text when it cannot be opened.
    QSqlDatabase connect(const QString& name, const QString& connectionName) const;

private:
    bool run(const QString& program, const QStringList& arguments);
    // Starts the server on the cluster made by start() and waits until it takes connections.
    bool launch();
    bool maintain(const QString& statement, const QString& database = {});
    void stop();

    QTemporaryDir dir;
    QString binaries;
    QString failure;
    int serverPort = 0;
    QString passFile;
    QString userPassword;
    std::unique_ptr<QProcess> server;
};

// Starts the test case's server or skips the test case: the text says which piece is missing.
#define START_TEST_SERVER(server)                                                                  \
    do {                                                                                           \
        if (const QString missing = TestServer::missingPieces(); !missing.isEmpty())               \
            QSKIP(qPrintable(missing));                                                            \
        QVERIFY2((server).start(), qPrintable((server).error()));                                  \
    } while (false)
