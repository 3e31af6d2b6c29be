#include "data/database.h"
#include "data/records.h"
#include "fulldisk.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString ToolPath = QStringLiteral(KESTRANE_DB_PATH);

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// fileSizeLimit, when given, caps every file the tool writes at that many bytes, as a full disk.
ToolResult RunTool(const QStringList& arguments, rlim_t fileSizeLimit = 0) {
    QProcess process;
    if (fileSizeLimit)
        process.setChildProcessModifier([fileSizeLimit] { LimitFileSize(fileSizeLimit); });
    process.start(ToolPath, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray FileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ann works Mondays 09:00-17:00 in every week; Cy has no template.
void ArrangeStaff(QSqlDatabase& db) {
    ShiftRecord shifts;
    // Day 0 is Sunday, so day 1 is Monday; the second argument is the shift of that day.
    shifts.in(1, 1) = QTime(9, 0);
    shifts.out(1, 1) = QTime(17, 0);
    // The same template id goes in for both weeks, so Ann's plan does not depend on which of the
    // two a date falls in.
    const qint64 early = InsertTemplate(db, "Early", shifts);
    AddFixtureEmployee(db, "ann", "Ann Berg", early, early);
    AddFixtureEmployee(db, "cy", "Cy Dahl");
}

} // namespace

// kestrane-db export as a user runs it.
class TestExportCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void helpShowsTheUsage();
    void writesCsv();
    void writesIcsOfOneEmployee();
    void writesOneFilePerEmployee();
    void absentDaysInCsvAndOnlyWhenAskedInIcs();
    void faultsLeaveNoFile_data();
    void faultsLeaveNoFile();
    void faultKeepsAnExistingFile();
    void foreignShiftsAreNamedOnce();
    void fullDiskKeepsEveryFile_data();
    void fullDiskKeepsEveryFile();
    void databaseIsNeverAnOutput_data();
    void databaseIsNeverAnOutput();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString database;
    QString output;
};

void TestExportCommand::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    database = CreateFixtureDatabase(*dir);
    ArrangeFixture(database, ArrangeStaff);
    output = dir->filePath("out/plan.txt");
    // The folder has to exist before the tool runs: a target in a missing folder is one of the
    // faults tested below.
    QVERIFY(QDir().mkpath(dir->filePath("out")));
}

void TestExportCommand::cleanup() {
    dir.reset();
}

