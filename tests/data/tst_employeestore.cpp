#include "core/employee.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "data/schema.h"
#include "engines.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const QString Connection = QStringLiteral("employeestore");
// The two dates are Sundays a week apart, so one employee's override rows differ by StartDate and
// sort in this order.
const QDate FirstWeek(1996, 3, 3);
const QDate SecondWeek(1996, 3, 10);

// Override rows as "userid@YYYY-MM-DD", sorted.
QStringList overrideRows(QSqlDatabase& db) {
    QSqlQuery query("Select Userid, StartDate from UserSchedule Order by Userid, StartDate", db);
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + "@" + query.value(1).toString();
    return rows;
}

// Employees as "userid:name", in the order of the table.
QStringList employeeRows(QSqlDatabase& db) {
    // Ordering by rowid keeps an employee in place when the name or userid changes, so a test can
    // expect "AB1:Ann" to become "AB1:Anna" at the same index.
    QSqlQuery query("Select Userid, Name from UserInfo Order by rowid", db);
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + ":" + query.value(1).toString();
    return rows;
}

void addOverride(QSqlDatabase& db, const QString& userid, const QDate& start) {
    QSqlQuery query(db);
    query.prepare("Insert into UserSchedule (Userid, StartDate, MonIn1, MonOut1) "
                  "values (?, ?, '08:00:00', '12:00:00')");
    query.addBindValue(userid);
    query.addBindValue(DateToStored(start));
    // A failing QVERIFY returns from this helper only. The test that called it runs on, but is
    // already recorded as failed.
    QVERIFY(query.exec());
}

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

} // namespace

class TestEmployeeStore : public QObject {
    Q_OBJECT

    std::unique_ptr<EngineDatabase> database;
    QSqlDatabase db;

    // Looks the employee up by exact userid, case included, and gives -1 when none matches. After
    // an edit to "ab1" a search for "AB1" would find nothing, so tests fetch the row id before the
    // change.
    qint64 rowIdOf(const QString& userid) {
        for (const EmployeeRecord& employee : QueryEmployees(db, AllEmployeesQuery))
            if (employee.userid == userid)
                return employee.rowId;
        return -1;
    }

    // Two employees, AB1 and CD2, each with two override rows.
    void arrangeTwoEmployees() {
        // AB1 gets templates 3 and 4, which later tests expect to find again as week1 and week2.
        // CD2 keeps the defaults, which read back as 0 and 0, so a write to the wrong employee
        // shows.
        AddFixtureEmployee(db, "AB1", "Ann", 3, 4);
        AddFixtureEmployee(db, "CD2", "Carl");
        for (const QString id : {"AB1", "CD2"}) {
            addOverride(db, id, FirstWeek);
            addOverride(db, id, SecondWeek);
        }
    }

private slots:
    // A skip raised in initTestCase makes Qt Test pass over all tests of the class, not just one.
    void initTestCase() { SKIP_WITHOUT_ENGINE(); }
    void init() {
        database = std::make_unique<EngineDatabase>();
        db = database->connect(Connection);
    }
    void cleanup() {
        // The order matters: Qt complains that a connection is still in use if removeDatabase runs
        // while a QSqlDatabase handle to it is alive. The member is therefore closed and
        // overwritten first, and the database object goes last, once no connection refers to it.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
        database.reset();
    }

