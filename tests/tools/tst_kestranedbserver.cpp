#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "data/server.h"
#include "demodata.h"
#include "testserver.h"
#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ToolPath = QStringLiteral(KESTRANE_DB_PATH);
const QString Connection = QStringLiteral("tool-check");

struct ToolResult {
    int exitCode = -1;
    QString err;
};

ToolResult RunTool(const QStringList& arguments) {
    QProcess process;
    process.start(ToolPath, arguments);
    // A start that fails, a wait beyond 60 seconds or a crash leaves exit code -1, which the tests
    // never expect.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

// Every row of a table as text, the given fields in a fixed order, to compare two databases.
QStringList Dump(QSqlDatabase& db, const QString& table, const QString& order) {
    const QStringList fields = TableFields(table);
    QSqlQuery query =
        RunQuery(db, "Select " + fields.join(", ") + " from " + table + " Order by " + order);
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < fields.size(); ++i)
            values << (query.isNull(i) ? "NULL" : query.value(i).toString());
        rows << values.join('|');
    }
    return rows;
}

// The declared type of every field, as the engine names it, lower case.
QMap<QString, QString> SqliteTypes(QSqlDatabase& db, const QString& table) {
    QSqlQuery query = RunQuery(db, "Select name, type from pragma_table_info(?)", {table});
    QMap<QString, QString> types;
    while (query.next())
        types.insert(query.value(0).toString().toLower(), query.value(1).toString().toLower());
    return types;
}

QMap<QString, QString> ServerTypes(QSqlDatabase& db, const QString& table) {
    QSqlQuery query = RunQuery(db,
                                  "Select lower(column_name), data_type from "
                                  "information_schema.columns where table_name = lower(?)",
                                  {table});
    QMap<QString, QString> types;
    while (query.next())
        types.insert(query.value(0).toString(), query.value(1).toString());
    return types;
}

} // namespace

// kestrane-db on a database of a PostgreSQL server.
class KestraneDbServerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void createMakesTheFilesTables();
    void createRefusesADatabaseWithTables_data();
    void createRefusesADatabaseWithTables();
    void demoWritesWhatItWritesIntoAFile();
    void toolDemoOpens();
    void exportGivesTheFilesExport_data();
    void exportGivesTheFilesExport();
    void exportWorksForALoginThatMayOnlyRead();
    void passwordOnTheCommandLineIsRefusedUnshown();
    void passwordComesOnlyFromLibpqsWays();
    void droppedSchemaCanBeMadeAgain();

private:
    TestServer server;
    // Shared by all tests and not emptied between them, so each database file made in it needs its
    // own name, such as types.mdb or export-csv.mdb.
    QTemporaryDir dir;
    int databases = 0;
    QString url;
};

void KestraneDbServerTest::initTestCase() {
    START_TEST_SERVER(server);
}

void KestraneDbServerTest::init() {
    // Numbers are not reused: the first test gets tool1, the next tool2. An empty database is
    // needed each time because create and demo refuse one that has tables.
    const QString name = QString("tool%1").arg(++databases);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    url = server.url(name);
}

void KestraneDbServerTest::cleanup() {
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

void KestraneDbServerTest::createMakesTheFilesTables() {
    const ToolResult result = RunTool({"create", url});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QString error;
    QVERIFY2(OpenScheduleDb(url, &error, Connection), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database(Connection);
    QSqlDatabase file = FixtureConnection(CreateFixtureDatabase(dir, "types.mdb"), "file");
    // SQLite's INTEGER holds 64 bits, as bigint does.
    const QMap<QString, QString> serverType = {{"text", "text"}, {"integer", "bigint"}};
    for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable}) {
        QCOMPARE(CountRecords(db, table), 0);
        const QMap<QString, QString> fileTypes = SqliteTypes(file, table);
        const QMap<QString, QString> types = ServerTypes(db, table);
        // The loop below goes over the file's fields, so a field missing there would go unnoticed
        // without this count.
        QCOMPARE(fileTypes.size(), TableFields(table).size());
        // Table and field stand on both sides to show up in a failure. A field missing on the
        // server gives an empty type, which matches neither text nor bigint.
        for (auto field = fileTypes.cbegin(); field != fileTypes.cend(); ++field)
            QCOMPARE(table + "." + field.key() + " " + types.value(field.key()),
                     table + "." + field.key() + " " + serverType.value(field.value()));
    }
}

void KestraneDbServerTest::createRefusesADatabaseWithTables_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("create") << "create";
    QTest::newRow("demo") << "demo";
}

