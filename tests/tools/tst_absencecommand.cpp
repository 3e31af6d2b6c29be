#include "data/absencestore.h"
#include "data/records.h"
#include "engines.h"
#include "testsupport.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString ToolPath = QStringLiteral(KESTRANE_DB_PATH);
const QString Connection = QStringLiteral("absencecommand");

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
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The stored absences as "userid@YYYY-MM-DD=code", sorted.
QStringList storedRows(QSqlDatabase& db) {
    QSqlQuery query("Select Userid, AbsenceDate, Kind from Absence", db);
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + "@" + query.value(1).toString() + "=" +
                    query.value(2).toString();
    rows.sort();
    return rows;
}

} // namespace

// kestrane-db absence as a script runs it, on a file and on a server.
class TestAbsenceCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineDatabase> database;
    QSqlDatabase db;

private slots:
    void initTestCase() { SKIP_WITHOUT_ENGINE(); }
    void init() {
        database = std::make_unique<EngineDatabase>();
        db = database->connect(Connection);
        AddFixtureEmployee(db, "Ann1", "Ann");
        AddFixtureEmployee(db, "Tom2", "Tom");
    }
    void cleanup() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
        database.reset();
    }

    void helpShowsTheUsage() {
        const ToolResult result = RunTool({"absence", "--help"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains("kestrane-db absence add --employee ID --kind KIND"),
                 qPrintable(result.out));
        QVERIFY(RunTool({"--help"}).out.contains("kestrane-db absence"));
    }

    void addThenRemove() {
        ToolResult result =
            RunTool({"absence", "add", "--employee", "ann1", "--kind", "leave", "--from",
                     "07-05-2027", "--to", "07-07-2027", database->address()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(storedRows(db),
                 (QStringList{"Ann1@2027-07-05=L", "Ann1@2027-07-06=L", "Ann1@2027-07-07=L"}));
        // A day marked again takes the new kind.
        result = RunTool({"absence", "add", "--employee", "Ann1", "--kind", "S", "--from",
                          "07-07-2027", "--to", "07-07-2027", database->address()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        result = RunTool({"absence", "remove", "--employee", "ANN1", "--from", "07-05-2027", "--to",
                          "07-05-2027", database->address()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(storedRows(db), (QStringList{"Ann1@2027-07-06=L", "Ann1@2027-07-07=S"}));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QStringList leave{"--employee", "Ann1", "--kind", "Leave"};
        QTest::newRow("unknown employee")
            << QStringList{"add",    "--employee", "Zed",  "--kind",    "L",
                           "--from", "07-05-2027", "--to", "07-05-2027"}
            << 1 << "no employee has the id Zed";
        QTest::newRow("no date") << leave +
                                        QStringList{"--from", "07-32-2027", "--to", "07-05-2027"}
                                 << 2 << "--from \"07-32-2027\" is not a date";
        QTest::newRow("last before first")
            << leave + QStringList{"--from", "07-05-2027", "--to", "07-04-2027"} << 2
            << "the last day 07-04-2027 is before the first 07-05-2027";
        QTest::newRow("longer than a year")
            << leave + QStringList{"--from", "07-05-2027", "--to", "07-05-2028"} << 2
            << "longer than a year";
        QTest::newRow("unknown kind")
            << QStringList{"add",    "--employee", "Ann1", "--kind",    "Holiday",
                           "--from", "07-05-2027", "--to", "07-05-2027"}
            << 2 << "--kind must be Leave, Sick, Training or Other";
        QTest::newRow("add without kind")
            << QStringList{"add",        "--employee", "Ann1",      "--from",
                           "07-05-2027", "--to",       "07-05-2027"}
            << 2 << "--kind is missing";
        QTest::newRow("remove with kind")
            << QStringList{"remove", "--employee", "Ann1", "--kind",    "L",
                           "--from", "07-05-2027", "--to", "07-05-2027"}
            << 2 << "--kind belongs to add only";
        QTest::newRow("neither add nor remove")
            << QStringList{"mark",       "--employee", "Ann1",      "--from",
                           "07-05-2027", "--to",       "07-05-2027"}
            << 2 << "say add or remove";
    }
    void refusals() {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        if (options.first().startsWith("--"))
            options.prepend("add");
        const ToolResult result = RunTool(QStringList{"absence"} + options << database->address());
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(storedRows(db).isEmpty());
    }

    // A year exactly is the longest range.
    void aYearIsTheLongestRange() {
        const ToolResult result =
            RunTool({"absence", "add", "--employee", "Tom2", "--kind", "T", "--from", "01-01-2028",
                     "--to", "12-31-2028", database->address()});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(storedRows(db).size(), 366);
    }

    void databaseRefusalFails() {
        RefuseChanges(db, "Absence", "INSERT", "closed for absences");
        const ToolResult result =
            RunTool({"absence", "add", "--employee", "Tom2", "--kind", "O", "--from", "01-01-2028",
                     "--to", "01-02-2028", database->address()});
        StopRefusing(db, "Absence");
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("closed for absences"), qPrintable(result.err));
        QVERIFY(storedRows(db).isEmpty());
    }
};

KESTRANE_BOTH_ENGINES_MAIN(TestAbsenceCommand, QCoreApplication)
#include "tst_absencecommand.moc"
