#include "core/datetext.h"
#include "damagedfile.h"
#include "data/absencestore.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "demodata.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ToolPath = QStringLiteral(KESTRANE_DB_PATH);
const QString Connection = QStringLiteral("demo-check");
// An override week may start up to 7 * 4 = 28 days before or after the Sunday of the current week.
constexpr int MaxOverrideWeeksAway = 4;

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolResult RunTool(const QStringList& arguments) {
    QProcess process;
    process.start(ToolPath, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QByteArray FileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An absent shift, with neither start nor end, is valid; a start without an end, or the reverse,
// is not.
bool ValidShift(const std::optional<QTime>& in, const std::optional<QTime>& out) {
    if (in.has_value() != out.has_value())
        return false;
    if (!in)
        return true;
    // Starts and ends fall on quarter hours: 09:15 passes, 09:10 does not. An end of 00:00 means
    // the end of the day, so 16:00 to 00:00 is in order although 00:00 is the smaller QTime.
    const bool onGrid = in->minute() % 15 == 0 && out->minute() % 15 == 0;
    const bool ordered = *in < *out || *out == QTime(0, 0);
    return onGrid && ordered && in->second() == 0 && out->second() == 0;
}

// For ends only: 00:00 counts as 1440, the end of the day, and 17:00 as 1020. A start at 00:00 is
// minute 0 and must not go through here.
int EndMinutes(const QTime& out) {
    return out == QTime(0, 0) ? 24 * 60 : out.hour() * 60 + out.minute();
}

// Every day: each shift well formed, shift 2 only after shift 1 and later than its end.
QString ShiftRuleViolation(const ShiftRecord& shifts) {
    for (int day = 0; day < 7; ++day) {
        // Both shifts are checked before their order is, because EndMinutes dereferences the end
        // of shift 1, and only a well formed shift with a start is sure to have one.
        for (int shift = 1; shift <= 2; ++shift)
            if (!ValidShift(shifts.in(day, shift), shifts.out(day, shift)))
                return QString("day %1 shift %2 is malformed").arg(day).arg(shift);
        // The gap must be real: after an end at 12:00 (720) a start at 12:00 breaks the rule,
        // while 12:15 (735) keeps it. After an end at midnight (1440) no start is late enough, as
        // the last minute of a day is 1439.
        if (shifts.in(day, 2) &&
            (!shifts.in(day, 1) || shifts.in(day, 2)->hour() * 60 + shifts.in(day, 2)->minute() <=
                                       EndMinutes(*shifts.out(day, 1))))
            return QString("day %1 has a shift 2 that does not follow shift 1").arg(day);
    }
    return {};
}

bool HasSplitDay(const ShiftRecord& shifts) {
    for (int day = 0; day < 7; ++day)
        if (shifts.in(day, 1) && shifts.in(day, 2))
            return true;
    return false;
}

bool HasMidnightEnd(const ShiftRecord& shifts) {
    for (int day = 0; day < 7; ++day)
        for (int shift = 1; shift <= 2; ++shift)
            if (shifts.out(day, shift) == QTime(0, 0))
                return true;
    return false;
}

// Every row of a table as text, in a fixed order, to compare two databases.
QStringList Dump(QSqlDatabase& db, const QString& table, const QString& order) {
    QSqlQuery query = RunQuery(db, "Select * from " + table + " Order by " + order);
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.isNull(i) ? "NULL" : query.value(i).toString());
        rows << values.join('|');
    }
    return rows;
}

} // namespace

class TestKestraneDb : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void demoTemplates();
    void demoEmployees();
    void demoEmployeeFields();
    void demoOverrides_data();
    void demoOverrides();
    void demoStoredForms();
    void demoIsDeterministic();
    void demoAbsences();
    void demoRefusesDatabaseWithRecords();
    void demoWritesNothingOnFailure();

    void toolCreate();
    void toolDemo();
    void toolRefusesExistingFile_data();
    void toolRefusesExistingFile();
    void toolMissingFolder();
    void toolUsage_data();
    void toolUsage();
    void toolAnswersHelpAndVersion_data();
    void toolAnswersHelpAndVersion();
    void toolVerify_data();
    void toolVerify();
    void toolVerifyUsage_data();
    void toolVerifyUsage();

