/*
 * Runs one set of store cases on two engines and hides the difference from them. RunOnBothEngines
 * sets the engine, the skip reason and the server pointer before each pass, and the other
 * functions branch on that shared state, so a test makes its EngineDatabase while a pass runs. A
 * file database comes from the fixture helpers; a server one is a new database on the running
 * TestServer.
 */
#include "engines.h"

#include "data/database.h"
#include "testserver.h"
#include "testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

Engine currentEngine = Engine::File;
QString serverMissing;
TestServer* server = nullptr;

} // namespace

Engine CurrentEngine() {
    return currentEngine;
}

QString EngineMissing() {
    return currentEngine == Engine::Server ? serverMissing : QString();
}

EngineDatabase::EngineDatabase() {
    if (currentEngine == Engine::File) {
        where = CreateFixtureDatabase(dir);
        return;
    }
    if (!server)
        qFatal("no test server: the test case did not skip without it");
    // Counts through the whole process, so the tests get store1, store2 and so on and never meet
    // each other's rows. No database is dropped here; they go with the cluster.
    static int made = 0;
    serverDatabase = QString("store%1").arg(++made);
    if (!server->createDatabase(serverDatabase))
        qFatal("cannot create a test database: %s", qPrintable(server->error()));
    where = server->url(serverDatabase);
    QString error;
    if (!CreateDatabaseFile(where, &error, "engine-create"))
        qFatal("cannot create the tables: %s", qPrintable(error));
}

QSqlDatabase EngineDatabase::connect(const QString& connectionName) const {
    if (currentEngine == Engine::File)
        return FixtureConnection(where, connectionName);
    return server->connect(serverDatabase, connectionName);
}

int RunOnBothEngines(QObject* test, int argc, char** argv) {
    currentEngine = Engine::File;
    int failures = QTest::qExec(test, argc, argv);

    currentEngine = Engine::Server;
    std::unique_ptr<TestServer> started;
    serverMissing = TestServer::missingPieces();
    if (serverMissing.isEmpty()) {
        started = std::make_unique<TestServer>();
        if (started->start())
            server = started.get();
        else
            serverMissing = "The test server did not start: " + started->error();
    }
    qInfo("The same cases on a PostgreSQL server:");
    const int serverFailures = QTest::qExec(test, argc, argv);
    // A server that should have run but did not is a failure, not a skip.
    const bool serverBroken = !server && TestServer::missingPieces().isEmpty();
    // The local started still owns the server, which ends on return; the shared pointer must not
    // outlive it.
    server = nullptr;
    return failures + serverFailures + (serverBroken ? 1 : 0);
}

namespace {

void execOrFail(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

} // namespace

// The message goes into the SQL text as it is, so it must hold no single quote, and on the server
// no percent sign, which raise reads as a placeholder.
void RefuseChanges(QSqlDatabase& db, const QString& table, const QString& event,
                   const QString& message) {
    if (currentEngine == Engine::File) {
        execOrFail(db, "Create trigger refuse before " + event + " on " + table +
                           " begin select raise(abort, '" + message + "'); end");
        return;
    }
    // StopRefusing drops the trigger but leaves this function behind, so "or replace" lets the
    // next call bring another message.
    execOrFail(db, "Create or replace function refuse() returns trigger language plpgsql as "
                   "$$ begin raise exception '" +
                       message + "'; end $$");
    execOrFail(db, "Create trigger refuse before " + event + " on " + table +
                       " for each row execute function refuse()");
}

// SQLite trigger names are unique in a database, PostgreSQL's only within a table, so only the
// latter needs the table.
void StopRefusing(QSqlDatabase& db, const QString& table) {
    execOrFail(db, currentEngine == Engine::File ? QString("Drop trigger refuse")
                                                 : "Drop trigger refuse on " + table);
}
