#include "core/calendar.h"
#include "data/database.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "testsupport.h"
#include "weekrowtext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Loads, saves, reports and the employee changes find an employee's override row by its Userid
// ignoring case, on a file as the program creates it and on one made by another tool whose
// Userid columns compare case by case.

namespace {

const QString Connection = QStringLiteral("resolver");
// Monday 3 June 2024, an even week, and its Sunday.
const QDate Monday(2024, 6, 3);
const QDate Sunday(2024, 6, 2);
constexpr int MondayIndex = 1;

ShiftRecord mondayShift(int inHour, int outHour) {
    ShiftRecord shifts;
    shifts.in(MondayIndex, 1) = QTime(inHour, 0);
    shifts.out(MondayIndex, 1) = QTime(outHour, 0);
    return shifts;
}

QString cellText(int inHour, int outHour) {
    return WeekCellText(WeekShift{QTime(inHour, 0), QTime(outHour, 0)});
}

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
}

QString textColumns(const QStringList& fields) {
    return fields.join(" TEXT, ") + " TEXT";
}

// The employee and week tables again, with no collation on their Userid columns.
void dropCollations(QSqlDatabase& db) {
    exec(db, "Drop table UserInfo");
    exec(db, "Drop table UserSchedule");
    exec(db, "Create table UserInfo (Userid TEXT, Name TEXT, SchTempIdWeek1 INTEGER, "
             "SchTempIdWeek2 INTEGER, UseFingerprint INTEGER, Password TEXT, LunchDuration "
             "INTEGER, LunchPunchOut INTEGER, TemplateId INTEGER, Street TEXT, State TEXT, Zip "
             "TEXT, Phone1 TEXT, Phone2 TEXT)");
    exec(db, "Create table UserSchedule (" + textColumns(TableFields(UserScheduleTable)) + ")");
    exec(db, "Create unique index UserScheduleWeek on UserSchedule (Userid, StartDate)");
    exec(db, "Create index UserScheduleStart on UserSchedule (StartDate)");
}

// Inserted as another program would, without the program's own look-ups.
void insertWeekRow(QSqlDatabase& db, const QString& userid, const ShiftRecord& shifts) {
    QSqlQuery insert(db);
    insert.prepare("Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
                   ") values (?, ?" + QString(", ?").repeated(ShiftFieldNames().size()) + ")");
    insert.addBindValue(userid);
    insert.addBindValue(DateToStored(Sunday));
    for (const auto& field : shifts.fields)
        insert.addBindValue(TimeToStored(field));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
}

} // namespace

class WeekResolverTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void overrideRowFoundIgnoringCase_data();
    void overrideRowFoundIgnoringCase();
    void savesWriteTheRowTheLoadsRead_data();
    void savesWriteTheRowTheLoadsRead();
    void rowsOfBothSpellingsReadAndWrittenAlike();
    void employeeChangesReachTheRow_data();
    void employeeChangesReachTheRow();
    void manyRowsAndShiftsEachReachTheirEmployee_data();
    void manyRowsAndShiftsEachReachTheirEmployee();

private:
    void openOn(bool withoutCollation, const QStringList& overrideIds);
    QVector<QString> weekRowIds();
    QString loadedMonday();
    QVector<int> loadedDayCells();

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QSqlDatabase db;
    qint64 templateId = 0;
    QVector<EmployeeRecord> employees;
};

void WeekResolverTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = CreateFixtureDatabase(*dir);
}

void WeekResolverTest::cleanup() {
    db = QSqlDatabase();
    QSqlDatabase::database(Connection, false).close();
    QSqlDatabase::removeDatabase(Connection);
    dir.reset();
}