private:
    // A new fixture file with demo data for the given day, open as db().
    void writeDemo(const QDate& today, const QString& fileName = "kestrane.mdb");
    // Opens the connection again if it is closed. The returned handle must be gone before
    // removeDatabase is called for it.
    QSqlDatabase db() { return QSqlDatabase::database(Connection); }
    QString path(const QString& fileName) const { return QDir(dir_->path()).filePath(fileName); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestKestraneDb::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestKestraneDb::cleanup() {
    // Connections go first because an open database file can't be deleted on some platforms. The
    // false keeps database() from opening a connection merely to close it, and the unnamed handle
    // is gone by the time removeDatabase runs.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    dir_.reset();
}

void TestKestraneDb::writeDemo(const QDate& today, const QString& fileName) {
    const QString file = CreateFixtureDatabase(*dir_, fileName);
    QSqlDatabase fixture = FixtureConnection(file, Connection);
    QString error;
    QVERIFY2(WriteDemoData(fixture, today, &error), qPrintable(error));
}

void TestKestraneDb::demoTemplates() {
    writeDemo(QDate(2026, 12, 20));
    QSqlDatabase database = db();
    const QVector<TemplateRecord> templates = QueryTemplates(database);
    QVERIFY(templates.size() >= 4);

    QSet<QString> names;
    bool split = false;
    bool midnight = false;
    for (const TemplateRecord& record : templates) {
        // Employees use id 0 for a week without a template, so no template may have it.
        QVERIFY(record.id != 0);
        QVERIFY(!record.name.isEmpty() && record.name.size() <= 20);
        // Lower case, so that Early and early become one entry and the size check after the loop
        // fails.
        names.insert(record.name.toLower());
        QVERIFY(record.shifts != ShiftRecord());
        const QString violation = ShiftRuleViolation(record.shifts);
        QVERIFY2(violation.isEmpty(), qPrintable(record.name + ": " + violation));
        split = split || HasSplitDay(record.shifts);
        midnight = midnight || HasMidnightEnd(record.shifts);
    }
    QCOMPARE(names.size(), templates.size());
    QVERIFY2(split, "no template has a day with two shifts");
    QVERIFY2(midnight, "no template has a shift ending at midnight");
}

void TestKestraneDb::demoEmployees() {
    writeDemo(QDate(2026, 12, 20));
    QSqlDatabase database = db();
    const QVector<EmployeeRecord> employees = QueryEmployees(database, AllEmployeesQuery);
    QVERIFY(employees.size() >= 25);

    QSet<qint64> templateIds;
    for (const TemplateRecord& record : QueryTemplates(database))
        templateIds.insert(record.id);

    // A capital E and exactly three digits: E001 fits, E1 and E0001 do not.
    const QRegularExpression idForm("^E\\d{3}$");
    QSet<QString> ids;
    int withoutTemplates = 0;
    int alternating = 0;
    bool apostrophe = false;
    for (const EmployeeRecord& employee : employees) {
        QVERIFY2(idForm.match(employee.userid).hasMatch(), qPrintable(employee.userid));
        ids.insert(employee.userid.toLower());
        QVERIFY(!employee.name.isEmpty() && employee.name.size() <= 50);
        // An apostrophe ends a string literal in SQL, so such a name is stored whole only when it
        // is bound or escaped.
        apostrophe = apostrophe || employee.name.contains('\'');
        for (qint64 id : {employee.week1, employee.week2})
            QVERIFY2(id == 0 || templateIds.contains(id),
                     qPrintable(employee.userid + " names a missing template"));
        // A bool adds 0 or 1. Template ids 1 and 2 count as alternating; 1 and 1, or 1 and 0, do
        // not.
        withoutTemplates += employee.week1 == 0 && employee.week2 == 0;
        alternating +=
            employee.week1 != 0 && employee.week2 != 0 && employee.week1 != employee.week2;
    }
    QCOMPARE(ids.size(), employees.size());
    QVERIFY(apostrophe);
    QVERIFY(withoutTemplates >= 1);
    QVERIFY(alternating >= 1);
    // Integer division: of 25 employees at most 11 may lack templates, since 25 / 2 is 12.
    QVERIFY2(withoutTemplates < employees.size() / 2, "most employees should have templates");
}

void TestKestraneDb::demoEmployeeFields() {
    writeDemo(QDate(2026, 12, 20));
    QSqlDatabase database = db();
    QSqlQuery query = RunQuery(database, "Select * from UserInfo");
    int rows = 0;
    while (query.next()) {
        ++rows;
        for (const QString& field : TableFields(UserInfoTable))
            QVERIFY2(!query.isNull(field), qPrintable(field + " is empty"));
        for (const char* field : {"UseFingerprint", "LunchDuration", "LunchPunchOut", "TemplateId"})
            QCOMPARE(query.value(field).toInt(), 0);
        for (const char* field : {"Password", "Street", "State", "Zip", "Phone1", "Phone2"})
            QCOMPARE(query.value(field).toString(), QString());
    }
    QVERIFY(rows >= 25);
}

// The first two days are the two ends of one Sunday-to-Saturday week; the others put the weeks
// around a year's end, a leap day and a plain summer week.
void TestKestraneDb::demoOverrides_data() {
    QTest::addColumn<QDate>("today");
    QTest::newRow("sunday") << QDate(2026, 12, 20);
    QTest::newRow("saturday") << QDate(2026, 12, 26);
    QTest::newRow("new year's eve") << QDate(2025, 12, 31);
    QTest::newRow("leap day") << QDate(2028, 2, 29);
    QTest::newRow("mid-year") << QDate(2024, 7, 10);
}

// Override weeks start on Sundays near today, belong to listed employees and differ from both
// of the employee's templates (else they would be no override at all).
void TestKestraneDb::demoOverrides() {
    QFETCH(QDate, today);
    writeDemo(today);
    QSqlDatabase database = db();

    QHash<qint64, ShiftRecord> templates;
    for (const TemplateRecord& record : QueryTemplates(database))
        templates.insert(record.id, record.shifts);
    QHash<QString, EmployeeRecord> employees;
    for (const EmployeeRecord& employee : QueryEmployees(database, AllEmployeesQuery))
        employees.insert(employee.userid, employee);

    QSqlQuery query = RunQuery(database, "Select * from UserSchedule");
    const QDate thisWeek = today.addDays(-(today.dayOfWeek() % 7));
    int rows = 0;
    int inThisWeek = 0;
    QSet<QString> people;
    while (query.next()) {
        ++rows;
        const QString userid = query.value("Userid").toString();
        const QDate start = QDate::fromString(query.value("StartDate").toString(), "yyyy-MM-dd");
        QVERIFY2(employees.contains(userid), qPrintable(userid));
        QVERIFY(start.isValid());
        QCOMPARE(start.dayOfWeek(), int(Qt::Sunday));
        QVERIFY2(qAbs(thisWeek.daysTo(start)) <= 7 * MaxOverrideWeeksAway,
                 qPrintable(start.toString(Qt::ISODate)));
        inThisWeek += start == thisWeek;
        people.insert(userid);

        const ShiftRecord shifts = ShiftsFromSqlRecord(query.record());
        const QString violation = ShiftRuleViolation(shifts);
        QVERIFY2(violation.isEmpty(), qPrintable(userid + ": " + violation));
        const EmployeeRecord& employee = employees[userid];
        QVERIFY2(shifts != templates.value(employee.week1), qPrintable(userid));
        QVERIFY2(shifts != templates.value(employee.week2), qPrintable(userid));
    }
    QVERIFY(rows >= 5);
    QVERIFY(inThisWeek >= 1);
    QVERIFY(people.size() >= 5);
    QVERIFY(people.size() < employees.size());
}

// Times as HH:MM:SS text, dates as YYYY-MM-DD text, an empty field as NULL.
void TestKestraneDb::demoStoredForms() {
    writeDemo(QDate(2026, 12, 20));
    QSqlDatabase database = db();
    const QRegularExpression timeForm("^([01]\\d|2[0-3]):[0-5]\\d:00$");
    int nulls = 0;
    for (const QString& table : {ScheduleTemplateTable, UserScheduleTable}) {
        for (const QString& field : ShiftFieldNames()) {
            QSqlQuery query =
                RunQuery(database, "Select typeof(" + field + "), " + field + " from " + table);
            while (query.next()) {
                const QString type = query.value(0).toString();
                if (type == "null") {
                    ++nulls;
                    continue;
                }
                QCOMPARE(type, QString("text"));
                QVERIFY2(timeForm.match(query.value(1).toString()).hasMatch(),
                         qPrintable(table + "." + field + " = " + query.value(1).toString()));
            }
        }
    }
    QVERIFY(nulls > 0);
    QSqlQuery dates = RunQuery(database, "Select typeof(StartDate), StartDate from UserSchedule");
    const QRegularExpression dateForm("^\\d{4}-\\d{2}-\\d{2}$");
    while (dates.next()) {
        QCOMPARE(dates.value(0).toString(), QString("text"));
        QVERIFY(dateForm.match(dates.value(1).toString()).hasMatch());
    }
}

void TestKestraneDb::demoIsDeterministic() {
    const QDate today(2026, 3, 11);
    writeDemo(today, "first.mdb");
    QStringList templates, employees, weeks;
    {
        // Qt needs the handle to be gone before its connection is removed, hence the inner block.
        // Removing the connection frees the name, which writeDemo uses again for second.mdb.
        QSqlDatabase first = db();
        templates = Dump(first, ScheduleTemplateTable, "SchedTempId");
        employees = Dump(first, UserInfoTable, "Userid");
        weeks = Dump(first, UserScheduleTable, "Userid, StartDate");
        first.close();
    }
    QSqlDatabase::removeDatabase(Connection);

    writeDemo(today, "second.mdb");
    QSqlDatabase second = db();
    QCOMPARE(Dump(second, ScheduleTemplateTable, "SchedTempId"), templates);
    QCOMPARE(Dump(second, UserInfoTable, "Userid"), employees);
    QCOMPARE(Dump(second, UserScheduleTable, "Userid, StartDate"), weeks);
}

// A week of leave next week for E003 and a sick day today for E005, read as the program reads
// them.
void TestKestraneDb::demoAbsences() {
    const QDate today(2026, 12, 23); // a Wednesday; its week starts on Sunday the 20th
    writeDemo(today);
    QSqlDatabase fixture = db();
    QStringList read;
    for (const Absence& absence :
         LoadAbsences(fixture, {"E003", "E005", "E001"}, QDate(2026, 12, 20), QDate(2027, 1, 2)))
        read << absence.userid + " " + DateText(absence.date) + " " + AbsenceWord(absence.kind);
    read.sort();
    QStringList expected{"E003 12-28-2026 Leave", "E003 12-29-2026 Leave", "E003 12-30-2026 Leave",
                         "E003 12-31-2026 Leave", "E003 01-01-2027 Leave", "E005 12-23-2026 Sick"};
    expected.sort();
    QCOMPARE(read, expected);
}

void TestKestraneDb::demoRefusesDatabaseWithRecords() {
    const QString file = CreateFixtureDatabase(*dir_);
    QSqlDatabase fixture = FixtureConnection(file, Connection);
    // One template, even without a shift, is enough for a refusal; the counts below show that it
    // stays and nothing joins it.
    InsertTemplate(fixture, "Existing", ShiftRecord());

    QString error;
    QVERIFY(!WriteDemoData(fixture, QDate(2026, 12, 20), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(CountRecords(fixture, ScheduleTemplateTable), 1);
    QCOMPARE(CountRecords(fixture, UserInfoTable), 0);
}

// The override rows are written last; without their table nothing may be left behind.
void TestKestraneDb::demoWritesNothingOnFailure() {
    const QString file = CreateFixtureDatabase(*dir_);
    QSqlDatabase fixture = FixtureConnection(file, Connection);
    // The new table takes a user id but has no column for a start date or shifts, so writing an
    // override fails at the end, with templates and employees already written.
    ExecOrThrow(fixture, "Drop table UserSchedule");
    ExecOrThrow(fixture, "Create table UserSchedule (Userid TEXT)");

    QString error;
    QVERIFY(!WriteDemoData(fixture, QDate(2026, 12, 20), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(CountRecords(fixture, ScheduleTemplateTable), 0);
    QCOMPARE(CountRecords(fixture, UserInfoTable), 0);
}

void TestKestraneDb::toolCreate() {
    const QString file = path("kestrane.mdb");
    const ToolResult result = RunTool({"create", file});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());

    QString error;
    QVERIFY2(OpenScheduleDb(file, &error, Connection), qPrintable(error));
    QSqlDatabase database = db();
    for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable})
        QCOMPARE(CountRecords(database, table), 0);
}

void TestKestraneDb::toolDemo() {
    const QString file = path("kestrane.mdb");
    // Midnight may pass while the tool runs, so the day is taken on both sides and either week may
    // hold the overrides. Usually both are the same day and its records count twice, which does no
    // harm to a test for at least one.
    const QDate before = QDate::currentDate();
    const ToolResult result = RunTool({"demo", file});
    const QDate after = QDate::currentDate();
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());

    QString error;
    QVERIFY2(OpenScheduleDb(file, &error, Connection), qPrintable(error));
    QSqlDatabase database = db();
    QVERIFY(CountRecords(database, ScheduleTemplateTable) >= 4);
    QVERIFY(CountRecords(database, UserInfoTable) >= 25);
    // The override weeks lie around the day the tool ran.
    int inThisWeek = 0;
    for (const QDate& day : {before, after})
        inThisWeek += QueryWeekRecords(database, day.addDays(-(day.dayOfWeek() % 7))).size();
    QVERIFY(inThisWeek >= 1);
}

void TestKestraneDb::toolRefusesExistingFile_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("create") << "create";
    QTest::newRow("demo") << "demo";
}

