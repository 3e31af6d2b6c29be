#include "core/calendar.h"
#include "core/weektable.h"
#include "data/database.h"
#include "data/records.h"
#include "data/rowversions.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "testserver.h"
#include "testsupport.h"
#include "weekrowtext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

const QDate Week(1996, 6, 2);

// One planner: a connection of the program's own, the employees and the week it loaded.
struct Planner {
    QSqlDatabase db;
    QVector<EmployeeRecord> employees;
    WeekTableRows weekTable;
    QVector<bool> rowChanged;

    Planner(const QString& url, const QString& connection) {
        QString error;
        if (!OpenScheduleDb(url, &error, connection))
            qFatal("%s", qPrintable(error));
        db = QSqlDatabase::database(connection);
        employees = QueryEmployees(db, AllEmployeesQuery);
    }
    void load() { LoadWeekSchedule(db, employees, Week, weekTable, employees.size(), rowChanged); }
    // Types a shift into a cell of an employee's row (column 0 = Sunday's first shift).
    void edit(int row, int column, const QString& cell) {
        SetCellText(weekTable[row], column, cell);
        rowChanged[row] = true;
    }
    bool save(QString* error) {
        const bool saved = SaveWeekSchedule(db, employees, Week, weekTable, rowChanged, error);
        if (saved)
            rowChanged.fill(false);
        return saved;
    }
};

} // namespace

// A planner whose server went away: the edits stay, what fails says so in words, and once the
// server is back the next action connects again and saves what was kept, still checked
// against what another planner saved meanwhile.
class LostServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keptEditsAreSavedOnceTheServerIsBack_data();
    void keptEditsAreSavedOnceTheServerIsBack();
    void readsFailInWordsUntilTheServerIsBack();
    void backendEndedDuringASaveLeavesTheDataAndTheEdits();

private:
    // What the test's own connection reads: Ann's Sunday as stored, "" without a row.
    QString storedSunday();
    void arrange(const QString& statement);
    QString unreachable() const {
        return QString("The server 127.0.0.1:%1 cannot be reached; your changes are kept.")
            .arg(server.port());
    }

    TestServer server;
    int databases = 0;
    QString name;
    QString url;
    std::unique_ptr<Planner> ann;
};

void LostServerTest::initTestCase() {
    START_TEST_SERVER(server);
}

void LostServerTest::init() {
    name = QString("lost%1").arg(++databases);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    url = server.url(name);
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    {
        QSqlDatabase db = server.connect(name, "arrange");
        AddFixtureEmployee(db, "A1", "Ann Lee");
        AddFixtureEmployee(db, "B2", "Bo Chan");
    }
    QSqlDatabase::removeDatabase("arrange");
    ann = std::make_unique<Planner>(url, "ann");
}

void LostServerTest::cleanup() {
    // A test that failed with the server stopped leaves it running for the next.
    server.startAgain();
    ann.reset();
    QSqlDatabase::removeDatabase("ann");
    QSqlDatabase::removeDatabase("arrange");
}