// Employee "E1" on a template of Monday 08:00 - 12:00 in both weeks, with a row of the week for
// each of overrideIds (Monday 14:00 - 18:00, then 15:00 - 18:00 ...), and employee "x2" after it.
void WeekResolverTest::openOn(bool withoutCollation, const QStringList& overrideIds) {
    ArrangeFixture(path, [&](QSqlDatabase& fixture) {
        if (withoutCollation)
            dropCollations(fixture);
        templateId = InsertTemplate(fixture, "Early", mondayShift(8, 12));
        AddFixtureEmployee(fixture, "E1", "Ann", templateId, templateId);
        AddFixtureEmployee(fixture, "x2", "Bo", templateId, templateId);
        for (int i = 0; i < overrideIds.size(); ++i)
            insertWeekRow(fixture, overrideIds[i], mondayShift(14 + i, 18));
    });
    QString error;
    QVERIFY2(OpenScheduleDb(path, &error, Connection), qPrintable(error));
    db = QSqlDatabase::database(Connection);
    employees = QueryEmployees(db, AllEmployeesQuery);
    QCOMPARE(employees.size(), 2);
    QCOMPARE(employees[0].userid, QString("E1"));
}

QVector<QString> WeekResolverTest::weekRowIds() {
    QVector<QString> ids;
    for (const WeekRecord& row : QueryWeekRecords(db, Sunday))
        ids << row.userid;
    return ids;
}

// E1's Monday as the Week tab shows it.
QString WeekResolverTest::loadedMonday() {
    WeekTableRows table;
    QVector<bool> changed;
    LoadWeekSchedule(db, employees, Monday, table, 0, changed);
    return table[0].text(2 * MondayIndex);
}

// E1's Monday as the Day tab shows it.
QVector<int> WeekResolverTest::loadedDayCells() {
    ShiftMap map;
    QVector<bool> changed;
    LoadDaySchedule(db, employees, Monday, map, 0, changed);
    QVector<int> cells;
    for (int hour = 0; hour < HoursPerDay; ++hour)
        cells << map.cell(hour, 0);
    return cells;
}

void WeekResolverTest::overrideRowFoundIgnoringCase_data() {
    QTest::addColumn<bool>("withoutCollation");
    QTest::addColumn<QString>("overrideId");
    QTest::newRow("as created, row in lower case") << false << "e1";
    QTest::newRow("without collation, row in lower case") << true << "e1";
    QTest::newRow("without collation, row as the id") << true << "E1";
}

void WeekResolverTest::overrideRowFoundIgnoringCase() {
    QFETCH(bool, withoutCollation);
    QFETCH(QString, overrideId);
    openOn(withoutCollation, {overrideId});

    QCOMPARE(loadedMonday(), cellText(14, 18));
    ShiftMap expected(1);
    MarkShift(expected, 0, 14, 0, 18, 0);
    QVector<int> expectedCells;
    for (int hour = 0; hour < HoursPerDay; ++hour)
        expectedCells << expected.cell(hour, 0);
    QCOMPARE(loadedDayCells(), expectedCells);

    // The reports read the week whole, or page by page.
    for (const WeekSources& sources :
         {LoadWeekSources(db, Monday), LoadWeekSources(db, Monday, employees)}) {
        const ShiftRecord* governing = GoverningRecord(sources, employees[0]);
        QVERIFY(governing);
        QCOMPARE(*governing, mondayShift(14, 18));
        QCOMPARE(EmployeeOverride(sources, employees[0])->userid, overrideId);
        QCOMPARE(*GoverningRecord(sources, employees[1]), mondayShift(8, 12));
    }
    QCOMPARE(FindWeekRecord(db, "E1", Sunday)->shifts, mondayShift(14, 18));
}

void WeekResolverTest::savesWriteTheRowTheLoadsRead_data() {
    QTest::addColumn<bool>("withoutCollation");
    QTest::newRow("as created") << false;
    QTest::newRow("without collation") << true;
}

