#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "engines.h"
#include "testsupport.h"
#include "weekrowtext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <array>

namespace {

const QString DbConnection = QStringLiteral("conn");

// One stored shift; an end hour of 24 is midnight.
struct Span {
    // 0 is Sunday and 6 is Saturday.
    int day;
    // 1 or 2, counted from one.
    int shift;
    int inHour, inMinute, outHour, outMinute;
};

using Spans = QVector<Span>;

// Template A: day d 6+d:00 to 10+d:30, Friday also 20:00 to midnight.
Spans templateASpans() {
    // The shift differs from day to day, so a day read from the wrong column shows up: Tuesday is
    // 08:00 to 12:30, Saturday 12:00 to 16:30.
    Spans spans;
    for (int day = 0; day < 7; ++day)
        spans.push_back({day, 1, 6 + day, 0, 10 + day, 30});
    spans.push_back({5, 2, 20, 0, 24, 0});
    return spans;
}

// Template B: day d 12:00 to 14+d:00, Sunday also 18:00 to midnight.
Spans templateBSpans() {
    // Starts at 12:00 throughout and differs by its end, so Tuesday is 12:00 to 16:00. It has no
    // start and end in common with template A on the same day.
    Spans spans;
    for (int day = 0; day < 7; ++day)
        spans.push_back({day, 1, 12, 0, 14 + day, 0});
    spans.push_back({0, 2, 18, 0, 24, 0});
    return spans;
}

// QTime has no 24:00, so midnight at the end of a day is held as 00:00, the form in which it is
// stored.
QTime endTime(int hour, int minute) {
    return hour == 24 ? QTime(0, 0) : QTime(hour, minute);
}

ShiftRecord recordOf(const Spans& spans) {
    ShiftRecord record;
    for (const Span& span : spans) {
        record.in(span.day, span.shift) = QTime(span.inHour, span.inMinute);
        record.out(span.day, span.shift) = endTime(span.outHour, span.outMinute);
    }
    return record;
}

Spans daySpans(const Spans& spans, int day) {
    Spans result;
    for (const Span& span : spans)
        if (span.day == day)
            result.push_back(span);
    return result;
}

// The hour cells 0 .. 24 a day's spans cover, quarter by quarter.
QVector<int> cellsOf(const Spans& spans) {
    // Each cell is a mask of four quarters, 8 for the first down to 1 for the last. Template A's
    // Tuesday, 08:00 to 12:30, gives 15 in cells 8 to 11 and 8 + 4 = 12 in cell 12.
    QVector<int> cells(ShiftMap::HourSlots, 0);
    for (const Span& span : spans) {
        // The end is exclusive. Midnight is minute 1440, so the last quarter marked starts at
        // 23:45 and cell 24 stays 0.
        const int end = span.outHour * 60 + span.outMinute;
        for (int minute = span.inHour * 60 + span.inMinute; minute < end; minute += 15)
            cells[minute / 60] |= 8 >> (minute % 60 / 15);
    }
    return cells;
}

QVector<int> rowCells(const ShiftMap& map, int row) {
    QVector<int> cells;
    for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
        cells.push_back(map.cell(hour, row));
    return cells;
}

void setRow(ShiftMap& map, int row, const Spans& spans) {
    // Clears first, since marking only adds spans; a row set twice would otherwise keep its
    // earlier shifts.
    for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
        map.cell(hour, row) = 0;
    for (const Span& span : spans)
        MarkShift(map, row, span.inHour, span.inMinute, span.outHour, span.outMinute);
}

// The 14 week cells of a week's spans.
QStringList weekCellsOf(const Spans& spans) {
    QStringList cells(WeekShiftColumns);
    // Two cells a day: Friday's second shift is 2 * 5 + 2 - 1 = 11. The hour is printed as given,
    // so midnight reads 24:00 here although a record holds it as 00:00.
    for (const Span& span : spans)
        cells[2 * span.day + span.shift - 1] = QString::asprintf(
            "%02d:%02d - %02d:%02d", span.inHour, span.inMinute, span.outHour, span.outMinute);
    return cells;
}

// The replacement goes to the end, out of day order. That is harmless because recordOf() and
// weekCellsOf() place a span by its day and shift, not by its position.
Spans replaceDay(const Spans& spans, int day, const Spans& replacement) {
    Spans result;
    for (const Span& span : spans)
        if (span.day != day)
            result.push_back(span);
    return result + replacement;
}

constexpr int Tuesday = 2;
// Week of Sunday 7 January 1996: week 0 of 1996, even.
const QDate EvenSunday(1996, 1, 7);
// Two days after EvenSunday, so day edits made here belong in the override row that starts on that
// Sunday.
const QDate EvenTuesday(1996, 1, 9);

} // namespace

class TestScheduleStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void weekCellText_data();
    void weekCellText();
    void weekCellTimes_data();
    void weekCellTimes();
    void weekRowTextsShared_data();
    void weekRowTextsShared();

    void storedTimeReading_data();
    void storedTimeReading();

    void dayLoadFollowsParity_data();
    void dayLoadFollowsParity();
    void dayLoadClearsAndGrows();
    void weekLoadFollowsParity_data();
    void weekLoadFollowsParity();
    void overrideRowGoverns();
    void midnightEndLoads();
    void weekRowsOfOneTemplateStayApart();

    void tuesdayEditCreatesOverrideRow();
    void revertKeepsRowThenDeletes();
    void revertKeepsOtherEditedDays();
    void changedEmployeesUseOwnTemplates();
    void unchangedRowsAreNotTouched();
    void employeeWithoutTemplateAlwaysStored_data();
    void employeeWithoutTemplateAlwaysStored();
    void midnightEndStoredAsZero();

    void weekSaveEqualToTemplateDeletes();
    void weekSaveEmptiedCellStores();
    void weekSaveWithoutTemplateStores();

    void templateFilterListsEitherSlot_data();
    void templateFilterListsEitherSlot();

    void saveFailsWhileDatabaseLocked();
    void failedSaveWritesNothing();

private:
    void addEmployee(const QString& userid, const QString& name, const QVariant& week1,
                     const QVariant& week2);
    void addOverride(const QString& userid, const QDate& start, const ShiftRecord& shifts);
    int overrideCount();
    std::optional<ShiftRecord> storedOverride(const QString& userid, const QDate& start);
    int loadDay(const QDate& date, const QString& query = AllEmployeesQuery);
    int loadWeek(const QDate& date, const QString& query = AllEmployeesQuery);
    bool saveDay(const QDate& date, QString* error = nullptr);
    bool saveWeek(const QDate& date, QString* error = nullptr);

    // Owns the database both connections use, so it has to outlive them; cleanup() resets it last.
    std::unique_ptr<EngineDatabase> database;
    QString path;
    // For arranging and inspecting; the load and save functions under test get db instead. What is
    // read here has therefore passed through the database.
    QSqlDatabase fixture;
    QSqlDatabase db;
    qint64 templateA = 0;
    qint64 templateB = 0;

    static constexpr int EmployeeCount = 10;
    ShiftMap dayMap{EmployeeCount + 1};
    WeekTableRows weekTable;
    // Used for both dayMap and weekTable: loading one view drops the marks made for the other.
    QVector<bool> rowChanged;
};

void TestScheduleStore::initTestCase() {
    SKIP_WITHOUT_ENGINE();
}

// Rows in name order: 0 Ann (A odd, B even), 1 Bob (B odd, A even), 2 Cy (no templates),
// 3 Dee (a template that does not exist), 4 Eve (A in even weeks only).
void TestScheduleStore::init() {
    database = std::make_unique<EngineDatabase>();
    path = database->address();
    fixture = database->connect("fixture");
    templateA = InsertTemplate(fixture, "Early", recordOf(templateASpans()));
    templateB = InsertTemplate(fixture, "Late", recordOf(templateBSpans()));
    addEmployee("bob", "Bob", templateB, templateA);
    addEmployee("ann", "Ann", templateA, templateB);
    addEmployee("dee", "Dee", 999, QVariant());
    addEmployee("cy", "Cy", 0, QVariant());
    addEmployee("eve", "Eve", 0, templateA);

    QString error;
    QVERIFY2(OpenScheduleDb(path, &error, DbConnection), qPrintable(error));
    db = QSqlDatabase::database(DbConnection);
    dayMap.allocate(EmployeeCount + 1);
    weekTable = WeekTableRows(EmployeeCount + 1);
    rowChanged = QVector<bool>(EmployeeCount + 1, false);
}