void TestKestraneDb::toolRefusesExistingFile() {
    QFETCH(QString, command);
    const QString file = path("kestrane.mdb");
    const QByteArray contents = "not a database, and it stays that way\n";
    {
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(contents);
    }
    const ToolResult result = RunTool({command, file});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QDir::toNativeSeparators(file)), qPrintable(result.err));
    QCOMPARE(FileContents(file), contents);
}

void TestKestraneDb::toolMissingFolder() {
    const QString file = path("no such folder/kestrane.mdb");
    const ToolResult result = RunTool({"demo", file});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(!result.err.isEmpty());
    QVERIFY(!QFile::exists(file));
}

void TestKestraneDb::toolUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("no path") << QStringList{"create"};
    // An empty path counts as a wrong command line, with status 2, rather than as a file that
    // can't be made.
    QTest::newRow("empty path") << QStringList{"demo", ""};
    QTest::newRow("unknown command") << QStringList{"drop", "kestrane.mdb"};
    QTest::newRow("too many") << QStringList{"create", "a.mdb", "b.mdb"};
}

void TestKestraneDb::toolUsage() {
    QFETCH(QStringList, arguments);
    QProcess process;
    // RunTool can't set a working directory. Here it matters: kestrane.mdb and a.mdb are relative,
    // so a file made in spite of the error would land in this folder and be found by the last
    // check.
    process.setWorkingDirectory(dir_->path());
    process.start(ToolPath, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(err.contains("Usage"), qPrintable(err));
    QVERIFY2(err.contains("writes the database file"), qPrintable(err));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
}

// Help and version go to standard output and succeed; the version is the whole output.
void TestKestraneDb::toolAnswersHelpAndVersion_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("whole");
    const QString usage = "Usage: kestrane-db create PATH";
    const QString version = "kestrane-db " KESTRANE_VERSION "\n";
    QTest::newRow("--help") << "--help" << usage << false;
    QTest::newRow("-h") << "-h" << usage << false;
    QTest::newRow("--help names verify") << "--help"
                                         << "kestrane-db verify PATH" << false;
    QTest::newRow("--version") << "--version" << version << true;
    QTest::newRow("-v") << "-v" << version << true;
}