    void blankFieldsCountAsEmpty_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("blanks") << "   " << true;
        QTest::newRow("tab") << "\t" << true;
        QTest::newRow("letter") << "a" << false;
        QTest::newRow("blank around a letter") << " a " << false;
    }
    void blankFieldsCountAsEmpty() {
        QFETCH(QString, text);
        QFETCH(bool, empty);
        QCOMPARE(IsBlankEmployeeField(text), empty);
    }

    void addStoresEveryField() {
        // The quotes and the blank must arrive unchanged. Text pasted into the SQL instead of
        // bound would end the literal at the quote in O'Neil.
        const EmployeeChangeResult result = AddEmployee(db, "O'Neil 1", "Pat O'Neil");
        QCOMPARE(result.outcome, EmployeeChange::Stored);
        QSqlQuery query("Select * from UserInfo", db);
        QVERIFY(query.next());
        const QSqlRecord record = query.record();
        QCOMPARE(record.value("Userid").toString(), QString("O'Neil 1"));
        QCOMPARE(record.value("Name").toString(), QString("Pat O'Neil"));
        for (const char* zero : {"SchTempIdWeek1", "SchTempIdWeek2", "UseFingerprint",
                                 "LunchDuration", "LunchPunchOut", "TemplateId"}) {
            // NULL also converts to 0, so the comparison alone would accept a column that was
            // never filled. The null check comes first for that reason, and likewise for the text
            // columns below, where NULL would convert to an empty string.
            QVERIFY2(!record.value(zero).isNull(), zero);
            QCOMPARE(record.value(zero).toInt(), 0);
        }
        for (const char* empty : {"Password", "Street", "State", "Zip", "Phone1", "Phone2"}) {
            QVERIFY2(!record.value(empty).isNull(), empty);
            QCOMPARE(record.value(empty).toString(), QString());
        }
        QVERIFY(!query.next());
    }

    void idTakenIgnoresCase_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("taken");
        QTest::newRow("same") << "AB1" << true;
        QTest::newRow("lower case") << "ab1" << true;
        QTest::newRow("mixed case") << "aB1" << true;
        QTest::newRow("other id") << "AB2" << false;
        // A trailing blank makes another id: "AB1 " is not taken, and the add that follows stores
        // it as a second employee.
        QTest::newRow("longer id") << "AB1 " << false;
    }
    void idTakenIgnoresCase() {
        QFETCH(QString, id);
        QFETCH(bool, taken);
        AddFixtureEmployee(db, "AB1", "Ann");
        QCOMPARE(EmployeeIdTaken(db, id), taken);
        const EmployeeChangeResult result = AddEmployee(db, id, "Bea");
        QCOMPARE(result.outcome, taken ? EmployeeChange::IdTaken : EmployeeChange::Stored);
        QCOMPARE(employeeRows(db).size(), taken ? 1 : 2);
        // The employee's own id is not taken for the employee itself.
        QVERIFY(!EmployeeIdTaken(db, "ab1", rowIdOf("AB1")));
    }

    // Both engines find the same ids equal: the employees and their week rows.
    void idsCompareAsInAFile_data() { AddCaseComparisonRows(); }
    void idsCompareAsInAFile() {
        QFETCH(QString, stored);
        QFETCH(QString, other);
        QFETCH(bool, equal);
        AddFixtureEmployee(db, stored, "Ann");
        addOverride(db, stored, FirstWeek);
        QCOMPARE(EmployeeIdTaken(db, other), equal);
        QCOMPARE(AddEmployee(db, other, "Bea").outcome,
                 equal ? EmployeeChange::IdTaken : EmployeeChange::Stored);
        QCOMPARE(FindWeekRecord(db, other, FirstWeek).has_value(), equal);
        QCOMPARE(QueryWeekRecords(db, FirstWeek, QStringList{other}).size(), equal ? 1 : 0);
        if (equal)
            return;
        // Each has a week row of its own, and removing one keeps the other's.
        addOverride(db, other, FirstWeek);
        QCOMPARE(QueryWeekRecords(db, FirstWeek, QStringList{other}).size(), 1);
        QCOMPARE(DeleteEmployee(db, rowIdOf(other)).outcome, EmployeeChange::Stored);
        QCOMPARE(overrideRows(db), QStringList{stored + "@" + DateToStored(FirstWeek)});
    }

    void idWithANulIsRefused_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("add") << "add";
        QTest::newRow("edit") << "edit";
    }
    void idWithANulIsRefused() {
        QFETCH(QString, change);
        AddFixtureEmployee(db, "AB1", "Ann");
        const QString id = QStringLiteral("CD") + QChar(u'\0') + QStringLiteral("2");
        const EmployeeChangeResult result = change == "add"
                                                ? AddEmployee(db, id, "Carl")
                                                : EditEmployee(db, rowIdOf("AB1"), id, "Ann");
        QCOMPARE(result.outcome, EmployeeChange::Failed);
        QCOMPARE(result.error, QString("An id may not hold the character NUL."));
        QCOMPARE(employeeRows(db), QStringList{"AB1:Ann"});
    }

    void addRefusedByTheEngineWritesNothing() {
        AddFixtureEmployee(db, "AB1", "Ann");
        // The engine itself is made to reject the insert, so the failure arises inside the store's
        // write. The message given here must come back in result.error.
        RefuseChanges(db, "UserInfo", "insert", "no new employees");
        const EmployeeChangeResult result = AddEmployee(db, "CD2", "Carl");
        QCOMPARE(result.outcome, EmployeeChange::Failed);
        QVERIFY2(result.error.contains("no new employees"), qPrintable(result.error));
        QCOMPARE(employeeRows(db), QStringList{"AB1:Ann"});
        // The transaction has ended: the connection writes again.
        StopRefusing(db, "UserInfo");
        QCOMPARE(AddEmployee(db, "CD2", "Carl").outcome, EmployeeChange::Stored);
    }

    void editWithTheSameIdChangesTheNameOnly() {
        arrangeTwoEmployees();
        const QStringList rowsBefore = overrideRows(db);
        QCOMPARE(EditEmployee(db, rowIdOf("AB1"), "AB1", "Anna").outcome, EmployeeChange::Stored);
        QCOMPARE(employeeRows(db), (QStringList{"AB1:Anna", "CD2:Carl"}));
        QCOMPARE(overrideRows(db), rowsBefore);
        const auto employees = QueryEmployees(db, AllEmployeesQuery);
        // AB1 is still first, as Anna sorts before Carl. The slots must still hold 3 and 4, which
        // an edit that replaced the whole row with defaults would lose.
        QCOMPARE(employees.first().week1, qint64(3));
        QCOMPARE(employees.first().week2, qint64(4));
    }

    void editCarriesTheOverrideRows_data() {
        QTest::addColumn<QString>("newId");
        QTest::newRow("new id") << "XY9";
        // The new id equals the employee's own when case is ignored. The edit must not report it
        // as taken, and must still write the new spelling to the employee and to the override
        // rows.
        QTest::newRow("own id in other case") << "ab1";
    }
    void editCarriesTheOverrideRows() {
        QFETCH(QString, newId);
        arrangeTwoEmployees();
        QCOMPARE(EditEmployee(db, rowIdOf("AB1"), newId, "Ann").outcome, EmployeeChange::Stored);
        QCOMPARE(employeeRows(db), (QStringList{newId + ":Ann", "CD2:Carl"}));
        const QStringList expected{"CD2@1996-03-03", "CD2@1996-03-10", newId + "@1996-03-03",
                                   newId + "@1996-03-10"};
        QStringList rows = overrideRows(db);
        // Where "ab1" stands relative to "CD2" depends on whether the sort heeds case: by
        // character code C comes before a, without case it comes after. Sorting both lists alike
        // removes that difference, while the comparison itself stays exact, so "AB1" left in a row
        // would still fail.
        rows.sort(Qt::CaseInsensitive);
        QStringList sortedExpected = expected;
        sortedExpected.sort(Qt::CaseInsensitive);
        QCOMPARE(rows, sortedExpected);
    }

    void editToATakenIdWritesNothing_data() {
        QTest::addColumn<QString>("newId");
        QTest::newRow("same case") << "CD2";
        QTest::newRow("other case") << "cd2";
    }
    void editToATakenIdWritesNothing() {
        QFETCH(QString, newId);
        arrangeTwoEmployees();
        const QStringList rowsBefore = overrideRows(db);
        // The request also changes the name to Anna. Finding Ann afterwards shows that a taken id
        // stops the whole edit, not just the part that touches the id.
        QCOMPARE(EditEmployee(db, rowIdOf("AB1"), newId, "Anna").outcome, EmployeeChange::IdTaken);
        QCOMPARE(employeeRows(db), (QStringList{"AB1:Ann", "CD2:Carl"}));
        QCOMPARE(overrideRows(db), rowsBefore);
    }

    void editRefusedByTheEngineWritesNothing() {
        arrangeTwoEmployees();
        const QStringList rowsBefore = overrideRows(db);
        // The rows move before the employee changes; refusing the employee's update must take
        // the moved rows back too.
        RefuseChanges(db, "UserInfo", "update", "locked");
        const EmployeeChangeResult result = EditEmployee(db, rowIdOf("AB1"), "XY9", "Anna");
        QCOMPARE(result.outcome, EmployeeChange::Failed);
        QVERIFY(result.error.contains("locked"));
        QCOMPARE(employeeRows(db), (QStringList{"AB1:Ann", "CD2:Carl"}));
        QCOMPARE(overrideRows(db), rowsBefore);
    }

    void deleteRemovesTheEmployeesRowsOnly() {
        arrangeTwoEmployees();
        QCOMPARE(DeleteEmployee(db, rowIdOf("AB1")).outcome, EmployeeChange::Stored);
        QCOMPARE(employeeRows(db), QStringList{"CD2:Carl"});
        // Two of the four override rows remain, both of CD2.
        QCOMPARE(overrideRows(db), (QStringList{"CD2@1996-03-03", "CD2@1996-03-10"}));
    }

    void deleteRefusedByTheEngineKeepsTheRows() {
        arrangeTwoEmployees();
        const QStringList rowsBefore = overrideRows(db);
        // Whichever of the two tables is written first, a refused delete of the employee must
        // leave the override rows as they were.
        RefuseChanges(db, "UserInfo", "delete", "kept");
        const EmployeeChangeResult result = DeleteEmployee(db, rowIdOf("AB1"));
        QCOMPARE(result.outcome, EmployeeChange::Failed);
        QVERIFY(result.error.contains("kept"));
        QCOMPARE(employeeRows(db), (QStringList{"AB1:Ann", "CD2:Carl"}));
        QCOMPARE(overrideRows(db), rowsBefore);
    }

    void changesOfAnEmployeeNoLongerStoredFail() {
        arrangeTwoEmployees();
        const qint64 rowId = rowIdOf("AB1");
        // Plain SQL removes the employee behind the store's back and leaves the override rows. The
        // row id was fetched before, as rowIdOf would give -1 now. An update or delete that
        // matches no row is no error in SQL, so Failed has to come from noticing that nothing
        // matched.
        exec(db, "Delete from UserInfo where Userid = 'AB1'");
        QCOMPARE(EditEmployee(db, rowId, "XY9", "Anna").outcome, EmployeeChange::Failed);
        QCOMPARE(DeleteEmployee(db, rowId).outcome, EmployeeChange::Failed);
        QCOMPARE(SetEmployeeTemplate(db, rowId, WeekSlot::Odd, 5).outcome, EmployeeChange::Failed);
        // AB1's two rows are still there beside CD2's: the failed edit renamed none and the failed
        // delete removed none.
        QCOMPARE(overrideRows(db).size(), 4);
    }

    void templateSlots_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<qint64>("templateId");
        QTest::addColumn<qint64>("week1");
        QTest::addColumn<qint64>("week2");
        // Starting from 3 and 4, setting the odd slot to 7 gives 7 and 4, and setting the even
        // slot gives 3 and 7. Template id 0 empties a slot. The slot travels as an int and is
        // turned back into a WeekSlot in the test.
        QTest::newRow("odd") << int(WeekSlot::Odd) << qint64(7) << qint64(7) << qint64(4);
        QTest::newRow("even") << int(WeekSlot::Even) << qint64(7) << qint64(3) << qint64(7);
        QTest::newRow("even none") << int(WeekSlot::Even) << qint64(0) << qint64(3) << qint64(0);
    }
    void templateSlots() {
        QFETCH(int, slot);
        QFETCH(qint64, templateId);
        QFETCH(qint64, week1);
        QFETCH(qint64, week2);
        arrangeTwoEmployees();
        QCOMPARE(SetEmployeeTemplate(db, rowIdOf("AB1"), WeekSlot(slot), templateId).outcome,
                 EmployeeChange::Stored);
        const auto employees = QueryEmployees(db, AllEmployeesQuery);
        QCOMPARE(employees[0].userid, QString("AB1"));
        QCOMPARE(employees[0].week1, week1);
        QCOMPARE(employees[0].week2, week2);
        // CD2 started with 0 in both slots and must keep them, which proves that the update was
        // limited to one row.
        QCOMPARE(employees[1].week1, qint64(0));
        QCOMPARE(employees[1].week2, qint64(0));
    }
};

KESTRANE_BOTH_ENGINES_MAIN(TestEmployeeStore, QCoreApplication)
#include "tst_employeestore.moc"