void TestScheduleStore::cleanup() {
    // Both handles are let go before the loop, since removeDatabase() warns about connections
    // still in use.
    db = QSqlDatabase();
    fixture = QSqlDatabase();
    for (const QString& name : {DbConnection, QStringLiteral("fixture")}) {
        // The false keeps database() from opening a closed connection just to close it, and the
        // call is harmless if init() failed before the connection existed.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    database.reset();
}

void TestScheduleStore::addEmployee(const QString& userid, const QString& name,
                                    const QVariant& week1, const QVariant& week2) {
    QSqlQuery query(fixture);
    query.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                  "values (?, ?, ?, ?)");
    query.addBindValue(userid);
    query.addBindValue(name);
    // A NULL is bound with an integer type so that the driver gets a typed null rather than a
    // variant without a type.
    query.addBindValue(week1.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : week1);
    query.addBindValue(week2.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : week2);
    // Inside a helper this returns from the helper alone; the failure is recorded, but the calling
    // test runs on.
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestScheduleStore::addOverride(const QString& userid, const QDate& start,
                                    const ShiftRecord& shifts) {
    StoreWeekRecord(fixture, {userid, start, shifts});
}

int TestScheduleStore::overrideCount() {
    return CountRecords(fixture, UserScheduleTable);
}

// No value means that no row exists. That differs from a row whose shifts are all empty, which is
// a week deliberately without work.
std::optional<ShiftRecord> TestScheduleStore::storedOverride(const QString& userid,
                                                             const QDate& start) {
    const auto found = FindWeekRecord(fixture, userid, start);
    if (!found)
        return std::nullopt;
    return found->shifts;
}

// Returns the number of employees listed. Rows follow the order of the query, so a filtered query
// gives the same employee another row number.
int TestScheduleStore::loadDay(const QDate& date, const QString& query) {
    return LoadDaySchedule(db, QueryEmployees(db, query), date, dayMap, EmployeeCount, rowChanged);
}

int TestScheduleStore::loadWeek(const QDate& date, const QString& query) {
    return LoadWeekSchedule(db, QueryEmployees(db, query), date, weekTable, EmployeeCount,
                            rowChanged);
}

// Lists all employees again, so the rows must have been loaded with AllEmployeesQuery too. After a
// filtered load the flags and rows would be taken for other people's.
bool TestScheduleStore::saveDay(const QDate& date, QString* error) {
    QString message;
    const bool ok = SaveDaySchedule(db, QueryEmployees(db, AllEmployeesQuery), date, dayMap,
                                    rowChanged, &message);
    // A test that expects failure passes error and checks the text; for the others the message
    // goes to the log, as their QVERIFY shows none.
    if (error)
        *error = message;
    else if (!ok)
        qWarning("save failed: %s", qPrintable(message));
    return ok;
}

bool TestScheduleStore::saveWeek(const QDate& date, QString* error) {
    QString message;
    const bool ok = SaveWeekSchedule(db, QueryEmployees(db, AllEmployeesQuery), date, weekTable,
                                     rowChanged, &message);
    if (error)
        *error = message;
    else if (!ok)
        qWarning("save failed: %s", qPrintable(message));
    return ok;
}

void TestScheduleStore::weekCellText_data() {
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QString>("text");
    QTest::newRow("morning") << QTime(8, 0) << QTime(12, 30) << "08:00 - 12:30";
    QTest::newRow("to midnight") << QTime(18, 15) << QTime(0, 0) << "18:15 - 24:00";
    // 00:00 is midnight on both sides, but only the end is written as 24:00. Otherwise a whole day
    // would look like a shift of no length.
    QTest::newRow("whole day") << QTime(0, 0) << QTime(0, 0) << "00:00 - 24:00";
}

void TestScheduleStore::weekCellText() {
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QString, text);
    QCOMPARE(WeekCellText(WeekShift{start, end}), text);
}

void TestScheduleStore::weekCellTimes_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QTime>("in");
    QTest::addColumn<QTime>("out");
    QTest::newRow("shift") << "08:00 - 12:30" << true << QTime(8, 0) << QTime(12, 30);
    QTest::newRow("midnight end") << "18:15 - 24:00" << true << QTime(18, 15) << QTime(0, 0);
    QTest::newRow("midnight start") << "00:00 - 06:00" << true << QTime(0, 0) << QTime(6, 0);
    QTest::newRow("empty") << "" << false << QTime() << QTime();
    // What an input mask leaves when nothing is typed; it has to count as an empty cell, not as an
    // error.
    QTest::newRow("blank mask") << "__:__ - __:__" << false << QTime() << QTime();
    // 24:00 is accepted as an end only, since no shift can start there within the day.
    QTest::newRow("24:00 start") << "24:00 - 24:00" << false << QTime() << QTime();
}

void TestScheduleStore::weekCellTimes() {
    QFETCH(QString, cell);
    QFETCH(bool, present);
    QFETCH(QTime, in);
    QFETCH(QTime, out);
    const WeekCell times = WeekCellOfText(cell);
    QCOMPARE(times.has_value(), present);
    if (present) {
        QCOMPARE(times->start, in);
        QCOMPARE(times->end, out);
    }
}

// Loads read thousands of stored times through this one reader.
void TestScheduleStore::weekRowTextsShared_data() {
    QTest::addColumn<ShiftRecord>("record");
    QTest::newRow("template A") << recordOf(templateASpans());
    QTest::newRow("template B, Sunday to midnight") << recordOf(templateBSpans());
    ShiftRecord partial = recordOf({{1, 1, 8, 0, 12, 0}, {1, 2, 13, 0, 17, 0}});
    // Seconds are not shown; a shift with one time only shows nothing.
    partial.in(2, 1) = QTime(9, 15, 30);
    partial.out(2, 1) = QTime(10, 0, 59);
    // Wednesday has a start without an end and Thursday an end without a start, so both cells must
    // stay empty.
    partial.in(3, 1) = QTime(9, 0);
    partial.out(4, 2) = QTime(18, 0);
    QTest::newRow("seconds, single times") << partial;
    QTest::newRow("empty") << ShiftRecord{};
}

void TestScheduleStore::weekRowTextsShared() {
    QFETCH(ShiftRecord, record);
    WeekTableRows loaded(1);
    LoadWeekRow(loaded, 0, ShiftsPerDay, record);
    const WeekTableRows shared{WeekRow(record, ShiftsPerDay), WeekRow(record, ShiftsPerDay)};
    QCOMPARE(shared[0], loaded[0]);
    // A second row of the same shifts reads the same.
    QCOMPARE(shared[1], loaded[0]);
    // The times that differ in their seconds only show the same text.
    const auto text = [](const QTime& in, const QTime& out) {
        ShiftRecord one;
        one.in(0, 1) = in;
        one.out(0, 1) = out;
        return WeekRow(one).text(0);
    };
    QCOMPARE(text(QTime(9, 15, 30), QTime(10, 0, 59)), QString("09:15 - 10:00"));
    QCOMPARE(text(QTime(9, 15), QTime(10, 0)), QString("09:15 - 10:00"));
    QCOMPARE(text(QTime(10, 0), QTime(9, 15)), QString("10:00 - 09:15"));
    QCOMPARE(text(QTime(0, 0), QTime(0, 0)), QString("00:00 - 24:00"));
}