void KestraneDbServerTest::createRefusesADatabaseWithTables() {
    QFETCH(QString, command);
    // The first run fills the database, so the second meets tables with rows.
    QCOMPARE(RunTool({"demo", url}).exitCode, 0);
    QString error;
    QVERIFY2(OpenScheduleDb(url, &error, Connection), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database(Connection);
    const QStringList before = Dump(db, UserInfoTable, "Userid");
    const ToolResult result = RunTool({command, url});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, "kestrane-db: " + url +
                             ": the database already holds a table UserInfo; nothing is "
                             "changed.\n");
    QCOMPARE(Dump(db, UserInfoTable, "Userid"), before);
}

void KestraneDbServerTest::demoWritesWhatItWritesIntoAFile() {
    const QDate today(2026, 12, 20);
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    QVERIFY2(OpenScheduleDb(url, &error, Connection), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database(Connection);
    QVERIFY2(WriteDemoData(db, today, &error), qPrintable(error));
    QSqlDatabase file = FixtureConnection(CreateFixtureDatabase(dir, "demo.mdb"), "file");
    QVERIFY2(WriteDemoData(file, today, &error), qPrintable(error));

    // Two empty dumps would be equal too, so the rows are counted first.
    QVERIFY(CountRecords(db, UserInfoTable) >= 25);
    // The first element spells out std::pair, which fixes the type that the plain braces after it
    // are converted to.
    for (const auto& [table, order] : {std::pair{UserInfoTable, QString("Userid")},
                                       {ScheduleTemplateTable, "SchedTempId"},
                                       {UserScheduleTable, "Userid, StartDate"}})
        QCOMPARE(Dump(db, table, order), Dump(file, table, order));
}

void KestraneDbServerTest::toolDemoOpens() {
    const ToolResult result = RunTool({"demo", url});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QString error;
    QVERIFY2(OpenScheduleDb(url, &error, Connection), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::database(Connection);
    QVERIFY(CountRecords(db, ScheduleTemplateTable) >= 4);
    QVERIFY(CountRecords(db, UserInfoTable) >= 25);
    QVERIFY(CountRecords(db, UserScheduleTable) >= 1);
    // The employees' templates are the ids the server gave the templates.
    QSqlQuery unknown = RunQuery(db, "Select count(*) from UserInfo where SchTempIdWeek1 <> 0 "
                                        "and SchTempIdWeek1 not in (Select SchedTempId from "
                                        "ScheduleTemplate)");
    QVERIFY(unknown.next());
    QCOMPARE(unknown.value(0).toInt(), 0);
    QSqlQuery used = RunQuery(db, "Select count(*) from UserInfo where SchTempIdWeek1 <> 0");
    QVERIFY(used.next());
    QVERIFY(used.value(0).toInt() > 0);
}

void KestraneDbServerTest::exportGivesTheFilesExport_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << "csv";
    QTest::newRow("ics") << "ics";
}

// kestrane-db demo, then kestrane-db export, on the server and into a file: the same bytes.
void KestraneDbServerTest::exportGivesTheFilesExport() {
    QFETCH(QString, format);
    const QString file = dir.filePath("export-" + format + ".mdb");
    QCOMPARE(RunTool({"demo", url}).exitCode, 0);
    QCOMPARE(RunTool({"demo", file}).exitCode, 0);
    // The range takes in 28 days on either side of today, 57 days in all, in the MM-DD-YYYY form
    // the tool expects.
    const QDate today = QDate::currentDate();
    const QString from = today.addDays(-28).toString("MM-dd-yyyy");
    const QString to = today.addDays(28).toString("MM-dd-yyyy");
    QByteArray written[2];
    const QString sources[2] = {url, file};
    for (int i = 0; i < 2; ++i) {
        const QString output = dir.filePath(QString("plan%1.%2").arg(i).arg(format));
        const ToolResult result =
            RunTool({"export", "--format", format, "--from", from, "--to", to, sources[i], output});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QFile exported(output);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        written[i] = exported.readAll();
    }
    // Two exports that are nearly empty would match without proving much.
    QVERIFY(written[1].count('\n') > 100);
    if (format == "ics") {
        // Each calendar carries the moment it was written.
        static const QRegularExpression stamp("DTSTAMP:[0-9TZ]+");
        for (QByteArray& calendar : written)
            calendar = QString::fromUtf8(calendar).replace(stamp, "DTSTAMP").toUtf8();
    }
    QCOMPARE(written[0], written[1]);
}

// A login granted only select exports what the planner's login exports; the demo it may not
// write is refused with the sentence the program gives it, and nothing is written.
void KestraneDbServerTest::exportWorksForALoginThatMayOnlyRead() {
    QCOMPARE(RunTool({"demo", url}).exitCode, 0);
    const QString name = url.section('/', -1);
    const QString role = "viewer" + name;
    QVERIFY2(server.addLogin(role), qPrintable(server.error()));
    QSqlDatabase db = server.connect(name, "check");
    QSqlQuery query(db);
    QVERIFY(
        query.exec("Grant select on UserInfo, ScheduleTemplate, UserSchedule, Absence to " + role));
    const QString reader = QString(url).replace("kestrane@", role + "@");
    const QDate today = QDate::currentDate();
    const QString from = today.addDays(-14).toString("MM-dd-yyyy");
    const QString to = today.addDays(14).toString("MM-dd-yyyy");
    QByteArray written[2];
    const QString logins[2] = {url, reader};
    for (int i = 0; i < 2; ++i) {
        const QString output = dir.filePath(QString("%1-%2.csv").arg(name).arg(i));
        const ToolResult result =
            RunTool({"export", "--format", "csv", "--from", from, "--to", to, logins[i], output});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.exitCode, 0);
        QFile exported(output);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        written[i] = exported.readAll();
    }
    QVERIFY(written[0].count('\n') > 50);
    QCOMPARE(written[1], written[0]);

    QVERIFY(query.exec("Select count(*) from UserInfo"));
    QVERIFY(query.next());
    const int employees = query.value(0).toInt();
    QString error;
    QVERIFY2(OpenScheduleDb(reader, &error, Connection), qPrintable(error));
    QSqlDatabase readerDb = QSqlDatabase::database(Connection);
    QVERIFY(!WriteDemoData(readerDb, today, &error));
    QCOMPARE(error, "The user " + role +
                        " may only read this database: the plan can be looked at, printed and "
                        "exported, but no change can be saved.");
    QVERIFY(query.exec("Select count(*) from UserInfo"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), employees);
}

