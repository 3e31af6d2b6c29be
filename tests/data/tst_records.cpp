#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>
#include <stdexcept>

namespace {

const QString UnderTest = QStringLiteral("under-test");
const QString Other = QStringLiteral("other");

// One shift, Monday 06:00 to 14:00.
ShiftRecord earlyShifts() {
    ShiftRecord shifts;
    shifts.in(1, 1) = QTime(6, 0);
    shifts.out(1, 1) = QTime(14, 0);
    return shifts;
}

// The changes of one stored template the template screen makes, by name.
void changeTemplate(QSqlDatabase& db, const QString& change, qint64 id) {
    // A word other than "shifts" or "rename" falls through to the delete, so new data rows have to
    // spell these two exactly.
    if (change == "shifts")
        UpdateTemplateShifts(db, id, earlyShifts());
    else if (change == "rename")
        RenameTemplate(db, id, "Early");
    else
        DeleteTemplateReleasingEmployees(db, id);
}

// The template table as a file with SchedTempId as a plain column holds it: rows get no id.
void replaceTemplateTableWithoutKey(QSqlDatabase& db) {
    ExecOrThrow(db, "Drop table ScheduleTemplate");
    // In SQLite an INTEGER column numbers its rows only as the primary key. Declared plainly, it
    // stays NULL after an insert that gives no id.
    QStringList columns{"SchedTempId INTEGER", "TempName TEXT COLLATE NOCASE"};
    for (const QString& name : ShiftFieldNames())
        columns << name + " TEXT";
    ExecOrThrow(db, "Create table ScheduleTemplate (" + columns.join(", ") + ")");
}

qint64 employeeWeek1(QSqlDatabase& db, const QString& userid) {
    QSqlQuery query =
        RunQuery(db, "Select SchTempIdWeek1 from UserInfo where Userid = ?", {userid});
    return query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

class RecordsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeOfAMissingTemplateSavesNothing_data();
    void changeOfAMissingTemplateSavesNothing();
    void changeThatRewritesTheSameValuesIsNoError_data();
    void changeThatRewritesTheSameValuesIsNoError();
    void weekRowsAreAddedReplacedAndRemoved();
    void transactionEndsWhateverLeavesTheWork_data();
    void transactionEndsWhateverLeavesTheWork();

private:
    // Created in init() and deleted in cleanup() once the connections are gone, because some
    // platforms cannot remove a file that is still open.
    QTemporaryDir* dir = nullptr;
    QString path;
    QSqlDatabase db;
};

void RecordsTest::init() {
    dir = new QTemporaryDir;
    path = CreateFixtureDatabase(*dir);
    QString error;
    QVERIFY2(OpenScheduleDb(path, &error, UnderTest), qPrintable(error));
    db = QSqlDatabase::database(UnderTest);
}

void RecordsTest::cleanup() {
    // The member is a live handle; it is reset first so that removeDatabase() finds the connection
    // unused.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(UnderTest);
    QSqlDatabase::removeDatabase(Other);
    delete dir;
}

void RecordsTest::changeOfAMissingTemplateSavesNothing_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("keyless");
    for (const char* change : {"shifts", "rename", "delete"}) {
        QTest::addRow("%s, no such id", change) << QString(change) << false;
        QTest::addRow("%s, row without id", change) << QString(change) << true;
    }
}

void RecordsTest::changeOfAMissingTemplateSavesNothing() {
    QFETCH(QString, change);
    QFETCH(bool, keyless);
    if (keyless)
        replaceTemplateTableWithoutKey(db);
    const qint64 stored = InsertTemplate(db, "Late", {});
    // A row without an id reads back as 0, the id the screens then try to change.
    const qint64 target = keyless ? FindTemplateByName(db, "Late")->id : stored + 1;
    // The employee points at the very id the change aims at. A delete that released employees
    // before noticing the missing template would turn stored + 1 into 0 here.
    AddFixtureEmployee(db, "E1", "Adams", target);

    QString error;
    QVERIFY(!RunInTransaction(
        db, [&] { changeTemplate(db, change, target); }, &error));
    // The part of the message that the three changes have in common.
    QVERIFY2(error.contains("was not found; nothing was"), qPrintable(error));
    const QVector<TemplateRecord> after = QueryTemplates(db);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first().name, QString("Late"));
    QCOMPARE(after.first().shifts, ShiftRecord());
    QCOMPARE(employeeWeek1(db, "E1"), target);
}