void TestScheduleStore::storedTimeReading_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QTime>("time");
    QTest::newRow("with seconds") << QVariant("08:15:00") << true << QTime(8, 15);
    // Seconds are cut off, not rounded: 23:45:30 stays 23:45.
    QTest::newRow("seconds dropped") << QVariant("23:45:30") << true << QTime(23, 45);
    QTest::newRow("midnight") << QVariant("00:00:00") << true << QTime(0, 0);
    QTest::newRow("without seconds") << QVariant("17:30") << true << QTime(17, 30);
    QTest::newRow("padded") << QVariant(" 09:00:00 ") << true << QTime(9, 0);
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << false << QTime();
    QTest::newRow("empty") << QVariant("") << false << QTime();
    // Midnight is stored as 00:00:00, so an hour of 24 is no valid stored time, although week
    // cells show it as an end.
    QTest::newRow("hour 24") << QVariant("24:00:00") << false << QTime();
    QTest::newRow("minute 60") << QVariant("10:60:00") << false << QTime();
    // The seconds must be valid even though they are dropped afterwards.
    QTest::newRow("seconds 75") << QVariant("10:15:75") << false << QTime();
    QTest::newRow("letters") << QVariant("ab:cd:ef") << false << QTime();
    QTest::newRow("no colon") << QVariant("0815:00") << false << QTime();
}

void TestScheduleStore::storedTimeReading() {
    QFETCH(QVariant, stored);
    QFETCH(bool, present);
    QFETCH(QTime, time);
    const auto read = TimeFromStored(stored);
    QCOMPARE(read.has_value(), present);
    if (present)
        QCOMPARE(*read, time);
}

void TestScheduleStore::dayLoadFollowsParity_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("even");
    QTest::newRow("Sun 31 Dec 1995, week 52") << QDate(1995, 12, 31) << true;
    // The day before is even although both lie in the same Sunday week: the number restarts with
    // the year, and the days before its first Sunday count as week -1, which is odd.
    QTest::newRow("Mon 1 Jan 1996, week -1") << QDate(1996, 1, 1) << false;
    QTest::newRow("Sat 6 Jan 1996, week -1") << QDate(1996, 1, 6) << false;
    QTest::newRow("Sun 7 Jan 1996, week 0") << QDate(1996, 1, 7) << true;
    QTest::newRow("Tue 9 Jan 1996, week 0") << QDate(1996, 1, 9) << true;
    QTest::newRow("Sun 14 Jan 1996, week 1") << QDate(1996, 1, 14) << false;
}

void TestScheduleStore::dayLoadFollowsParity() {
    QFETCH(QDate, date);
    QFETCH(bool, even);
    // Qt counts Monday as 1 and Sunday as 7; the remainder makes Sunday 0 and leaves the other
    // days as they are.
    const int day = date.dayOfWeek() % 7;
    const QVector<int> empty(ShiftMap::HourSlots, 0);
    const QVector<int> dayA = cellsOf(daySpans(templateASpans(), day));
    const QVector<int> dayB = cellsOf(daySpans(templateBSpans(), day));

    QCOMPARE(loadDay(date), 5);
    QCOMPARE(rowCells(dayMap, 0), even ? dayB : dayA);  // Ann
    QCOMPARE(rowCells(dayMap, 1), even ? dayA : dayB);  // Bob
    QCOMPARE(rowCells(dayMap, 2), empty);               // Cy
    QCOMPARE(rowCells(dayMap, 3), empty);               // Dee
    QCOMPARE(rowCells(dayMap, 4), even ? dayA : empty); // Eve
}

void TestScheduleStore::dayLoadClearsAndGrows() {
    // Leftovers in two kinds of row: Cy's, who is listed but has no shifts to write over them, and
    // row 7, which no employee uses. A load that only wrote found shifts would leave both.
    setRow(dayMap, 2, {{0, 1, 1, 0, 5, 0}});
    setRow(dayMap, 7, {{0, 1, 1, 0, 5, 0}});
    rowChanged.fill(true);
    QCOMPARE(loadDay(EvenTuesday), 5);
    QCOMPARE(rowCells(dayMap, 2), QVector<int>(ShiftMap::HourSlots, 0));
    QCOMPARE(rowCells(dayMap, 7), QVector<int>(ShiftMap::HourSlots, 0));
    QCOMPARE(rowChanged, QVector<bool>(EmployeeCount + 1, false));

    // Arrays made for fewer employees than the query lists are enlarged, not overrun.
    ShiftMap small(2);
    QVector<bool> smallChanged(2, true);
    QCOMPARE(LoadDaySchedule(db, QueryEmployees(db, AllEmployeesQuery), EvenTuesday, small, 1,
                             smallChanged),
             5);
    // The arrays may grow further than needed, so only the lower bound is checked.
    QVERIFY(small.rowCount() >= 5);
    QVERIFY(smallChanged.size() >= 5);
    // Row 4 lies beyond the two rows the map was made with. Eve's shift there shows that the new
    // rows are filled and not merely added.
    QCOMPARE(rowCells(small, 4), cellsOf(daySpans(templateASpans(), Tuesday)));
}

