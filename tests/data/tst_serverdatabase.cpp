#include "core/calendar.h"
#include "core/weektable.h"
#include "data/collation.h"
#include "data/database.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "data/templatestore.h"
#include "data/server.h"
#include "testserver.h"
#include "weekrowtext.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <optional>

namespace {

// Differs from the names "fixture" and "create", so the connection being tested can exist beside
// those two without replacing them.
const QString Connection = QStringLiteral("under-test");

// Opens the database as the program does at start-up; the error text is empty when it opened.
QString startUpError(const QString& url) {
    // A refusal returns at once without removing the connection, since OpenScheduleDb() is
    // expected to have done that; several tests check it with contains() afterwards.
    QString error;
    if (!OpenScheduleDb(url, &error, Connection))
        return error;
    // The argument false fetches the connection without reopening it. The handle is a temporary
    // that dies at the end of this statement, so removeDatabase() finds no handle in use.
    QSqlDatabase::database(Connection, false).close();
    QSqlDatabase::removeDatabase(Connection);
    return {};
}

} // namespace

// A database on a PostgreSQL server: made by the tool's schema code, opened with the checks of
// start-up, worded for a server.
class ServerDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createdDatabaseOpens();
    void createRefusesADatabaseWithTables();
    void refusedShapes_data();
    void refusedShapes();
    void connectionFailuresGiveTheServersText_data();
    void connectionFailuresGiveTheServersText();
    void passwordFromTheEnvironmentIsTaken();
    void passwordInTheAddressIsRefusedUnshown();
    void loginsThatMayNotChangeEveryTableOnlyRead_data();
    void loginsThatMayNotChangeEveryTableOnlyRead();
    void loginThatMayNotReadATableIsRefused();
    void everySaveOfALoginThatMayOnlyReadIsRefused();
    void idsAndNamesAreUniqueIgnoringCase_data();
    void idsAndNamesAreUniqueIgnoringCase();
    void databaseOfTheEarlierIndexesOpensAndSaves();
    void idsCompareIgnoringCase();
    void namesSortAsThePrograms();

private:
    // A connection of the test's own to the current database.
    QSqlDatabase fixture();
    // Runs one statement over the fixture connection. By default a failed check leaves just this
    // helper: the test is marked as failed, but its caller carries on with the next statement.
    void exec(const QString& sql);

    TestServer server;
    // Counts up over the whole run and is never reset, so a database changed by one test is not
    // met by the next.
    int databases = 0;
    QString name;
    QString url;
};

// Qt Test calls this once before the first init(), so one server holds the databases of all the
// tests.
void ServerDatabaseTest::initTestCase() {
    START_TEST_SERVER(server);
}

// Runs before each test function and again before each data row, so every row starts from an
// unaltered schema. The first run makes plan1, the second plan2, and so on.
void ServerDatabaseTest::init() {
    name = QString("plan%1").arg(++databases);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    url = server.url(name);
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
}

// Runs after the test function has returned, when its local handles to "fixture" are gone. For a
// test that opened no such connection, both calls do nothing.
void ServerDatabaseTest::cleanup() {
    QSqlDatabase::database("fixture", false).close();
    QSqlDatabase::removeDatabase("fixture");
}

QSqlDatabase ServerDatabaseTest::fixture() {
    return server.connect(name, "fixture");
}

void ServerDatabaseTest::exec(const QString& sql) {
    QSqlDatabase db = fixture();
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
}

