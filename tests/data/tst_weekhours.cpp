#include "core/calendar.h"
#include "core/plannedhours.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "testsupport.h"

#include <QTest>

// The planned hours of employees on a small database, the week's record chosen by the
// template-or-override rule, and the same figures from the rows the Week and Day tabs load.
class WeekHoursTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void plannedHours_data();
    void plannedHours();

private:
    QTemporaryDir dir;
    QSqlDatabase db;
    QVector<EmployeeRecord> employees;
};

namespace {

const QString Connection = QStringLiteral("hours");

// The week of Sunday 14 January 1996 (week 1 of 1996, odd) has an override row.
const QDate OverrideSunday(1996, 1, 14);
// So has the week across the new year, Sunday 31 December 1995 to Saturday 6 January 1996.
const QDate NewYearSunday(1995, 12, 31);

void addShift(ShiftRecord& record, int day, int shift, QTime in, QTime out) {
    record.in(day, shift) = in;
    record.out(day, shift) = out;
}

// Every day 08:00 - 12:00 and 13:00 - 17:30: 7 x 8:30 h.
ShiftRecord splitShifts() {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        addShift(record, day, 1, QTime(8, 0), QTime(12, 0));
        addShift(record, day, 2, QTime(13, 0), QTime(17, 30));
    }
    return record;
}

// Monday to Saturday 18:30 to midnight: 6 x 5:30 h.
ShiftRecord lateShifts() {
    ShiftRecord record;
    for (int day = 1; day <= 6; ++day)
        addShift(record, day, 1, QTime(18, 30), QTime(0, 0));
    return record;
}

// Monday to Friday 06:00 - 14:00: 5 x 8 h.
ShiftRecord earlyShifts() {
    ShiftRecord record;
    for (int day = 1; day <= 5; ++day)
        addShift(record, day, 1, QTime(6, 0), QTime(14, 0));
    return record;
}

// Sunday 10:00 - 16:00, Wednesday 07:00 - 11:15 and 20:00 to midnight: 6 h + 8:15 h.
ShiftRecord overrideShifts() {
    ShiftRecord record;
    addShift(record, 0, 1, QTime(10, 0), QTime(16, 0));
    addShift(record, 3, 1, QTime(7, 0), QTime(11, 15));
    addShift(record, 3, 2, QTime(20, 0), QTime(0, 0));
    return record;
}

// Monday 09:00 - 10:00 only.
ShiftRecord newYearShifts() {
    ShiftRecord record;
    addShift(record, 1, 1, QTime(9, 0), QTime(10, 0));
    return record;
}

void arrange(QSqlDatabase& db) {
    const qint64 empty = InsertTemplate(db, "Empty", ShiftRecord{});
    const qint64 split = InsertTemplate(db, "Split", splitShifts());
    const qint64 late = InsertTemplate(db, "Late", lateShifts());
    const qint64 early = InsertTemplate(db, "Early", earlyShifts());
    AddFixtureEmployee(db, "none", "No Template");
    AddFixtureEmployee(db, "empty", "Empty Template", empty, empty);
    AddFixtureEmployee(db, "split", "Split Shifts", split, split);
    AddFixtureEmployee(db, "late", "Late Shifts", late, late);
    AddFixtureEmployee(db, "rota", "Early Odd Late Even", early, late);
    AddFixtureEmployee(db, "over", "Early With Overrides", early, early);
    StoreWeekRecord(db, WeekRecord{"over", OverrideSunday, overrideShifts()});
    StoreWeekRecord(db, WeekRecord{"over", NewYearSunday, newYearShifts()});
}

int rowOf(const QVector<EmployeeRecord>& employees, const QString& userid) {
    for (int row = 0; row < employees.size(); ++row)
        if (employees[row].userid == userid)
            return row;
    return -1;
}

constexpr int Hour = 60;

} // namespace

void WeekHoursTest::initTestCase() {
    QVERIFY(dir.isValid());
    const QString path = CreateFixtureDatabase(dir);
    ArrangeFixture(path, arrange);
    QString error;
    QVERIFY2(OpenScheduleDb(path, &error, Connection), qPrintable(error));
    db = QSqlDatabase::database(Connection);
    employees = QueryEmployees(db, AllEmployeesQuery);
    QCOMPARE(employees.size(), 6);
}