void TestScheduleStore::weekLoadFollowsParity_data() {
    QTest::addColumn<QDate>("sunday");
    QTest::addColumn<bool>("even");
    // The week across the year end takes the parity of its Sunday, 31 December 1995.
    QTest::newRow("week of 31 Dec 1995") << QDate(1995, 12, 31) << true;
    QTest::newRow("week of 7 Jan 1996") << QDate(1996, 1, 7) << true;
    QTest::newRow("week of 14 Jan 1996") << QDate(1996, 1, 14) << false;
}

void TestScheduleStore::weekLoadFollowsParity() {
    QFETCH(QDate, sunday);
    QFETCH(bool, even);
    const QStringList weekA = weekCellsOf(templateASpans());
    const QStringList weekB = weekCellsOf(templateBSpans());
    const QStringList empty(WeekShiftColumns);
    SetCellText(weekTable[2], 3, "01:00 - 02:00");
    SetCellText(weekTable[6], 0, "01:00 - 02:00");
    rowChanged.fill(true);

    QCOMPARE(loadWeek(sunday), 5);
    // The load gives every employee row and the spare one.
    QVERIFY(weekTable.size() > EmployeeCount);
    QCOMPARE(WeekRowTexts(weekTable[0]).mid(0, WeekShiftColumns), even ? weekB : weekA);
    QCOMPARE(WeekRowTexts(weekTable[1]).mid(0, WeekShiftColumns), even ? weekA : weekB);
    QCOMPARE(WeekRowTexts(weekTable[2]).mid(0, WeekShiftColumns), empty);
    QCOMPARE(WeekRowTexts(weekTable[3]).mid(0, WeekShiftColumns), empty);
    QCOMPARE(WeekRowTexts(weekTable[4]).mid(0, WeekShiftColumns), even ? weekA : empty);
    QCOMPARE(WeekRowTexts(weekTable[6]).mid(0, WeekShiftColumns), empty);
    QCOMPARE(rowChanged, QVector<bool>(EmployeeCount + 1, false));
}

void TestScheduleStore::overrideRowGoverns() {
    const Spans own = {{Tuesday, 1, 9, 15, 11, 45}, {Tuesday, 2, 13, 0, 17, 0}, {3, 1, 1, 0, 2, 0}};
    // Userid compares without letter case; a row whose StartDate is not a Sunday is never found.
    addOverride("ANN", EvenSunday, recordOf(own));
    addOverride("bob", EvenTuesday, recordOf(own));

    loadDay(EvenTuesday);
    QCOMPARE(rowCells(dayMap, 0), cellsOf(daySpans(own, Tuesday)));
    QCOMPARE(rowCells(dayMap, 1), cellsOf(daySpans(templateASpans(), Tuesday)));

    loadWeek(EvenSunday);
    QCOMPARE(WeekRowTexts(weekTable[0]).mid(0, WeekShiftColumns), weekCellsOf(own));
    QCOMPARE(WeekRowTexts(weekTable[1]).mid(0, WeekShiftColumns), weekCellsOf(templateASpans()));

    // The week after has no row: the template again.
    loadDay(EvenTuesday.addDays(7));
    QCOMPARE(rowCells(dayMap, 0), cellsOf(daySpans(templateASpans(), Tuesday)));
}

void TestScheduleStore::midnightEndLoads() {
    // Template B's Sunday ends its second shift at midnight: Ann on the even Sunday.
    loadDay(EvenSunday);
    QCOMPARE(dayMap.cell(17, 0), uint8_t(0));
    for (int hour = 18; hour < 24; ++hour)
        QCOMPARE(dayMap.cell(hour, 0), uint8_t(15));
    QCOMPARE(dayMap.cell(24, 0), uint8_t(0));

    loadWeek(EvenSunday);
    QCOMPARE(weekTable[0].text(1), QString("18:00 - 24:00"));
}

void TestScheduleStore::weekRowsOfOneTemplateStayApart() {
    // In an even week Bob and Eve both have template A.
    const QStringList weekA = weekCellsOf(templateASpans());
    QCOMPARE(loadWeek(EvenSunday), 5);
    QCOMPARE(WeekRowTexts(weekTable[1]).mid(0, WeekShiftColumns), weekA);
    QCOMPARE(WeekRowTexts(weekTable[4]).mid(0, WeekShiftColumns), weekA);

    // An edit of Bob's row is Bob's alone, in the table and in what is saved.
    SetCellText(weekTable[1], 2, "01:00 - 02:00");
    weekTable[1].clear(11); // Friday's shift to midnight
    rowChanged[1] = true;
    QCOMPARE(WeekRowTexts(weekTable[4]).mid(0, WeekShiftColumns), weekA);
    QVERIFY(saveWeek(EvenSunday));
    QVERIFY(storedOverride("bob", EvenSunday));
    QVERIFY(!storedOverride("eve", EvenSunday));

    // The next load gives each row its own cells again, the edited row included.
    QCOMPARE(loadWeek(EvenSunday), 5);
    QStringList bob = weekA;
    bob[2] = "01:00 - 02:00";
    bob[11].clear();
    QCOMPARE(WeekRowTexts(weekTable[1]).mid(0, WeekShiftColumns), bob);
    QCOMPARE(WeekRowTexts(weekTable[4]).mid(0, WeekShiftColumns), weekA);
    weekTable[4].clear(0);
    QCOMPARE(WeekRowTexts(weekTable[1]).mid(0, WeekShiftColumns), bob);
}