void ServerDatabaseTest::createdDatabaseOpens() {
    QCOMPARE(startUpError(url), QString());
    QVERIFY(!QSqlDatabase::contains(Connection));
    QString error;
    QVERIFY(OpenScheduleDb(url, &error, Connection));
    auto closing = qScopeGuard([] { QSqlDatabase::removeDatabase(Connection); });
    {
        QSqlDatabase db = QSqlDatabase::database(Connection);
        QCOMPARE(db.driverName(), ServerDriver);
        // The server numbers the templates itself.
        QSqlQuery query(db);
        QVERIFY(query.exec("Insert into ScheduleTemplate (TempName) values ('Early') "
                           "returning SchedTempId"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toLongLong(), 1);
        db.close();
    }
}

void ServerDatabaseTest::createRefusesADatabaseWithTables() {
    // Puts in a row whose survival can be checked after the refusal; it shows that the data, and
    // not just the table, was left alone.
    exec("Insert into UserInfo (Userid, Name) values ('A1', 'Ann')");
    QString error;
    QVERIFY(!CreateDatabaseFile(url, &error, "create"));
    QCOMPARE(error, url + ": the database already holds a table UserInfo; nothing is changed.");
    QSqlDatabase db = fixture();
    QSqlQuery query(db);
    QVERIFY(query.exec("Select Name from UserInfo"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("Ann"));
    // The name was passed to CreateDatabaseFile(), which must drop its connection on refusal too.
    QVERIFY(!QSqlDatabase::contains("create"));
}

void ServerDatabaseTest::refusedShapes_data() {
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected"); // after the URL and ": "
    QTest::newRow("no UserSchedule")
        << QStringList{"Drop table UserSchedule"} << "The table UserSchedule is missing.";
    QTest::newRow("no UserInfo.Phone2") << QStringList{"Alter table UserInfo drop column Phone2"}
                                        << "The table UserInfo has no field Phone2.";
    QTest::newRow("no ScheduleTemplate.SatOut2")
        << QStringList{"Alter table ScheduleTemplate drop column SatOut2"}
        << "The table ScheduleTemplate has no field SatOut2.";
    QTest::newRow("no employee row id") << QStringList{"Alter table UserInfo drop column rowid"}
                                        << "The table UserInfo has no field rowid.";
    QTest::newRow("template key not numbered")
        << QStringList{"Alter table ScheduleTemplate alter SchedTempId drop identity"}
        << "The table ScheduleTemplate has no auto-numbered key SchedTempId.";
    QTest::newRow("template key not the primary key")
        << QStringList{"Alter table ScheduleTemplate drop constraint scheduletemplate_pkey"}
        << "The table ScheduleTemplate has no auto-numbered key SchedTempId.";
    QTest::newRow("no unique week index")
        << QStringList{"Drop index UserScheduleWeek"}
        << "The table UserSchedule has no unique index on Userid and StartDate.";
    QTest::newRow("week index not unique")
        << QStringList{"Drop index UserScheduleWeek",
                       "Create index UserScheduleWeek on UserSchedule (Userid, StartDate)"}
        << "The table UserSchedule has no unique index on Userid and StartDate.";
    QTest::newRow("week index with another field")
        << QStringList{"Drop index UserScheduleWeek",
                       "Create unique index UserScheduleWeek on UserSchedule (Userid, StartDate, "
                       "SunIn1)"}
        << "The table UserSchedule has no unique index on Userid and StartDate.";
    QTest::newRow("no name collation")
        << QStringList{"Alter table UserInfo alter Userid type text collate \"C\", alter Name "
                       "type text collate \"C\"",
                       "Alter table ScheduleTemplate alter TempName type text collate \"C\"",
                       "Alter table UserSchedule alter Userid type text collate \"C\"",
                       "Drop collation PersonName"}
        << "The database has no collation PersonName, by which names are ordered.";
    QTest::newRow("no case-blind collation")
        << QStringList{"Alter table UserInfo alter Userid type text collate PersonName",
                       "Alter table UserSchedule alter Userid type text collate PersonName",
                       "Alter table Absence alter Userid type text collate PersonName",
                       "Drop collation NOCASE"}
        << "The database has no collation NOCASE, by which ids are compared.";
    QTest::newRow("ids equal ignoring case")
        << QStringList{"Drop index UserInfoUseridUnique",
                       "Alter table UserInfo alter Userid type text collate \"C\"",
                       "Insert into UserInfo (Userid, Name) values ('ann', 'Ann'), ('B', 'Bo'), "
                       "('ANN', 'Ann Other')"}
        << "The table UserInfo holds the ids \"ANN\" and \"ann\", which are equal ignoring "
           "letter case; change one of them on the server first.";
    QTest::newRow("template names equal ignoring case")
        << QStringList{"Drop index ScheduleTemplateNameUnique",
                       "Alter table ScheduleTemplate alter TempName type text collate \"C\"",
                       "Insert into ScheduleTemplate (TempName) values ('Früh'), ('FRÜH'), "
                       "('FRüH')"}
        << "The table ScheduleTemplate holds the template names \"FRüH\" and \"Früh\", which "
           "are equal ignoring letter case; change one of them on the server first.";
}

void ServerDatabaseTest::refusedShapes() {
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);
    for (const QString& statement : statements)
        exec(statement);
    QCOMPARE(startUpError(url), url + ": " + expected);
    // The next row opens under the same name, so a connection left over from a refusal would carry
    // into it.
    QVERIFY(!QSqlDatabase::contains(Connection));
}

void ServerDatabaseTest::connectionFailuresGiveTheServersText_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("serverText");  // contained in the message
    QTest::addColumn<QByteArray>("password"); // PGPASSWORD, which then stands alone
    // Qt Test calls a data function before the init() of its first row, so name and url do not yet
    // belong to this test. The addresses are therefore built from the port and plan1, which the
    // first init() of the run creates.
    const QString host = QString("127.0.0.1:%1").arg(server.port());
    QTest::newRow("missing database") << "postgresql://kestrane@" + host + "/nosuchplan"
                                      << "database \"nosuchplan\" does not exist" << QByteArray();
    QTest::newRow("wrong password")
        << "postgresql://kestrane@" + host + "/plan1"
        << "password authentication failed for user \"kestrane\"" << QByteArray("wrong");
    // The PostgreSQL client library says this when the server asks for a password and it has none
    // to send for that user.
    QTest::newRow("user without password") << "postgresql://nobody2@" + host + "/plan1"
                                           << "no password supplied" << QByteArray();
    QTest::newRow("nothing listens") << QString("postgresql://kestrane@127.0.0.1:1/plan1")
                                     << "Connection refused" << QByteArray();
}