void WeekResolverTest::savesWriteTheRowTheLoadsRead() {
    QFETCH(bool, withoutCollation);
    openOn(withoutCollation, {"e1"});
    QString error;

    // A week save changes the row there is, under its own spelling; none is added.
    WeekTableRows table;
    QVector<bool> changed;
    LoadWeekSchedule(db, employees, Monday, table, 0, changed);
    SetCellText(table[0], 2 * MondayIndex, cellText(15, 18));
    changed[0] = true;
    QVERIFY2(SaveWeekSchedule(db, employees, Monday, table, changed, &error), qPrintable(error));
    QCOMPARE(weekRowIds(), QVector<QString>{"e1"});
    QCOMPARE(loadedMonday(), cellText(15, 18));

    // So does a day save.
    ShiftMap map(employees.size() + 1);
    QVector<bool> dayChanged;
    LoadDaySchedule(db, employees, Monday, map, 0, dayChanged);
    ClearShiftMap(map, HoursPerDay, 1);
    MarkShift(map, 0, 16, 0, 18, 0);
    dayChanged[0] = true;
    QVERIFY2(SaveDaySchedule(db, employees, Monday, map, dayChanged, &error), qPrintable(error));
    QCOMPARE(weekRowIds(), QVector<QString>{"e1"});
    QCOMPARE(loadedMonday(), cellText(16, 18));

    // Back to the template: the row goes, and the week reads from the template again.
    SetCellText(table[0], 2 * MondayIndex, cellText(8, 12));
    changed[0] = true;
    QVERIFY2(SaveWeekSchedule(db, employees, Monday, table, changed, &error), qPrintable(error));
    QCOMPARE(weekRowIds(), QVector<QString>());
    QCOMPARE(loadedMonday(), cellText(8, 12));
}

// A file without the collation may hold a row for each spelling of one id: every reader takes
// the first, and a save writes them all, so no reader sees an old week.
void WeekResolverTest::rowsOfBothSpellingsReadAndWrittenAlike() {
    openOn(true, {"e1", "E1"});
    QCOMPARE(loadedMonday(), cellText(14, 18));
    QCOMPARE(*GoverningRecord(LoadWeekSources(db, Monday), employees[0]), mondayShift(14, 18));
    QCOMPARE(FindWeekRecord(db, "E1", Sunday)->userid, QString("e1"));

    QString error;
    WeekTableRows table;
    QVector<bool> changed;
    LoadWeekSchedule(db, employees, Monday, table, 0, changed);
    SetCellText(table[0], 2 * MondayIndex, cellText(10, 18));
    changed[0] = true;
    QVERIFY2(SaveWeekSchedule(db, employees, Monday, table, changed, &error), qPrintable(error));
    const QVector<WeekRecord> rows = QueryWeekRecords(db, Sunday);
    QCOMPARE(rows.size(), 2);
    for (const WeekRecord& row : rows)
        QCOMPARE(row.shifts, mondayShift(10, 18));

    SetCellText(table[0], 2 * MondayIndex, cellText(8, 12));
    QVERIFY2(SaveWeekSchedule(db, employees, Monday, table, changed, &error), qPrintable(error));
    QCOMPARE(weekRowIds(), QVector<QString>());
}

void WeekResolverTest::employeeChangesReachTheRow_data() {
    QTest::addColumn<bool>("withoutCollation");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QVector<QString>>("rowsAfter");
    QTest::newRow("as created, id changed") << false << "edit" << QVector<QString>{"E9"};
    QTest::newRow("without collation, id changed") << true << "edit" << QVector<QString>{"E9"};
    QTest::newRow("as created, deleted") << false << "delete" << QVector<QString>();
    QTest::newRow("without collation, deleted") << true << "delete" << QVector<QString>();
}