void TestExportCommand::helpShowsTheUsage() {
    const ToolResult result = RunTool({"export", "--help"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("kestrane-db export --format csv|ics --from MM-DD-YYYY"),
             qPrintable(result.out));
    QVERIFY(RunTool({"--help"}).out.contains("kestrane-db export"));
}

void TestExportCommand::writesCsv() {
    const ToolResult result = RunTool({"export", "--format", "csv", "--from", "05-05-1996", "--to",
                                       "05-11-1996", database, output});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // 5 to 11 May 1996 is one week, Sunday to Saturday. Ann's Monday gives 17:00 - 09:00 = 8.00
    // hours, then her total under the Sunday's date; Cy, without shifts, still gets a total of
    // 0.00. Comparing the whole file also fixes the header, the row order and the CRLF line ends.
    QCOMPARE(FileContents(output), QByteArray("Userid,Name,Date,Start,End,Hours\r\n"
                                              "ann,Ann Berg,1996-05-06,09:00,17:00,8.00\r\n"
                                              "ann,Ann Berg,1996-05-05,Total,,8.00\r\n"
                                              "cy,Cy Dahl,1996-05-05,Total,,0.00\r\n"));
}

void TestExportCommand::writesIcsOfOneEmployee() {
    // ANN finds the employee stored as ann, so the id is matched without regard to case, while the
    // UID below carries the stored spelling.
    const ToolResult result = RunTool({"export", "--format", "ics", "--from", "05-01-1996", "--to",
                                       "05-31-1996", "--employee", "ANN", database, output});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QByteArray text = FileContents(output);
    QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\n"));
    QCOMPARE(text.count("BEGIN:VEVENT"), 4); // the Mondays of May 1996
    QVERIFY(text.contains("UID:kestrane-ann-19960506-1@kestrane\r\n"));
    QVERIFY(text.contains("DTSTART:19960527T090000\r\n"));
}

void TestExportCommand::writesOneFilePerEmployee() {
    const QString folder = dir->filePath("staff");
    QVERIFY(QDir().mkpath(folder));
    const ToolResult result = RunTool({"export", "--format", "csv", "--from", "05-05-1996", "--to",
                                       "05-11-1996", "--per-employee", folder, database});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(
        FileContents(QDir(folder).filePath("cy.csv")),
        QByteArray("Userid,Name,Date,Start,End,Hours\r\ncy,Cy Dahl,1996-05-05,Total,,0.00\r\n"));
    QVERIFY(FileContents(QDir(folder).filePath("ann.csv")).contains("1996-05-06,09:00,17:00"));
}

void TestExportCommand::absentDaysInCsvAndOnlyWhenAskedInIcs() {
    // Recorded as a script records them; Cy has no template, so his day counts nothing.
    for (const QStringList& add : {QStringList{"--employee", "ANN", "--kind", "Leave", "--from",
                                               "05-13-1996", "--to", "05-14-1996"},
                                   QStringList{"--employee", "cy", "--kind", "S", "--from",
                                               "05-07-1996", "--to", "05-07-1996"}}) {
        const ToolResult added =
            RunTool(QStringList{"absence", "add"} + add + QStringList{database});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
    }
    const ToolResult csv = RunTool({"export", "--format", "csv", "--from", "05-05-1996", "--to",
                                    "05-18-1996", database, output});
    QVERIFY2(csv.exitCode == 0, qPrintable(csv.err));
    QCOMPARE(FileContents(output), QByteArray("Userid,Name,Date,Start,End,Hours\r\n"
                                              "ann,Ann Berg,1996-05-06,09:00,17:00,8.00\r\n"
                                              "ann,Ann Berg,1996-05-05,Total,,8.00\r\n"
                                              "ann,Ann Berg,1996-05-13,Leave,,8.00\r\n"
                                              "ann,Ann Berg,1996-05-14,Leave,,0.00\r\n"
                                              "ann,Ann Berg,1996-05-12,Total,,0.00\r\n"
                                              "ann,Ann Berg,1996-05-12,Absent,Leave,8.00\r\n"
                                              "cy,Cy Dahl,1996-05-07,Sick,,0.00\r\n"
                                              "cy,Cy Dahl,1996-05-05,Total,,0.00\r\n"
                                              "cy,Cy Dahl,1996-05-05,Absent,Sick,0.00\r\n"
                                              "cy,Cy Dahl,1996-05-12,Total,,0.00\r\n"));

    const QStringList ics{"export", "--format",   "ics",        "--from", "05-05-1996",
                          "--to",   "05-18-1996", "--employee", "ann"};
    const ToolResult plain = RunTool(ics + QStringList{database, output});
    QVERIFY2(plain.exitCode == 0, qPrintable(plain.err));
    QByteArray text = FileContents(output);
    QCOMPARE(text.count("BEGIN:VEVENT"), 1);
    QVERIFY(!text.contains("Leave"));

    const ToolResult asked = RunTool(ics + QStringList{"--absences", database, output});
    QVERIFY2(asked.exitCode == 0, qPrintable(asked.err));
    text = FileContents(output);
    QCOMPARE(text.count("BEGIN:VEVENT"), 3);
    QVERIFY(text.contains("UID:kestrane-ann-19960513-absence@kestrane\r\n"));
    QVERIFY(text.contains("DTSTART;VALUE=DATE:19960514\r\n"));
    QVERIFY(text.contains("DTEND;VALUE=DATE:19960515\r\n"));
    QVERIFY(text.contains(QString::fromUtf8("SUMMARY:Ann Berg — Leave\r\n").toUtf8()));
    QVERIFY(RunTool({"export", "--help"}).out.contains("--absences"));
}

// Status 2 stands for a command line the tool can't accept, 1 for a fault met while carrying out a
// valid one. A target is a path inside the temporary folder, except !nodb, which swaps the
// database instead of the output.
void TestExportCommand::faultsLeaveNoFile_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("target"); // "" for the usual output file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList range{"--from", "05-05-1996", "--to", "05-11-1996"};
    const QStringList csv = QStringList{"--format", "csv"} + range;
    QTest::newRow("bad from date")
        << QStringList{"--format", "csv", "--from", "13-45-1996", "--to", "05-11-1996"} << "" << 2
        << "--from \"13-45-1996\" is not a date";
    QTest::newRow("bad to date") << QStringList{"--format",   "csv",  "--from",
                                                "05-05-1996", "--to", "5/11/1996"}
                                 << "" << 2 << "--to \"5/11/1996\" is not a date";
    QTest::newRow("empty range") << QStringList{"--format",   "csv",  "--from",
                                                "05-11-1996", "--to", "05-05-1996"}
                                 << "" << 2 << "holds no day";
    QTest::newRow("unknown format")
        << QStringList{"--format", "xls"} + range << "" << 2 << "--format must be csv or ics";
    QTest::newRow("no format") << range << "" << 2 << "--format is missing";
    QTest::newRow("unknown option") << csv + QStringList{"--colour"} << "" << 2 << "colour";
    QTest::newRow("unknown employee")
        << csv + QStringList{"--employee", "zed"} << "" << 1 << "no employee has the id zed";
    QTest::newRow("unwritable output") << csv << "missing/plan.csv" << 1 << "could not be written";
    QTest::newRow("output is a folder") << csv << "out" << 1 << "could not be written";
    QTest::newRow("missing database") << csv << "!nodb" << 1 << "nodb.mdb";
}