namespace {

// Sets PGPASSWORD, with no password file beside it, until the guard goes.
auto passwordFromEnvironment(const QByteArray& password) {
    const QByteArray passwordFile = qgetenv("PGPASSFILE");
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    qputenv("PGPASSWORD", password);
    // The lambda runs after this function has returned, so it holds its own copy of passwordFile;
    // a reference would dangle.
    return qScopeGuard([passwordFile] {
        qputenv("PGPASSFILE", passwordFile);
        qunsetenv("PGPASSWORD");
    });
}

} // namespace

void ServerDatabaseTest::connectionFailuresGiveTheServersText() {
    QFETCH(QString, address);
    QFETCH(QString, serverText);
    QFETCH(QByteArray, password);
    // Holds the guard until the test ends, and stays empty for rows without a password, which
    // leave the environment untouched. Moving a QScopeGuard disarms the source, so the temporary
    // passed to emplace() does not undo the settings early.
    std::optional<decltype(passwordFromEnvironment(password))> environment;
    if (!password.isEmpty())
        environment.emplace(passwordFromEnvironment(password));
    const QString error = startUpError(address);
    // The program's own wording is checked exactly, with the address as given; of the server's
    // part only a fragment is looked for, since the rest can vary.
    QVERIFY2(error.startsWith("Cannot connect to the database " + address + ": "),
             qPrintable(error));
    QVERIFY2(error.contains(serverText), qPrintable(error));
    QVERIFY(!QSqlDatabase::contains(Connection));
}

void ServerDatabaseTest::passwordFromTheEnvironmentIsTaken() {
    // The guard must have a name: as an unnamed temporary it would undo the settings before
    // startUpError() runs.
    const auto environment = passwordFromEnvironment(server.password().toUtf8());
    QCOMPARE(startUpError(url), QString());
}

void ServerDatabaseTest::passwordInTheAddressIsRefusedUnshown() {
    const QString host = QString("127.0.0.1:%1").arg(server.port());
    // A PostgreSQL address can carry a password after the user name or as a query parameter, and
    // both forms must be refused.
    for (const QString& address :
         {"postgresql://kestrane:Secret42@" + host + "/" + name,
          "postgresql://kestrane@" + host + "/" + name + "?password=Secret42"}) {
        const QString error = startUpError(address);
        QVERIFY2(error.contains("A password is not taken from the command line"),
                 qPrintable(error));
        QVERIFY2(!error.contains("Secret42"), qPrintable(error));
        // The address must still be recognisable in the message: user, host and database are
        // shown, without the password.
        QVERIFY2(error.contains("postgresql://kestrane@" + host + "/" + name), qPrintable(error));
    }
}