void TestKestraneDb::toolAnswersHelpAndVersion() {
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QFETCH(bool, whole);
    QProcess process;
    process.setWorkingDirectory(dir_->path());
    process.start(ToolPath, {option});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (whole)
        QCOMPARE(out, expected);
    else
        QVERIFY2(out.contains(expected), qPrintable(out));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
}

void TestKestraneDb::toolVerify_data() {
    QTest::addColumn<QString>("damage"); // "", "header", "key", "missing" or "text"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected"); // on stdout for 0, else on stderr; %1 the file
    QTest::newRow("sound") << "" << 0 << "%1: no damage found\n";
    QTest::newRow("page header")
        << "header" << 1
        << "kestrane-db verify: %1 is damaged:\n  Fragmentation of 0 bytes reported as 5 on page";
    // Only the full check compares each index with its table.
    QTest::newRow("index key") << "key" << 1
                               << "kestrane-db verify: %1 is damaged:\n"
                                  "  row 1 missing from index UserInfoName\n";
    QTest::newRow("missing") << "missing" << 1
                             << "kestrane-db verify: The database file %1 does not exist.\n";
    QTest::newRow("not a database")
        << "text" << 1 << "kestrane-db verify: %1: file is not a database\n";
}

// The file is only read; sound, it gets a line on standard output, else standard error tells
// what was found.
void TestKestraneDb::toolVerify() {
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    QString file = path("kestrane.mdb");
    if (damage == "text") {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(4096, 'x'));
    } else if (damage != "missing") {
        file = CreateFixtureDatabase(*dir_);
        ArrangeFixture(file, [](QSqlDatabase& db) {
            AddFixtureEmployee(db, "e1", "Adam");
            AddFixtureEmployee(db, "e2", "Bea");
        });
    }
    if (damage == "header")
        DamageIndexPage(file, "UserInfoName", IndexDamage::PageHeader);
    if (damage == "key")
        DamageIndexPage(file, "UserInfoName", IndexDamage::Key, "Adam");
    const QByteArray before = FileContents(file);

    const ToolResult result = RunTool({"verify", file});
    QCOMPARE(result.exitCode, exitCode);
    const QString text = expected.arg(QDir::toNativeSeparators(file));
    if (exitCode == 0) {
        QCOMPARE(result.out, text);
        QCOMPARE(result.err, QString());
    } else {
        QVERIFY2(result.err.startsWith(text), qPrintable(result.err));
        QCOMPARE(result.out, QString());
    }
    QCOMPARE(FileContents(file), before);
    QCOMPARE(QFile::exists(file), damage != "missing");
}