void TestScheduleStore::tuesdayEditCreatesOverrideRow() {
    loadDay(EvenTuesday);
    const Spans edited = {{Tuesday, 1, 7, 0, 11, 0}};
    setRow(dayMap, 0, edited);
    rowChanged[0] = true;
    QVERIFY(saveDay(EvenTuesday));

    QCOMPARE(overrideCount(), 1);
    const auto stored = storedOverride("ann", EvenSunday);
    QVERIFY(stored);
    QCOMPARE(*stored, recordOf(replaceDay(templateBSpans(), Tuesday, edited)));

    loadDay(EvenTuesday);
    QCOMPARE(rowCells(dayMap, 0), cellsOf(edited));
    loadWeek(EvenSunday);
    QCOMPARE(WeekRowTexts(weekTable[0]).mid(0, WeekShiftColumns),
             weekCellsOf(replaceDay(templateBSpans(), Tuesday, edited)));
}

void TestScheduleStore::revertKeepsRowThenDeletes() {
    // Ann's Tuesday under template B, 12:00 to 16:00.
    const Spans templateDay = daySpans(templateBSpans(), Tuesday);
    loadDay(EvenTuesday);
    setRow(dayMap, 0, {{Tuesday, 1, 7, 0, 11, 0}});
    rowChanged[0] = true;
    QVERIFY(saveDay(EvenTuesday));

    loadDay(EvenTuesday);
    setRow(dayMap, 0, templateDay);
    rowChanged[0] = true;
    QVERIFY(saveDay(EvenTuesday));
    // The stored row did not equal the template yet, so it stays, now with the template's day.
    const auto stored = storedOverride("ann", EvenSunday);
    QVERIFY(stored);
    // The day save compares the row as it was stored before this save, which still had 07:00 to
    // 11:00. It therefore updates the row instead of deleting it.
    QCOMPARE(*stored, recordOf(templateBSpans()));

    // The flag survives a save: the next save finds the row equal in all fields.
    QVERIFY(saveDay(EvenTuesday));
    // The second save finds a stored row that matches the template in full, so it is redundant and
    // goes.
    QVERIFY(!storedOverride("ann", EvenSunday));
    QCOMPARE(overrideCount(), 0);
}

void TestScheduleStore::revertKeepsOtherEditedDays() {
    const Spans ownMonday = {{1, 1, 3, 0, 4, 0}};
    // Monday differs from template B while Tuesday equals it, so the day being saved matches but
    // the week does not.
    const ShiftRecord edited = recordOf(replaceDay(templateBSpans(), 1, ownMonday));
    addOverride("ann", EvenSunday, edited);

    loadDay(EvenTuesday);
    QCOMPARE(rowCells(dayMap, 0), cellsOf(daySpans(templateBSpans(), Tuesday)));
    rowChanged[0] = true;
    QVERIFY(saveDay(EvenTuesday));
    // Saved twice because a row is deleted only when it already equals the template. If the check
    // looked at the Tuesday alone, Ann's own Monday would be lost here.
    QVERIFY(saveDay(EvenTuesday));
    const auto stored = storedOverride("ann", EvenSunday);
    QVERIFY(stored);
    QCOMPARE(*stored, edited);
}

void TestScheduleStore::changedEmployeesUseOwnTemplates() {
    // In the even week Ann has B and Bob has A; both get A's Tuesday.
    const Spans tuesdayA = daySpans(templateASpans(), Tuesday);
    // The same cells are an edit for one employee and no change for the other. Comparing both with
    // a single template would store the wrong rows.
    loadDay(EvenTuesday);
    setRow(dayMap, 0, tuesdayA);
    setRow(dayMap, 1, tuesdayA);
    rowChanged[0] = rowChanged[1] = true;
    QVERIFY(saveDay(EvenTuesday));

    const auto ann = storedOverride("ann", EvenSunday);
    QVERIFY(ann);
    QCOMPARE(*ann, recordOf(replaceDay(templateBSpans(), Tuesday, tuesdayA)));
    // Template A already gives Bob this Tuesday and he had no row, so there is nothing to store
    // for him.
    QVERIFY(!storedOverride("bob", EvenSunday));
    QCOMPARE(overrideCount(), 1);
}

void TestScheduleStore::unchangedRowsAreNotTouched() {
    loadDay(EvenTuesday);
    setRow(dayMap, 1, {{Tuesday, 1, 1, 0, 2, 0}});
    setRow(dayMap, 2, {{Tuesday, 1, 1, 0, 2, 0}});
    QVERIFY(saveDay(EvenTuesday));
    QCOMPARE(overrideCount(), 0);

    loadWeek(EvenSunday);
    SetCellText(weekTable[1], 0, "01:00 - 02:00");
    SetCellText(weekTable[2], 0, "01:00 - 02:00");
    QVERIFY(saveWeek(EvenSunday));
    QCOMPARE(overrideCount(), 0);
}