void ServerDatabaseTest::loginsThatMayNotChangeEveryTableOnlyRead_data() {
    QTest::addColumn<QStringList>("grants"); // besides select on all three tables
    QTest::addColumn<QString>("refusal");    // %1 the login; empty where it may change the plan
    const QString rest = "the plan can be looked at, printed and exported, but no change can be "
                         "saved.";
    QTest::newRow("select only") << QStringList()
                                 << "The user %1 may only read this database: " + rest;
    QTest::newRow("all but the templates")
        << QStringList{"insert, update, delete on UserInfo, UserSchedule"}
        << "The user %1 may not change the table ScheduleTemplate, so it may only read this "
           "database: " +
               rest;
    QTest::newRow("the weeks only")
        << QStringList{"insert, update, delete on UserSchedule"}
        << "The user %1 may not change the tables UserInfo and ScheduleTemplate, so it may only "
           "read this database: " +
               rest;
    QTest::newRow("no delete of weeks")
        << QStringList{"insert, update, delete on UserInfo, ScheduleTemplate",
                       "insert, update on UserSchedule"}
        << "The user %1 may not change the table UserSchedule, so it may only read this "
           "database: " +
               rest;
    QTest::newRow("every table")
        << QStringList{"insert, update, delete on UserInfo, ScheduleTemplate, UserSchedule"}
        << QString();
}

// The login opens the plan; one that may not change all three tables saves nothing, refused
// before the server is asked, even where the server would take the change.
void ServerDatabaseTest::loginsThatMayNotChangeEveryTableOnlyRead() {
    QFETCH(QStringList, grants);
    QFETCH(QString, refusal);
    const QString role = "reader" + name;
    QVERIFY2(server.addLogin(role), qPrintable(server.error()));
    exec("Grant select on UserInfo, ScheduleTemplate, UserSchedule to " + role);
    for (const QString& grant : grants)
        exec("Grant " + grant + " to " + role);
    exec("Insert into UserInfo (Userid, Name) values ('A1', 'Ann')");
    const QString address =
        QString("postgresql://%1@127.0.0.1:%2/%3").arg(role).arg(server.port()).arg(name);
    QString error;
    QVERIFY2(OpenScheduleDb(address, &error, Connection), qPrintable(error));
    auto closing = qScopeGuard([] { QSqlDatabase::removeDatabase(Connection); });
    {
        QSqlDatabase db = QSqlDatabase::database(Connection);
        const QString expected = refusal.isEmpty() ? QString() : refusal.arg(role);
        QCOMPARE(WriteRefusal(db), expected);
        const EmployeeChangeResult added = AddEmployee(db, "B2", "Bo");
        QCOMPARE(added.error, expected);
        QCOMPARE(added.outcome, expected.isEmpty() ? EmployeeChange::Stored
                                                   : EmployeeChange::Failed);
        db.close();
    }
    QSqlDatabase check = fixture();
    QSqlQuery count(check);
    QVERIFY(count.exec("Select count(*) from UserInfo"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), refusal.isEmpty() ? 2 : 1);
}

void ServerDatabaseTest::loginThatMayNotReadATableIsRefused() {
    const QString role = "blind" + name;
    QVERIFY2(server.addLogin(role), qPrintable(server.error()));
    exec("Grant select, insert, update, delete on UserInfo, ScheduleTemplate to " + role);
    const QString address =
        QString("postgresql://%1@127.0.0.1:%2/%3").arg(role).arg(server.port()).arg(name);
    QCOMPARE(startUpError(address),
             address + ": The user " + role + " may not read the table UserSchedule.");
    exec("Grant select on UserSchedule to " + role);
    QCOMPARE(startUpError(address), QString());
}