void TestKestraneDb::toolVerifyUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason"); // on stderr before the usage; empty: the usage on stdout
    QTest::newRow("--help") << QStringList{"verify", "--help"} << 0 << "";
    QTest::newRow("-h") << QStringList{"verify", "-h"} << 0 << "";
    QTest::newRow("no path") << QStringList{"verify"} << 2 << "PATH is missing";
    QTest::newRow("empty path") << QStringList{"verify", ""} << 2 << "PATH is missing";
    QTest::newRow("two paths") << QStringList{"verify", "a.mdb", "b.mdb"} << 2
                               << "one PATH is checked at a time";
    QTest::newRow("unknown option")
        << QStringList{"verify", "--quick"} << 2 << "unknown option --quick";
    QTest::newRow("server") << QStringList{"verify", "postgresql://ann@db.example/kestrane"} << 2
                            << "postgresql://ann@db.example/kestrane is a server database";
}

void TestKestraneDb::toolVerifyUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    QProcess process;
    process.setWorkingDirectory(dir_->path());
    process.start(ToolPath, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    const QString usage = "Usage: kestrane-db verify PATH\n";
    if (reason.isEmpty()) {
        QVERIFY2(out.startsWith(usage), qPrintable(out));
        QCOMPARE(err, QString());
    } else {
        QVERIFY2(err.startsWith("kestrane-db verify: " + reason), qPrintable(err));
        QVERIFY2(err.contains(usage), qPrintable(err));
        QCOMPARE(out, QString());
    }
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestKestraneDb)
#include "tst_kestranedb.moc"