void TestScheduleStore::employeeWithoutTemplateAlwaysStored_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("userid");
    QTest::addColumn<bool>("edited");
    QTest::newRow("no template, edited") << 2 << "cy" << true;
    // An empty day is still a decision for someone without a template: with nothing to compare it
    // with, the flagged row is stored.
    QTest::newRow("no template, empty day") << 2 << "cy" << false;
    QTest::newRow("missing template, edited") << 3 << "dee" << true;
    QTest::newRow("missing template, empty day") << 3 << "dee" << false;
    QTest::newRow("template in other parity only") << 4 << "eve" << true;
}

void TestScheduleStore::employeeWithoutTemplateAlwaysStored() {
    QFETCH(int, row);
    QFETCH(QString, userid);
    QFETCH(bool, edited);
    // Eve has a template only in even weeks; 2 January 1996 lies in an odd week.
    const QDate date = userid == "eve" ? QDate(1996, 1, 2) : EvenTuesday;
    const Spans day = edited ? Spans{{Tuesday, 1, 9, 0, 17, 0}} : Spans{};
    loadDay(date);
    setRow(dayMap, row, day);
    rowChanged[row] = true;
    QVERIFY(saveDay(date));

    // Back to the Sunday the row is filed under. For Eve that is 31 December 1995, though her date
    // of 2 January is in the next year.
    const auto stored = storedOverride(userid, date.addDays(-Tuesday));
    QVERIFY(stored);
    QCOMPARE(*stored, recordOf(day));
    QCOMPARE(overrideCount(), 1);
}