// Each change the program writes, made as the program makes it on a connection that may only
// read: refused with the one sentence, nothing written.
void ServerDatabaseTest::everySaveOfALoginThatMayOnlyReadIsRefused() {
    exec("Insert into ScheduleTemplate (TempName, MonIn1, MonOut1) values ('Early', '07:00:00', "
         "'15:00:00')");
    exec("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) values ('A1', "
         "'Ann', 1, 1)");
    const QString role = "reader" + name;
    QVERIFY2(server.addLogin(role), qPrintable(server.error()));
    exec("Grant select on UserInfo, ScheduleTemplate, UserSchedule to " + role);
    const auto stored = [this] {
        QSqlDatabase check = fixture();
        QStringList rows;
        for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable}) {
            QSqlQuery query(check);
            if (!query.exec("Select coalesce(string_agg(t::text, ';' order by t::text), '') from " +
                            table + " t") ||
                !query.next())
                return QStringList{query.lastError().text()};
            rows << query.value(0).toString();
        }
        return rows;
    };
    const QStringList before = stored();
    QCOMPARE(before.size(), 3);

    const QString address =
        QString("postgresql://%1@127.0.0.1:%2/%3").arg(role).arg(server.port()).arg(name);
    QString error;
    QVERIFY2(OpenScheduleDb(address, &error, Connection), qPrintable(error));
    auto closing = qScopeGuard([] { QSqlDatabase::removeDatabase(Connection); });
    QSqlDatabase db = QSqlDatabase::database(Connection);
    const QString refusal = WriteRefusal(db);
    QVERIFY(!refusal.isEmpty());

    const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
    QCOMPARE(employees.size(), 1);
    const qint64 ann = employees.first().rowId;
    const QDate monday = WeekStartDate(QDate(2026, 12, 20)).addDays(1);
    ShiftMap dayMap;
    QVector<bool> dayChanged;
    LoadDaySchedule(db, employees, monday, dayMap, 1, dayChanged);
    dayMap.cell(17, 0) = 0xF;
    dayChanged[0] = true;
    WeekTableRows weekTable;
    QVector<bool> weekChanged;
    LoadWeekSchedule(db, employees, monday, weekTable, 1, weekChanged);
    SetCellText(weekTable[0], 0, "08:00 - 12:00");
    weekChanged[0] = true;
    QVERIFY(OpenTemplateNamed(db, "Early"));
    const auto lateShift = [](ShiftRecord& shifts) { shifts.in(2, 1) = QTime(14, 0); };
    const auto saved = [&](bool ok, const QString& text) { return ok ? QString("saved") : text; };
    const auto employeeChange = [](const EmployeeChangeResult& result) {
        return result.outcome == EmployeeChange::Failed ? result.error : QString("saved");
    };
    const auto templateChange = [](const TemplateChangeResult& result) {
        return result.outcome == TemplateChange::Failed ? result.error : QString("saved");
    };
    const std::pair<QString, std::function<QString()>> saves[] = {
        {"day",
         [&] {
             return saved(SaveDaySchedule(db, employees, monday, dayMap, dayChanged, &error),
                          error);
         }},
        {"week",
         [&] {
             return saved(SaveWeekSchedule(db, employees, monday, weekTable, weekChanged, &error),
                          error);
         }},
        {"week copied on", // a copy is the next week's rows saved
         [&] {
             return saved(SaveWeekSchedule(db, employees, monday.addDays(7), weekTable,
                                           weekChanged, &error),
                          error);
         }},
        {"template added", [&] { return templateChange(AddTemplate(db, "Late", lateShift)); }},
        {"template stored",
         [&] { return templateChange(StoreTemplateShifts(db, "Early", lateShift)); }},
        {"template renamed",
         [&] { return templateChange(RenameTemplateNamed(db, "Early", "Dawn")); }},
        {"template deleted", [&] { return templateChange(DeleteTemplateNamed(db, "Early")); }},
        {"employee added", [&] { return employeeChange(AddEmployee(db, "B2", "Bo")); }},
        {"employee edited", [&] { return employeeChange(EditEmployee(db, ann, "A2", "Anna")); }},
        {"employee's template",
         [&] { return employeeChange(SetEmployeeTemplate(db, ann, WeekSlot::Even, 0)); }},
        {"employee deleted", [&] { return employeeChange(DeleteEmployee(db, ann)); }},
    };
    for (const auto& [what, save] : saves)
        QCOMPARE(what + ": " + save(), what + ": " + refusal);
    QCOMPARE(stored(), before);
}

void ServerDatabaseTest::idsAndNamesAreUniqueIgnoringCase_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("unique"); // whether the second is refused as a duplicate
    QTest::newRow("employee ids") << "Insert into UserInfo (Userid, Name) values ('ann', 'Ann')"
                                  << "Insert into UserInfo (Userid, Name) values ('ANN', 'Bo')"
                                  << true;
    // Only ASCII letters are folded, as in a file.
    QTest::newRow("employee ids beyond ASCII")
        << "Insert into UserInfo (Userid, Name) values ('émile', 'Émile')"
        << "Insert into UserInfo (Userid, Name) values ('ÉMILE', 'Bo')" << false;
    QTest::newRow("template names")
        << "Insert into ScheduleTemplate (TempName) values ('Early')"
        << "Insert into ScheduleTemplate (TempName) values ('EARLY')" << true;
    QTest::newRow("template names in full width")
        << "Insert into ScheduleTemplate (TempName) values ('Early')"
        << "Insert into ScheduleTemplate (TempName) values ('Ｅarly')" << false;
    QTest::newRow("override weeks of one employee")
        << "Insert into UserSchedule (Userid, StartDate) values ('ann', '2026-12-20')"
        << "Insert into UserSchedule (Userid, StartDate) values ('Ann', '2026-12-20')" << true;
    QTest::newRow("override weeks of ids with a mark that prints nothing")
        << "Insert into UserSchedule (Userid, StartDate) values ('ann', '2026-12-20')"
        << "Insert into UserSchedule (Userid, StartDate) values (E'ann\\u200F', '2026-12-20')"
        << false;
}