void WeekHoursTest::cleanupTestCase() {
    db = QSqlDatabase();
    QSqlDatabase::database(Connection, false).close();
    QSqlDatabase::removeDatabase(Connection);
}

void WeekHoursTest::plannedHours_data() {
    QTest::addColumn<QString>("userid");
    QTest::addColumn<QDate>("parityDate");
    QTest::addColumn<int>("weekMinutes");
    QTest::addColumn<int>("dayMinutes"); // of the parity date's weekday

    // Wednesday 10 January 1996 is in week 0 (even), Wednesday 17 January in week 1 (odd).
    const QDate evenWednesday(1996, 1, 10);
    const QDate oddWednesday(1996, 1, 17);
    const auto row = [](const char* name, const char* userid, QDate date, int week, int day) {
        QTest::newRow(name) << QString(userid) << date << week << day;
    };
    row("empty week, no template", "none", evenWednesday, 0, 0);
    row("empty week, template without shifts", "empty", evenWednesday, 0, 0);
    row("two shifts a day", "split", evenWednesday, 7 * (8 * Hour + 30), 8 * Hour + 30);
    row("shifts ending at midnight", "late", evenWednesday, 6 * (5 * Hour + 30), 5 * Hour + 30);
    row("even week: second template", "rota", evenWednesday, 6 * (5 * Hour + 30), 5 * Hour + 30);
    row("odd week: first template", "rota", oddWednesday, 5 * 8 * Hour, 8 * Hour);
    row("override week", "over", oddWednesday, 6 * Hour + 8 * Hour + 15, 8 * Hour + 15);
    row("override week, its Sunday", "over", OverrideSunday, 6 * Hour + 8 * Hour + 15, 6 * Hour);
    row("template week before the override", "over", evenWednesday, 5 * 8 * Hour, 8 * Hour);
    row("template week after the override", "over", QDate(1996, 1, 24), 5 * 8 * Hour, 8 * Hour);
    // Around the new year each day takes its own year's parity: the Sunday of week 52 of 1995
    // is even, the Monday after it is in week -1 of 1996, odd.
    row("new year, from its Sunday", "rota", NewYearSunday, 6 * (5 * Hour + 30), 0);
    row("new year, from its Monday", "rota", QDate(1996, 1, 1), 5 * 8 * Hour, 8 * Hour);
    row("new year, from its Saturday", "rota", QDate(1996, 1, 6), 5 * 8 * Hour, 0);
    row("new year override, from its Sunday", "over", NewYearSunday, Hour, 0);
    row("new year override, from its Monday", "over", QDate(1996, 1, 1), Hour, Hour);
}

void WeekHoursTest::plannedHours() {
    QFETCH(QString, userid);
    QFETCH(QDate, parityDate);
    QFETCH(int, weekMinutes);
    QFETCH(int, dayMinutes);
    const int row = rowOf(employees, userid);
    QVERIFY(row >= 0);
    const int day = WeekdayNumber(parityDate) - 1;

    const WeekSources sources = LoadWeekSources(db, parityDate);
    const ShiftRecord* governing = GoverningRecord(sources, employees[row]);
    const ShiftRecord record = governing ? *governing : ShiftRecord{};
    QCOMPARE(PlannedWeekMinutes(record), weekMinutes);
    QCOMPARE(PlannedDayMinutes(record, day), dayMinutes);

    // The rows the tabs hold after a load give the same figures.
    WeekTableRows weekTable;
    QVector<bool> rowChanged;
    LoadWeekSchedule(db, employees, parityDate, weekTable, employees.size(), rowChanged);
    QCOMPARE(PlannedWeekMinutes(weekTable[row]), weekMinutes);
    QCOMPARE(PlannedDayMinutes(weekTable[row], day), dayMinutes);
    ShiftMap dayMap;
    LoadDaySchedule(db, employees, parityDate, dayMap, employees.size(), rowChanged);
    QCOMPARE(PlannedDayMinutes(dayMap, row), dayMinutes);
    QCOMPARE(PlannedWeekMinutes(record, dayMap, row, day), weekMinutes);
}

QTEST_GUILESS_MAIN(WeekHoursTest)
#include "tst_weekhours.moc"