void TestScheduleStore::midnightEndStoredAsZero() {
    loadDay(EvenTuesday);
    setRow(dayMap, 2, {{Tuesday, 1, 22, 0, 24, 0}});
    rowChanged[2] = true;
    QVERIFY(saveDay(EvenTuesday));

    QSqlQuery query(fixture);
    QVERIFY(query.exec("Select TueIn1, TueOut1, TueIn2 from UserSchedule where Userid = 'cy'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("22:00:00"));
    QCOMPARE(query.value(1).toString(), QString("00:00:00"));
    QVERIFY(query.value(2).isNull());
    query.finish();

    loadWeek(EvenSunday);
    QCOMPARE(weekTable[2].text(2 * Tuesday), QString("22:00 - 24:00"));
    SetCellText(weekTable[2], 0, "20:30 - 24:00");
    rowChanged[2] = true;
    QVERIFY(saveWeek(EvenSunday));
    QVERIFY(query.exec("Select SunIn1, SunOut1 from UserSchedule where Userid = 'cy'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("20:30:00"));
    QCOMPARE(query.value(1).toString(), QString("00:00:00"));
}

void TestScheduleStore::weekSaveEqualToTemplateDeletes() {
    const ShiftRecord own = recordOf({{4, 1, 8, 0, 9, 0}});
    addOverride("ann", EvenSunday, own);
    addOverride("bob", EvenSunday, own);
    loadWeek(EvenSunday);
    QCOMPARE(WeekRowTexts(weekTable[0]).mid(0, WeekShiftColumns),
             weekCellsOf({{4, 1, 8, 0, 9, 0}}));

    const QStringList weekB = weekCellsOf(templateBSpans());
    for (int column = 0; column < WeekShiftColumns; ++column)
        SetCellText(weekTable[0], column, weekB[column]);
    rowChanged[0] = true;
    QVERIFY(saveWeek(EvenSunday));

    QVERIFY(!storedOverride("ann", EvenSunday));
    const auto bob = storedOverride("bob", EvenSunday);
    QVERIFY(bob);
    QCOMPARE(*bob, own);
}

void TestScheduleStore::weekSaveEmptiedCellStores() {
    loadWeek(EvenSunday);
    weekTable[0].clear(2); // Ann's Monday, shift 1
    rowChanged[0] = true;
    QVERIFY(saveWeek(EvenSunday));

    Spans expected;
    for (const Span& span : templateBSpans())
        if (span.day != 1)
            expected.push_back(span);
    const auto stored = storedOverride("ann", EvenSunday);
    QVERIFY(stored);
    QCOMPARE(*stored, recordOf(expected));

    // Filling it in again as the template has it removes the row.
    loadWeek(EvenSunday);
    SetCellText(weekTable[0], 2, weekCellsOf(templateBSpans())[2]);
    rowChanged[0] = true;
    QVERIFY(saveWeek(EvenSunday));
    QCOMPARE(overrideCount(), 0);
}

void TestScheduleStore::weekSaveWithoutTemplateStores() {
    loadWeek(EvenSunday);
    // Nothing was edited, but the flag alone makes Cy's empty week a stored one, since there is no
    // template for it to equal.
    rowChanged[2] = true;
    QVERIFY(saveWeek(EvenSunday));
    const auto stored = storedOverride("cy", EvenSunday);
    QVERIFY(stored);
    QCOMPARE(*stored, ShiftRecord{});
}

void TestScheduleStore::templateFilterListsEitherSlot_data() {
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QStringList>("names");
    // Eve is listed although she has this template in even weeks only, so both slots have to be
    // searched.
    QTest::newRow("A") << "Early" << QStringList{"Ann", "Bob", "Eve"};
    QTest::newRow("B") << "Late" << QStringList{"Ann", "Bob"};
}

void TestScheduleStore::templateFilterListsEitherSlot() {
    QFETCH(QString, templateName);
    QFETCH(QStringList, names);
    const qint64 id = templateName == "Early" ? templateA : templateB;

    QStringList listed;
    for (const EmployeeRecord& employee : QueryEmployeesOfTemplate(db, id))
        listed << employee.name;
    QCOMPARE(listed, names);

    // Rows follow the filtered list: Bob is row 1 in both lists, Eve row 2 under A.
    QCOMPARE(LoadDaySchedule(db, QueryEmployeesOfTemplate(db, id), EvenTuesday, dayMap,
                             EmployeeCount, rowChanged),
             names.size());
    QCOMPARE(rowCells(dayMap, 1), cellsOf(daySpans(templateASpans(), Tuesday)));
    if (names.size() == 3)
        QCOMPARE(rowCells(dayMap, 2), cellsOf(daySpans(templateASpans(), Tuesday)));
}

void TestScheduleStore::saveFailsWhileDatabaseLocked() {
    if (CurrentEngine() == Engine::Server)
        QSKIP("An SQLite file's write lock; a server has a writer wait for the rows another "
              "holds instead.");
    const ShiftRecord own = recordOf({{4, 1, 8, 0, 9, 0}});
    addOverride("bob", EvenSunday, own);
    loadDay(EvenTuesday);
    setRow(dayMap, 0, {{Tuesday, 1, 7, 0, 11, 0}});
    setRow(dayMap, 1, daySpans(templateASpans(), Tuesday));
    rowChanged[0] = rowChanged[1] = true;

    QSqlQuery lock(fixture);
    QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
    QString error;
    QVERIFY(!saveDay(EvenTuesday, &error));
    QVERIFY2(error.contains("database is locked"), qPrintable(error));
    loadWeek(EvenSunday);
    weekTable[0].clear(0);
    rowChanged[0] = true;
    error.clear();
    QVERIFY(!saveWeek(EvenSunday, &error));
    QVERIFY2(error.contains("database is locked"), qPrintable(error));
    QVERIFY(lock.exec("ROLLBACK"));

    QCOMPARE(overrideCount(), 1);
    QCOMPARE(*storedOverride("bob", EvenSunday), own);
    // The connection is usable again once the lock is gone.
    loadDay(EvenTuesday);
    setRow(dayMap, 0, {{Tuesday, 1, 7, 0, 11, 0}});
    rowChanged[0] = true;
    QVERIFY(saveDay(EvenTuesday));
    QCOMPARE(overrideCount(), 2);
}

void TestScheduleStore::failedSaveWritesNothing() {
    // The engine refuses Dee's row after Ann's and Bob's have been written.
    const QStringList refuseDee =
        CurrentEngine() == Engine::File
            ? QStringList{"CREATE TRIGGER RefuseDee BEFORE INSERT ON UserSchedule WHEN "
                          "NEW.Userid = 'dee' BEGIN SELECT RAISE(ABORT, 'refused row'); END"}
            : QStringList{"CREATE FUNCTION RefuseDee() RETURNS trigger LANGUAGE plpgsql AS $$ "
                          "BEGIN IF NEW.Userid = 'dee' THEN RAISE EXCEPTION 'refused row'; END "
                          "IF; RETURN NEW; END $$",
                          "CREATE TRIGGER RefuseDee BEFORE INSERT ON UserSchedule FOR EACH ROW "
                          "EXECUTE FUNCTION RefuseDee()"};
    for (const QString& statement : refuseDee) {
        QSqlQuery trigger(fixture);
        QVERIFY2(trigger.exec(statement), qPrintable(trigger.lastError().text()));
    }
    const ShiftRecord own = recordOf({{4, 1, 8, 0, 9, 0}});
    addOverride("bob", EvenSunday, own);
    loadDay(EvenTuesday);
    setRow(dayMap, 0, {{Tuesday, 1, 7, 0, 11, 0}});
    setRow(dayMap, 1, daySpans(templateASpans(), Tuesday));
    setRow(dayMap, 3, {{Tuesday, 1, 7, 0, 11, 0}});
    rowChanged[0] = rowChanged[1] = rowChanged[3] = true;

    QString error;
    QVERIFY(!saveDay(EvenTuesday, &error));
    QVERIFY2(error.contains("refused row"), qPrintable(error));
    QCOMPARE(overrideCount(), 1);
    QVERIFY(!storedOverride("ann", EvenSunday));
    QCOMPARE(*storedOverride("bob", EvenSunday), own);

    loadWeek(EvenSunday);
    weekTable[0].clear(0);
    SetCellText(weekTable[3], 0, "01:00 - 02:00");
    rowChanged[0] = rowChanged[3] = true;
    QVERIFY(!saveWeek(EvenSunday, &error));
    QVERIFY2(error.contains("refused row"), qPrintable(error));
    QCOMPARE(overrideCount(), 1);
    QVERIFY(!storedOverride("ann", EvenSunday));
}

KESTRANE_BOTH_ENGINES_MAIN(TestScheduleStore, QCoreApplication)
#include "tst_schedulestore.moc"
