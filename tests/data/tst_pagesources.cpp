/*
 * Checks which override rows are loaded for a week when a page shows some or all employees. Each
 * test fills a temporary database, opens its own connection to it and passes a Thursday, from
 * which the week's Sunday must be found. The loaded sources are then judged by their number and,
 * in the smaller test, by the shift that governs each employee.
 */
#include "data/records.h"
#include "data/schedulestore.h"
#include "testsupport.h"

#include <QTest>

namespace {

// Sunday 28 April 1996 begins an even week.
const QDate Sunday(1996, 4, 28);
const QDate Thursday(1996, 5, 2);

// Builds a one-hour shift: 8 gives 08:00 to 09:00. The hour serves as a mark that tells which
// record was loaded.
ShiftRecord mondayFrom(int hour) {
    ShiftRecord shifts;
    shifts.in(1, 1) = QTime(hour, 0);
    shifts.out(1, 1) = QTime(hour + 1, 0);
    return shifts;
}

} // namespace

// The sources a report page reads: the templates and the override rows of the employees
// shown, of the date's week only.
class TestPageSources : public QObject {
    Q_OBJECT
private slots:
    void readsOnlyTheEmployeesShown();
    void manyEmployeesReadTheWholeWeek();
};

void TestPageSources::readsOnlyTheEmployeesShown() {
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir);
    ArrangeFixture(path, [](QSqlDatabase& db) {
        InsertTemplate(db, "Early", mondayFrom(6));
        for (const QString id : {"a", "b", "c"})
            AddFixtureEmployee(db, id, id.toUpper());
        StoreWeekRecord(db, {"a", Sunday, mondayFrom(7)});
        StoreWeekRecord(db, {"b", Sunday, mondayFrom(8)});
        StoreWeekRecord(db, {"c", Sunday, mondayFrom(9)});
        // A row of the following week, which must not displace b's row of 8:00.
        StoreWeekRecord(db, {"b", Sunday.addDays(7), mondayFrom(10)});
    });
    QSqlDatabase db = FixtureConnection(path, "pagesources");
    // Built by hand with "B" where the table has "b", to put the userid comparison to the test.
    const QVector<EmployeeRecord> shown = {{2, "B", "B", 0, 0}, {3, "c", "C", 0, 0}};
    const WeekSources sources = LoadWeekSources(db, Thursday, shown);
    QCOMPARE(sources.weekStart, Sunday);
    QVERIFY(sources.evenWeek);
    QCOMPARE(sources.templates.size(), 1);
    // Two of four rows qualify: a is not shown, and b's second row belongs to the next week.
    QCOMPARE(sources.overrides.size(), 2);
    QVERIFY(!sources.overrides.contains(UseridKey("a")));
    // Userid compares without case, as the column does.
    const ShiftRecord* b = GoverningRecord(sources, shown[0]);
    QVERIFY(b);
    QCOMPARE(b->in(1, 1), std::optional<QTime>(QTime(8, 0)));
    QCOMPARE(GoverningRecord(sources, shown[1])->in(1, 1), std::optional<QTime>(QTime(9, 0)));
    // The named connection outlives this handle, so it is closed before the directory and its file
    // are deleted.
    db.close();
}

void TestPageSources::manyEmployeesReadTheWholeWeek() {
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir);
    ArrangeFixture(path, [](QSqlDatabase& db) {
        AddNumberedEmployees(db, 600);
        // Every hundredth employee gets a row, from E00 and E100 to E500, which makes the six
        // overrides expected below.
        for (int i = 0; i < 600; i += 100)
            StoreWeekRecord(db, {QString("E%1").arg(i, 2, 10, QChar('0')), Sunday, mondayFrom(7)});
    });
    QSqlDatabase db = FixtureConnection(path, "pagesources-many");
    const QVector<EmployeeRecord> all = QueryEmployees(db, "Select * from UserInfo");
    QCOMPARE(all.size(), 600);
    const WeekSources sources = LoadWeekSources(db, Thursday, all);
    QCOMPARE(sources.overrides.size(), 6);
    db.close();
}

QTEST_MAIN(TestPageSources)
#include "tst_pagesources.moc"