void WeekResolverTest::employeeChangesReachTheRow() {
    QFETCH(bool, withoutCollation);
    QFETCH(QString, change);
    QFETCH(QVector<QString>, rowsAfter);
    openOn(withoutCollation, {"e1"});
    // Another spelling of a taken id is taken.
    QVERIFY(EmployeeIdTaken(db, "e1"));
    QCOMPARE(AddEmployee(db, "e1", "Cy").outcome, EmployeeChange::IdTaken);
    QCOMPARE(EditEmployee(db, employees[1].rowId, "X2", "Bo").outcome, EmployeeChange::Stored);
    QCOMPARE(EditEmployee(db, employees[1].rowId, "e1", "Bo").outcome, EmployeeChange::IdTaken);

    const EmployeeChangeResult result = change == "edit"
                                            ? EditEmployee(db, employees[0].rowId, "E9", "Ann")
                                            : DeleteEmployee(db, employees[0].rowId);
    QCOMPARE(result.outcome, EmployeeChange::Stored);
    QCOMPARE(weekRowIds(), rowsAfter);
}

void WeekResolverTest::manyRowsAndShiftsEachReachTheirEmployee_data() {
    QTest::addColumn<bool>("withoutCollation");
    QTest::newRow("as created") << false;
    QTest::newRow("without collation") << true;
}

// Far more rows than the two employees listed, each with a shift of its own, and their
// employees listed after: every employee gets its own row, the listed two what governs them.
void WeekResolverTest::manyRowsAndShiftsEachReachTheirEmployee() {
    QFETCH(bool, withoutCollation);
    constexpr int Others = 300;
    const auto otherId = [](int i) { return QString("Other%1").arg(i, 3, 10, QChar('0')); };
    // Monday from 00:00 on, three minutes later for each row, an hour long.
    const auto otherShift = [](int i) {
        ShiftRecord shifts;
        shifts.in(MondayIndex, 1) = QTime(0, 0).addSecs(i * 180);
        shifts.out(MondayIndex, 1) = QTime(1, 0).addSecs(i * 180);
        return shifts;
    };
    openOn(withoutCollation, {});
    ArrangeFixture(path, [&](QSqlDatabase& fixture) {
        for (int i = 0; i < Others; ++i) {
            // E1's row in the middle, in another case.
            if (i == Others / 2)
                insertWeekRow(fixture, "e1", mondayShift(14, 18));
            // Upper case in the rows, lower case in the list below.
            insertWeekRow(fixture, otherId(i).toUpper(), otherShift(i));
        }
    });
    QCOMPARE(loadedMonday(), cellText(14, 18));
    WeekTableRows table;
    QVector<bool> changed;
    LoadWeekSchedule(db, employees, Monday, table, 0, changed);
    QCOMPARE(table[1].text(2 * MondayIndex), cellText(8, 12));

    QVector<EmployeeRecord> everyone = employees;
    for (int i = 0; i < Others; ++i)
        everyone.push_back({0, otherId(i).toLower(), "Other", templateId, templateId});
    LoadWeekSchedule(db, everyone, Monday, table, 0, changed);
    ShiftMap map;
    LoadDaySchedule(db, everyone, Monday, map, 0, changed);
    QCOMPARE(table[0].text(2 * MondayIndex), cellText(14, 18));
    QCOMPARE(table[1].text(2 * MondayIndex), cellText(8, 12));
    for (int i = 0; i < Others; ++i) {
        const int row = 2 + i;
        const ShiftRecord shifts = otherShift(i);
        QCOMPARE(table[row].text(2 * MondayIndex),
                 WeekCellText(WeekShift{*shifts.in(MondayIndex, 1), *shifts.out(MondayIndex, 1)}));
        ShiftMap expected(1);
        MarkShift(expected, 0, shifts.in(MondayIndex, 1)->hour(),
                  shifts.in(MondayIndex, 1)->minute(), shifts.out(MondayIndex, 1)->hour(),
                  shifts.out(MondayIndex, 1)->minute());
        for (int hour = 0; hour < HoursPerDay; ++hour)
            QCOMPARE(map.cell(hour, row), expected.cell(hour, 0));
    }
}

QTEST_MAIN(WeekResolverTest)
#include "tst_weekresolver.moc"