void ServerDatabaseTest::idsAndNamesAreUniqueIgnoringCase() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, unique);
    exec(first);
    QSqlDatabase db = fixture();
    QSqlQuery query(db);
    QCOMPARE(query.exec(second), !unique);
    if (unique)
        QVERIFY2(query.lastError().databaseText().contains("duplicate key"),
                 qPrintable(query.lastError().text()));
}

// The unique indexes as databases made before had them, on the columns and their collation:
// such a database opens, and its week rows are added and replaced.
void ServerDatabaseTest::databaseOfTheEarlierIndexesOpensAndSaves() {
    for (const char* statement :
         {"Drop index UserInfoUseridUnique", "Drop index ScheduleTemplateNameUnique",
          "Drop index UserScheduleWeek",
          "Create unique index UserInfoUseridUnique on UserInfo (lower(Userid))",
          "Create unique index ScheduleTemplateNameUnique on ScheduleTemplate (lower(TempName))",
          "Create unique index UserScheduleWeek on UserSchedule (Userid, StartDate)",
          "Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) values ('A1', "
          "'Ann', 0, 0)"})
        exec(statement);
    QCOMPARE(startUpError(url), QString());
    QString error;
    QVERIFY2(OpenScheduleDb(url, &error, Connection), qPrintable(error));
    auto closing = qScopeGuard([] { QSqlDatabase::removeDatabase(Connection); });
    {
        QSqlDatabase db = QSqlDatabase::database(Connection);
        const QDate week(2026, 12, 20);
        const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
        for (const char* cell : {"07:00 - 15:00", "08:00 - 16:00"}) {
            WeekTableRows table;
            QVector<bool> changed;
            LoadWeekSchedule(db, employees, week, table, employees.size(), changed);
            SetCellText(table[0], 0, cell);
            changed[0] = true;
            QVERIFY2(SaveWeekSchedule(db, employees, week, table, changed, &error),
                     qPrintable(error));
        }
        QSqlQuery query(db);
        QVERIFY(query.exec("Select Userid, SunIn1 from UserSchedule"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString() + " " + query.value(1).toString(),
                 QString("A1 08:00:00"));
        QVERIFY(!query.next());
        db.close();
    }
}

void ServerDatabaseTest::idsCompareIgnoringCase() {
    exec("Insert into UserInfo (Userid, Name) values ('ann', 'Ann'), ('bo', 'Bo')");
    QSqlDatabase db = fixture();
    QSqlQuery query(db);
    // The statement has no COLLATE clause, so ANN finds ann through the collation of the Userid
    // column itself.
    query.prepare("Select Name from UserInfo where Userid = ?");
    query.addBindValue("ANN");
    QVERIFY(query.exec());
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("Ann"));
    // A second row would mean that the comparison also matched bo.
    QVERIFY(!query.next());
}

void ServerDatabaseTest::namesSortAsThePrograms() {
    // Mixes upper and lower case with accented letters, where plain code order would go wrong: it
    // puts Zoë before anna and ärger after zacharias.
    const QStringList names = {"Zoë", "ärger", "Anna", "zacharias", "Bär", "anna", "Émile", "Eva"};
    QStringList sorted;
    QSqlDatabase db = fixture();
    for (const QString& person : names) {
        QSqlQuery insert(db);
        insert.prepare("Insert into UserInfo (Userid, Name) values (?, ?)");
        insert.addBindValue(QString::number(sorted.size()) + "-" + QString::number(qHash(person)));
        insert.addBindValue(person);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    QSqlQuery query(db);
    // For names the collation holds equal, rowid decides, which is expected to follow the order of
    // insertion. The stable sort below likewise keeps equal names in list order, so both sides
    // settle ties alike.
    QVERIFY(query.exec("Select Name from UserInfo Order by Name COLLATE PersonName, rowid"));
    while (query.next())
        sorted << query.value(0).toString();
    QStringList expected = names;
    const QCollator collator = NameCollator();
    std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
        // Must be a strict less-than: std::stable_sort requires that equal names compare false
        // both ways.
        return collator.compare(a, b) < 0;
    });
    QCOMPARE(sorted, expected);
}

// Runs the tests under QCoreApplication, so no display is needed. The .moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ServerDatabaseTest)
#include "tst_serverdatabase.moc"