QString LostServerTest::storedSunday() {
    QString sunday;
    {
        QSqlDatabase db = server.connect(name, "arrange");
        QSqlQuery query(db);
        if (!query.exec("Select SunIn1, SunOut1 from UserSchedule where Userid = 'A1'"))
            qFatal("%s", qPrintable(query.lastError().text()));
        if (query.next())
            sunday = query.value(0).toString() + "-" + query.value(1).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase("arrange");
    return sunday;
}

void LostServerTest::arrange(const QString& statement) {
    {
        QSqlDatabase db = server.connect(name, "arrange");
        QSqlQuery query(db);
        if (!query.exec(statement))
            qFatal("%s", qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("arrange");
}

void LostServerTest::keptEditsAreSavedOnceTheServerIsBack_data() {
    QTest::addColumn<QString>("theirs"); // what another planner saves while the server is back
    QTest::newRow("nobody else saved") << "";
    QTest::newRow("another planner saved") << "07:00 - 15:00";
}

void LostServerTest::keptEditsAreSavedOnceTheServerIsBack() {
    QFETCH(QString, theirs);
    int heard = 0;
    QObject context;
    FollowOtherSaves(ann->db, &context, [&] { ++heard; });
    QString error;
    ann->load();
    ann->edit(0, 0, "08:00 - 12:00");
    QVERIFY2(ann->save(&error), qPrintable(error));

    ann->edit(0, 0, "09:00 - 13:00");
    QVERIFY2(server.stopServer(), qPrintable(server.error()));
    // Refused in words, as often as it is tried, the edits kept to be saved.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!ann->save(&error));
        QCOMPARE(error, unreachable());
        QVERIFY(ann->rowChanged[0]);
    }
    QVERIFY2(server.startAgain(), qPrintable(server.error()));
    QCOMPARE(heard, 0);

    if (!theirs.isEmpty()) {
        Planner bob(url, "bob");
        bob.load();
        bob.edit(0, 0, theirs);
        QVERIFY2(bob.save(&error), qPrintable(error));
        QCOMPARE(storedSunday(), QString("07:00:00-15:00:00"));
        QCOMPARE(ann->save(&error), false);
        QCOMPARE(error, QString("The week of 06-02-1996 of Ann Lee was changed by someone else; "
                                "reload it to see their changes, or save again to replace them."));
        QCOMPARE(storedSunday(), QString("07:00:00-15:00:00"));
    }
    QSqlDatabase::removeDatabase("bob");
    QVERIFY2(ann->save(&error), qPrintable(error));
    QCOMPARE(storedSunday(), QString("09:00:00-13:00:00"));
    // The new connection listens again, and tells once of what it may have missed.
    QTRY_COMPARE(heard, 1);
    {
        Planner bob(url, "bob");
        bob.load();
        bob.edit(1, 0, "10:00 - 14:00");
        QVERIFY2(bob.save(&error), qPrintable(error));
    }
    QSqlDatabase::removeDatabase("bob");
    QTRY_COMPARE(heard, 2);
}

void LostServerTest::readsFailInWordsUntilTheServerIsBack() {
    QStringList reported;
    SetReadErrorHandler(ann->db, [&](const QString& text) { reported << text; });
    const auto load = [&] {
        return TryRead(ann->db, [&] {
            ann->load();
            return true;
        });
    };
    QVERIFY(load());
    QVERIFY2(server.stopServer(), qPrintable(server.error()));
    QVERIFY(!load());
    QVERIFY(!load());
    QCOMPARE(reported, QStringList(2, unreachable()));
    QVERIFY2(server.startAgain(), qPrintable(server.error()));
    QVERIFY(load());
    QCOMPARE(reported.size(), 2);
    // Stopped and started while nothing ran: the read that finds the connection lost
    // connects again and reads.
    QVERIFY2(server.stopServer(), qPrintable(server.error()));
    QVERIFY2(server.startAgain(), qPrintable(server.error()));
    QVERIFY(load());
    QCOMPARE(reported.size(), 2);
    SetReadErrorHandler(ann->db, {});
}

void LostServerTest::backendEndedDuringASaveLeavesTheDataAndTheEdits() {
    QString error;
    ann->load();
    ann->edit(0, 0, "08:00 - 12:00");
    QVERIFY2(ann->save(&error), qPrintable(error));
    // The server process of the saving planner ends while it writes the row.
    arrange("Create function end_saver() returns trigger language plpgsql as $$ begin perform "
            "pg_terminate_backend(pg_backend_pid()); perform pg_sleep(10); return new; end $$");
    arrange("Create trigger end_saver before insert on UserSchedule for each row execute "
            "function end_saver()");
    ann->edit(0, 0, "09:00 - 13:00");
    ann->edit(1, 0, "10:00 - 14:00");
    QVERIFY(!ann->save(&error));
    QCOMPARE(error, unreachable());
    QCOMPARE(storedSunday(), QString("08:00:00-12:00:00"));
    QVERIFY(ann->rowChanged[0] && ann->rowChanged[1]);

    arrange("Drop trigger end_saver on UserSchedule");
    QVERIFY2(ann->save(&error), qPrintable(error));
    QCOMPARE(storedSunday(), QString("09:00:00-13:00:00"));
}

QTEST_GUILESS_MAIN(LostServerTest)
#include "tst_lostserver.moc"