void TestExportCommand::faultsLeaveNoFile() {
    QFETCH(QStringList, options);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, message);
    // missing/plan.csv becomes a path in the temporary folder; an empty target and !nodb keep the
    // usual output file.
    QString file = target.isEmpty() || target.startsWith('!') ? output : dir->filePath(target);
    const QString db = target == "!nodb" ? dir->filePath("nodb.mdb") : database;
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const ToolResult result = RunTool(QStringList{"export"} + options + QStringList{db, file});
    QCOMPARE(result.exitCode, status);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.err.startsWith("kestrane-db export: "));
    // The target out is the folder made by init; exists() is true for folders too, so the check
    // can't apply to it.
    if (target != "out")
        QVERIFY(!QFile::exists(file));
    // Equal lists show that the tool made neither the missing folder nor nodb.mdb; the empty out
    // folder shows that no half-written or temporary file stays behind.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(dir->filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestExportCommand::faultKeepsAnExistingFile() {
    QFile old(output);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("last week's plan\n");
    old.close();
    // The unknown id has to be found before the output is replaced; a tool that truncated the file
    // first would lose last week's plan.
    const ToolResult result = RunTool({"export", "--format", "ics", "--from", "05-05-1996", "--to",
                                       "05-11-1996", "--employee", "zed", database, output});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(FileContents(output), QByteArray("last week's plan\n"));
}

// Ann's week of 05-05-1996 as another tool wrote it: two Monday shifts that overlap.
void TestExportCommand::foreignShiftsAreNamedOnce() {
    ArrangeFixture(database, [](QSqlDatabase& db) {
        WeekRecord week{"ann", QDate(1996, 5, 5), {}};
        week.shifts.in(1, 1) = QTime(8, 0);
        week.shifts.out(1, 1) = QTime(12, 0);
        week.shifts.in(1, 2) = QTime(10, 0);
        week.shifts.out(1, 2) = QTime(14, 0);
        StoreWeekRecord(db, week);
    });
    const QString folder = dir->filePath("staff");
    QVERIFY(QDir().mkpath(folder));
    const QString line = "  Ann Berg (ann) on 05-06-1996: the two shifts overlap and their common "
                         "time is counted once\n";
    for (const QStringList& outputs :
         {QStringList{database, output}, QStringList{"--per-employee", folder, database}}) {
        const ToolResult result = RunTool(
            QStringList{"export", "--format", "ics", "--from", "05-01-1996", "--to", "05-31-1996"} +
            outputs);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, "kestrane-db export: some days hold shifts the program cannot show "
                             "as they are stored:\n" +
                                 line);
    }
    const ToolResult csv = RunTool({"export", "--format", "csv", "--from", "05-05-1996", "--to",
                                    "05-11-1996", database, output});
    QCOMPARE(csv.exitCode, 0);
    QVERIFY(FileContents(output).contains("ann,Ann Berg,1996-05-05,Total,,6.00\r\n"));
}

