#include "testserver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Opening a database on a PostgreSQL server: the checks of start-up, worded for a server.
class ServerDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void serverTakesThePasswordFromThePasswordFile();

private:
    TestServer server;
};

void ServerDatabaseTest::initTestCase() {
    START_TEST_SERVER(server);
}

void ServerDatabaseTest::serverTakesThePasswordFromThePasswordFile() {
    QVERIFY2(server.createDatabase("smoke"), qPrintable(server.error()));
    QSqlDatabase db = server.connect("smoke", "smoke");
    QSqlQuery query(db);
    QVERIFY2(query.exec("Select current_user, current_database(), "
                        "(Select rolname from pg_roles where oid = (Select datdba from pg_database "
                        "where datname = current_database()))"),
             qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), server.user());
    QCOMPARE(query.value(1).toString(), QString("smoke"));
}

QTEST_GUILESS_MAIN(ServerDatabaseTest)
#include "tst_serverdatabase.moc"