void RecordsTest::changeThatRewritesTheSameValuesIsNoError_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("templatesAfter");
    QTest::newRow("same shifts") << "shifts" << 1;
    QTest::newRow("same name") << "rename" << 1;
    QTest::newRow("delete") << "delete" << 0;
}

// A change counts as done when its row was found, even if no value in it differs. Treating
// "nothing changed" as "not found" would make saving an unedited template fail.
void RecordsTest::changeThatRewritesTheSameValuesIsNoError() {
    QFETCH(QString, change);
    QFETCH(int, templatesAfter);
    const qint64 id = InsertTemplate(db, "Early", earlyShifts());
    QString error;
    QVERIFY2(RunInTransaction(
                 db, [&] { changeTemplate(db, change, id); }, &error),
             qPrintable(error));
    QCOMPARE(QueryTemplates(db).size(), templatesAfter);
}

void RecordsTest::weekRowsAreAddedReplacedAndRemoved() {
    const QDate sunday(2024, 3, 3);
    WeekRecord week{"E1", sunday, earlyShifts()};
    QString error;
    const bool stored = RunInTransaction(
        db,
        [&] {
            StoreWeekRecord(db, week);
            // The work captures week by reference, so after the transaction it holds the later
            // version, ending at 15:00, and the comparison below is with that one.
            week.shifts.out(1, 1) = QTime(15, 0);
            StoreWeekRecord(db, week);
            // The row of an employee whose week was never overridden is simply not there.
            DeleteWeekRecord(db, "E2", sunday);
        },
        &error);
    QVERIFY2(stored, qPrintable(error));
    // One row, not two: the second store for the same employee and Sunday replaced the first.
    QCOMPARE(CountRecords(db, UserScheduleTable), 1);
    QCOMPARE(FindWeekRecord(db, "E1", sunday)->shifts, week.shifts);

    QVERIFY2(RunInTransaction(
                 db, [&] { DeleteWeekRecord(db, "E1", sunday); }, &error),
             qPrintable(error));
    QCOMPARE(CountRecords(db, UserScheduleTable), 0);
}

void RecordsTest::transactionEndsWhateverLeavesTheWork_data() {
    QTest::addColumn<bool>("engineError");
    QTest::newRow("engine error") << true;
    QTest::newRow("other exception") << false;
}

void RecordsTest::transactionEndsWhateverLeavesTheWork() {
    QFETCH(bool, engineError);
    // Inserts before it throws, so there is something for the rollback to undo.
    const auto work = [&] {
        InsertTemplate(db, "Lost", {});
        if (engineError)
            throw DatabaseError("disk I/O error");
        throw std::logic_error("a fault of the caller");
    };
    QString error;
    if (engineError) {
        // A DatabaseError becomes a false result with its text. The other exception passes through
        // to the caller, but the transaction must be rolled back on that path as well.
        QVERIFY(!RunInTransaction(db, work, &error));
        QCOMPARE(error, QString("disk I/O error"));
    } else {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RunInTransaction(db, work, &error));
    }
    QCOMPARE(CountRecords(db, ScheduleTemplateTable), 0);

    // The next save opens its own transaction, and its commit reaches the file.
    QVERIFY2(RunInTransaction(
                 db, [&] { InsertTemplate(db, "Kept", {}); }, &error),
             qPrintable(error));
    // A second connection sees committed rows only, so a count of 1 shows that the commit was real
    // and not still pending on the first.
    QSqlDatabase other = FixtureConnection(path, Other);
    QCOMPARE(CountRecords(other, ScheduleTemplateTable), 1);
    other.close();
}

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"