void KestraneDbServerTest::passwordOnTheCommandLineIsRefusedUnshown() {
    // The test relies on the address naming the user kestrane: without kestrane@ in it nothing is
    // replaced, create succeeds and the exit code check fails.
    const QString withPassword = QString(url).replace("kestrane@", "kestrane:Secret42@");
    const ToolResult result = RunTool({"create", withPassword});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("A password is not taken from the command line"),
             qPrintable(result.err));
    QVERIFY2(!result.err.contains("Secret42"), qPrintable(result.err));
    // The last part of the address after a slash is the database name, such as tool1. No table in
    // it shows that the refusal came before any work.
    QSqlDatabase db = server.connect(url.section('/', -1), "check");
    QSqlQuery tables(db);
    QVERIFY(tables.exec("Select count(*) from pg_tables where schemaname = current_schema()"));
    QVERIFY(tables.next());
    QCOMPARE(tables.value(0).toInt(), 0);
}

// The tool asks nobody for a password: without one from libpq's ways it fails with the
// server's text, with PGPASSWORD it works.
void KestraneDbServerTest::passwordComesOnlyFromLibpqsWays() {
    QCOMPARE(RunTool({"demo", url}).exitCode, 0);
    const QString database = url.section('/', -1);
    const QString login = "carl" + database;
    QVERIFY2(server.addPasswordLogin(login, "Carl own 42", "scram-sha-256", database),
             qPrintable(server.error()));
    const QString carlUrl = QString(url).replace("kestrane@", login + "@");
    for (const bool fromEnvironment : {false, true}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (fromEnvironment)
            environment.insert("PGPASSWORD", "Carl own 42");
        process.setProcessEnvironment(environment);
        const QString output = dir.filePath(QString("carl%1.csv").arg(fromEnvironment));
        process.start(ToolPath, {"export", "--format", "csv", "--from", "01-01-2024", "--to",
                                 "01-07-2024", carlUrl, output});
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(process.exitCode() == (fromEnvironment ? 0 : 1), qPrintable(err));
        QCOMPARE(QFileInfo::exists(output), fromEnvironment);
        if (!fromEnvironment)
            QVERIFY2(err.contains("no password supplied"), qPrintable(err));
    }
}

void KestraneDbServerTest::droppedSchemaCanBeMadeAgain() {
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    QVERIFY2(DropServerSchema(url, &error, "drop"), qPrintable(error));
    // Opening names a table that is missing, here UserInfo; so the drop took the tables but left
    // the database itself, which create can fill again.
    QVERIFY(!OpenScheduleDb(url, &error, Connection));
    QCOMPARE(error, url + ": The table UserInfo is missing.");
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    QVERIFY2(OpenScheduleDb(url, &error, Connection), qPrintable(error));
}

QTEST_GUILESS_MAIN(KestraneDbServerTest)
#include "tst_kestranedbserver.moc"