void TestExportCommand::fullDiskKeepsEveryFile_data() {
    QTest::addColumn<bool>("perEmployee");
    QTest::newRow("one file") << false;
    QTest::newRow("one file per employee") << true;
}

// The outputs are far smaller than any buffer, so only a writer that sees every byte notices.
void TestExportCommand::fullDiskKeepsEveryFile() {
    QFETCH(bool, perEmployee);
    const QString folder = dir->filePath("staff");
    QVERIFY(QDir().mkpath(folder));
    const QStringList files =
        perEmployee ? QStringList{QDir(folder).filePath("ann.csv"), QDir(folder).filePath("cy.csv")}
                    : QStringList{output};
    for (const QString& file : files) {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep");
    }
    QStringList arguments{"export",     "--format", "csv",       "--from",
                          "05-05-1996", "--to",     "05-11-1996"};
    arguments += perEmployee ? QStringList{"--per-employee", folder, database}
                             : QStringList{database, output};
    const ToolResult result = RunTool(arguments, 20);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("could not be written"), qPrintable(result.err));
    for (const QString& file : files)
        QCOMPARE(FileContents(file), QByteArray("keep"));
    // No temporary file is left beside them.
    const QStringList employeeFiles =
        perEmployee ? QStringList{"ann.csv", "cy.csv"} : QStringList{};
    QCOMPARE(QDir(folder).entryList(QDir::Files), employeeFiles);
    QCOMPARE(QDir(dir->filePath("out")).entryList(QDir::Files),
             perEmployee ? QStringList{} : QStringList{"plan.txt"});
}

void TestExportCommand::databaseIsNeverAnOutput_data() {
    QTest::addColumn<QString>("link"); // how the output names the database
    QTest::addColumn<bool>("perEmployee");
    QTest::newRow("the same path") << "" << false;
    QTest::newRow("a symlink") << "symlink" << false;
    QTest::newRow("a hard link") << "hardlink" << false;
    QTest::newRow("its journal") << "journal" << false;
    QTest::newRow("an employee's file") << "symlink" << true;
}

void TestExportCommand::databaseIsNeverAnOutput() {
    QFETCH(QString, link);
    QFETCH(bool, perEmployee);
    const QByteArray before = FileContents(database);
    const QString folder = dir->filePath("staff");
    QVERIFY(QDir().mkpath(folder));
    QString target = database;
    if (link == "symlink") {
        target = perEmployee ? QDir(folder).filePath("ann.csv") : dir->filePath("out/plan.csv");
        QVERIFY(QFile::link(database, target));
    } else if (link == "hardlink") {
        target = dir->filePath("out/plan.csv");
        QCOMPARE(
            ::link(QFile::encodeName(database).constData(), QFile::encodeName(target).constData()),
            0);
    } else if (link == "journal") {
        target = database + "-journal";
    }
    QStringList arguments{"export",     "--format", "csv",       "--from",
                          "05-05-1996", "--to",     "05-11-1996"};
    arguments += perEmployee ? QStringList{"--per-employee", folder, database}
                             : QStringList{database, target};
    const ToolResult result = RunTool(arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("is the database file"), qPrintable(result.err));
    QCOMPARE(FileContents(database), before);
    QVERIFY(!QFile::exists(database + "-journal"));
    // The database still opens as one.
    QString error;
    QVERIFY2(OpenScheduleDb(database, &error, "check"), qPrintable(error));
    QSqlDatabase::removeDatabase("check");
}

QTEST_GUILESS_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
