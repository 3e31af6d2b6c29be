/*
 * Tests the hour-by-hour map of worked quarters and the functions that fill it from shift times or
 * a ShiftRecord, read it back as record fields, count its runs, paint single cells and reorder its
 * rows. The tests build a small map, change it through one of these functions and compare a row's
 * text from WorkedRuns or the raw cell numbers. A cell holds one hour as four bits, 8 for the
 * first quarter down to 1 for the last. The round trip joins the pieces: record to map, map to a
 * new record, and the same day marked alone. No state passes from one test to the next.
 */
#include "core/shiftmap.h"
#include "testsupport.h"

#include <QTest>

namespace {

// An absent time becomes the word null, while an engaged but invalid QTime formats as an empty
// text. A field that was set to a bad time therefore still differs from a field that was never
// set.
QString TimeText(const std::optional<QTime>& time) {
    return time ? time->toString("hh:mm") : QString("null");
}

// The four fields of one day as "In1 Out1 In2 Out2".
QString DayFields(const ShiftRecord& record, int day) {
    return QStringList{TimeText(record.in(day, 1)), TimeText(record.out(day, 1)),
                       TimeText(record.in(day, 2)), TimeText(record.out(day, 2))}
        .join(' ');
}

// Reverses TimeText. QTime has no 24:00, so field texts must give a shift's midnight end as 00:00;
// 24:00 would come back as an engaged optional holding an invalid time.
std::optional<QTime> FieldTime(const QString& text) {
    if (text == "null")
        return std::nullopt;
    return QTime::fromString(text, "hh:mm");
}

} // namespace

// Qt Test runs the private slots in the order of declaration and treats a slot whose name ends in
// _data as the table for the slot it is named after. The class has no fields, so every test builds
// its own maps and records.
class TestShiftMap : public QObject {
    Q_OBJECT
private slots:
    void markShift_data();
    void markShift();
    void markShiftAddsToRow();
    void markShiftLeavesOtherRows();
    void writeShiftFields_data();
    void writeShiftFields();
    void writeShiftFieldsClearsOldValues();
    void roundTrip_data();
    void roundTrip();
    void loadTemplateMapReadsEveryWeekday();
    void countShifts_data();
    void countShifts();
    void paintCell_data();
    void paintCell();
    void clearShiftMap();
    void rowOperations_data();
    void rowOperations();
};

// Each row runs markShift once. A column's name and type must match the QFETCH that reads it,
// because the lookup happens by name at run time and not at compile time.
void TestShiftMap::markShift_data() {
    QTest::addColumn<int>("startHour");
    QTest::addColumn<int>("startMinute");
    QTest::addColumn<int>("endHour");
    QTest::addColumn<int>("endMinute");
    QTest::addColumn<QString>("runs");
    // Index 24 lies past the last hour of the day, 23. It is expected to stay 0 in every row,
    // since a shift to midnight ends with the last quarter of hour 23.
    QTest::addColumn<int>("slot24");
    QTest::newRow("day shift") << 9 << 0 << 17 << 0 << "09:00-17:00" << 0;
    QTest::newRow("quarters at both ends") << 9 << 15 << 17 << 45 << "09:15-17:45" << 0;
    QTest::newRow("inside one hour 0-15") << 10 << 0 << 10 << 15 << "10:00-10:15" << 0;
    QTest::newRow("inside one hour 0-45") << 10 << 0 << 10 << 45 << "10:00-10:45" << 0;
    // Start and end share one cell here, so both limits must apply to the same four bits: 10:15 to
    // 10:45 covers the second and third quarters, 4 + 2 = 6.
    QTest::newRow("inside one hour 15-45") << 10 << 15 << 10 << 45 << "10:15-10:45" << 0;
    QTest::newRow("inside one hour 30-45") << 10 << 30 << 10 << 45 << "10:30-10:45" << 0;
    // The end is exclusive, so equal times cover no quarter. The one exception is 00:00 to 00:00,
    // tested below as the whole day.
    QTest::newRow("equal start and end") << 10 << 30 << 10 << 30 << "" << 0;
    QTest::newRow("start after end in one hour") << 10 << 45 << 10 << 15 << "" << 0;
    // An end of 00:00 and an end of 24:00 mean the same thing. Were 0 taken as the start of the
    // day, the end would lie before the start and nothing would be marked.
    QTest::newRow("to midnight 00:00") << 22 << 0 << 0 << 0 << "22:00-24:00" << 0;
    QTest::newRow("to midnight 24:00") << 22 << 0 << 24 << 0 << "22:00-24:00" << 0;
    QTest::newRow("whole day") << 0 << 0 << 0 << 0 << "00:00-24:00" << 0;
    QTest::newRow("half past midnight to midnight") << 0 << 30 << 0 << 0 << "00:30-24:00" << 0;
    QTest::newRow("last quarter") << 23 << 45 << 0 << 0 << "23:45-24:00" << 0;
}

void TestShiftMap::markShift() {
    QFETCH(int, startHour);
    QFETCH(int, startMinute);
    QFETCH(int, endHour);
    QFETCH(int, endMinute);
    QFETCH(QString, runs);
    QFETCH(int, slot24);
    ShiftMap map(3);
    // The arguments after the map are the row, then start hour and minute, then end hour and
    // minute.
    MarkShift(map, 1, startHour, startMinute, endHour, endMinute);
    QCOMPARE(WorkedRuns(map, 1), runs);
    QCOMPARE(int(map.cell(24, 1)), slot24);
}

void TestShiftMap::markShiftAddsToRow() {
    ShiftMap map(1);
    MarkShift(map, 0, 8, 0, 12, 0);
    // Marking adds to what the row already holds. The two shifts touch at 12:00 with no free
    // quarter between them, so they read back as one run.
    MarkShift(map, 0, 12, 0, 16, 0);
    QCOMPARE(WorkedRuns(map, 0), QString("08:00-16:00"));
    // A shift without length must leave quarters that are already worked as they are, not clear
    // them.
    MarkShift(map, 0, 10, 0, 10, 0);
    QCOMPARE(WorkedRuns(map, 0), QString("08:00-16:00"));
    // Cells written whole: a half-hour start and the hour's own bits.
    ShiftMap cells(1);
    MarkShift(cells, 0, 0, 30, 0, 0);
    // From 00:30 the hour keeps its third and fourth quarters, 2 + 1 = 3. The raw cell is compared
    // so that the bit order itself is fixed, not just the text made from it.
    QCOMPARE(int(cells.cell(0, 0)), 3);
    for (int hour = 1; hour < 24; ++hour)
        QCOMPARE(int(cells.cell(hour, 0)), 15);
}

void TestShiftMap::markShiftLeavesOtherRows() {
    ShiftMap map(3);
    // The middle row is filled completely, so a write that runs past either end of the row would
    // show up in a neighbour.
    MarkShift(map, 1, 0, 0, 0, 0);
    QCOMPARE(WorkedRuns(map, 0), QString());
    QCOMPARE(WorkedRuns(map, 2), QString());
}

void TestShiftMap::writeShiftFields_data() {
    QTest::addColumn<QStringList>("shifts"); // "h:m-h:m" marked in order
    QTest::addColumn<QString>("fields");
    QTest::newRow("empty row") << QStringList() << "null null null null";
    QTest::newRow("one shift") << QStringList{"09:00-17:00"} << "09:00 17:00 null null";
    // The map keeps quarters, not shifts, so the order of marking is lost and the fields come out
    // by time of day.
    QTest::newRow("two shifts in time order")
        << QStringList{"13:00-17:00", "08:00-12:00"} << "08:00 12:00 13:00 17:00";
    QTest::newRow("touching shifts merge")
        << QStringList{"08:00-12:00", "12:00-16:00"} << "08:00 16:00 null null";
    QTest::newRow("overlapping shifts merge")
        << QStringList{"08:00-12:00", "11:00-16:00"} << "08:00 16:00 null null";
    // The record stores times of day, so an end of 24:00 is written as 00:00.
    QTest::newRow("to midnight") << QStringList{"22:00-24:00"} << "22:00 00:00 null null";
    QTest::newRow("last quarter") << QStringList{"23:45-24:00"} << "23:45 00:00 null null";
    QTest::newRow("whole day") << QStringList{"00:00-24:00"} << "00:00 00:00 null null";
    // The runs at both ends of the day stay two shifts; the scan must not wrap around and join
    // them across midnight.
    QTest::newRow("first hour and last hour")
        << QStringList{"00:00-01:00", "23:00-24:00"} << "00:00 01:00 23:00 00:00";
    // Both shifts lie in hour 9, whose cell becomes 4 + 1 = 5. The single free quarter from 09:30
    // to 09:45 has to split them, so runs must be found by quarter and not by hour.
    QTest::newRow("quarter shifts")
        << QStringList{"09:15-09:30", "09:45-10:00"} << "09:15 09:30 09:45 10:00";
}

void TestShiftMap::writeShiftFields() {
    QFETCH(QStringList, shifts);
    QFETCH(QString, fields);
    ShiftMap map(2);
    for (const QString& shift : shifts) {
        // The start can go through QTime, but the end is cut into numbers because it may be 24:00,
        // which QTime rejects. The text has fixed positions: five characters, a dash, then the end
        // from index 6.
        const QTime start = QTime::fromString(shift.left(5), "hh:mm");
        const QString end = shift.mid(6);
        MarkShift(map, 1, start.hour(), start.minute(), end.left(2).toInt(), end.mid(3).toInt());
    }
    ShiftRecord record;
    // Map row 1 goes to weekday 3. Using different numbers makes a mix-up of row and day visible.
    WriteShiftFields(map, record, 1, 3, 24);
    QCOMPARE(DayFields(record, 3), fields);
    // Writing one day must leave the other six days of the record unset.
    for (int day = 0; day < 7; ++day)
        if (day != 3)
            QCOMPARE(DayFields(record, day), QString("null null null null"));
}

void TestShiftMap::writeShiftFieldsClearsOldValues() {
    ShiftRecord record;
    // All four fields start filled, so the test shows that a write also resets the pair for which
    // the map has no shift.
    record.in(2, 1) = QTime(8, 0);
    record.out(2, 1) = QTime(9, 0);
    record.in(2, 2) = QTime(10, 0);
    record.out(2, 2) = QTime(11, 0);
    ShiftMap map(1);
    MarkShift(map, 0, 14, 0, 15, 0);
    WriteShiftFields(map, record, 0, 2, 24);
    QCOMPARE(DayFields(record, 2), QString("14:00 15:00 null null"));
    // With an empty row even the first pair has to return to null; otherwise the 14:00 shift from
    // the previous write would survive.
    ClearShiftMap(map, 24, 1);
    WriteShiftFields(map, record, 0, 2, 24);
    QCOMPARE(DayFields(record, 2), QString("null null null null"));
}

void TestShiftMap::roundTrip_data() {
    QTest::addColumn<QString>("fields"); // In1 Out1 In2 Out2 of one day
    QTest::addColumn<QString>("runs");
    QTest::newRow("empty") << "null null null null"
                           << "";
    QTest::newRow("to midnight") << "22:00 00:00 null null"
                                 << "22:00-24:00";
    QTest::newRow("whole day") << "00:00 00:00 null null"
                               << "00:00-24:00";
    QTest::newRow("half past midnight to midnight") << "00:30 00:00 null null"
                                                    << "00:30-24:00";
    QTest::newRow("last quarter") << "23:45 00:00 null null"
                                  << "23:45-24:00";
    // The start and end minutes differ in each shift, which checks partly filled cells in both
    // directions: 10:30 leaves hour 10 at 8 + 4 = 12, and 17:15 leaves hour 17 at 4 + 2 + 1 = 7.
    QTest::newRow("two shifts") << "06:00 10:30 17:15 23:45"
                                << "06:00-10:30,17:15-23:45";
    QTest::newRow("start at midnight") << "00:00 01:00 23:00 00:00"
                                       << "00:00-01:00,23:00-24:00";
}

void TestShiftMap::roundTrip() {
    QFETCH(QString, fields);
    QFETCH(QString, runs);
    // Splitting at blanks gives the four parts in field order, so a row must always hold four
    // words, with null for a missing time.
    const QStringList parts = fields.split(' ');
    ShiftRecord record;
    const int day = 5;
    record.in(day, 1) = FieldTime(parts[0]);
    record.out(day, 1) = FieldTime(parts[1]);
    record.in(day, 2) = FieldTime(parts[2]);
    record.out(day, 2) = FieldTime(parts[3]);

    ShiftMap map(8);
    // Loading a template puts weekday n into map row n, which is why the result is read from row 5
    // below.
    LoadTemplateMap(map, 7, 2, record);
    QCOMPARE(WorkedRuns(map, day), runs);
    QCOMPARE(int(map.cell(24, day)), 0);

    // A fresh record is used, so the fields compared can only come from the map and not from the
    // input.
    ShiftRecord written;
    WriteShiftFields(map, written, day, day, 24);
    QCOMPARE(DayFields(written, day), fields);

    ShiftMap dayRow(3);
    // Marking a single day into row 2 of another map must give the same cells as the template load
    // gave in row 5, so the two ways of reading a record cannot drift apart.
    MarkRecordDay(dayRow, 2, day, 2, record);
    QVERIFY(dayRow.rowEquals(2, map, day));
}

void TestShiftMap::loadTemplateMapReadsEveryWeekday() {
    ShiftRecord record;
    // Every weekday gets its own hours, so a day read into the wrong row is noticed. Day 3, for
    // example, holds 03:00 to 04:00 and 15:15 to 15:45. The first shift ends by 07:00 and the
    // second starts from 12:15, so they never merge.
    for (int day = 0; day < 7; ++day) {
        record.in(day, 1) = QTime(day, 0);
        record.out(day, 1) = QTime(day + 1, 0);
        record.in(day, 2) = QTime(12 + day, 15);
        record.out(day, 2) = QTime(12 + day, 45);
    }
    ShiftMap map(8);
    LoadTemplateMap(map, 7, 2, record);
    for (int day = 0; day < 7; ++day) {
        // Marker %3 stands twice and one arg call fills both. The first two numbers are padded to
        // two digits with zeros; 12 + day needs no padding.
        const QString expected = QString("%1:00-%2:00,%3:15-%3:45")
                                     .arg(day, 2, 10, QChar('0'))
                                     .arg(day + 1, 2, 10, QChar('0'))
                                     .arg(12 + day);
        QCOMPARE(WorkedRuns(map, day), expected);
    }
    // The map has one row more than the seven weekdays loaded, and that row must stay empty.
    QCOMPARE(WorkedRuns(map, 7), QString());
    // One shift per day reads only the first pair.
    ShiftMap firstOnly(8);
    // With a limit of one shift the second pair is ignored, although the record still holds it.
    LoadTemplateMap(firstOnly, 7, 1, record);
    QCOMPARE(WorkedRuns(firstOnly, 3), QString("03:00-04:00"));
}

void TestShiftMap::countShifts_data() {
    QTest::addColumn<QStringList>("shifts");
    QTest::addColumn<int>("count");
    QTest::newRow("empty row") << QStringList() << 0;
    QTest::newRow("one shift") << QStringList{"09:00-17:00"} << 1;
    QTest::newRow("touching shifts") << QStringList{"08:00-12:00", "12:00-16:00"} << 1;
    QTest::newRow("first and last hour") << QStringList{"00:00-01:00", "23:00-24:00"} << 2;
    QTest::newRow("three shifts") << QStringList{"08:00-09:00", "10:00-11:00", "12:00-13:00"} << 3;
    // Two runs inside one cell, 8 + 2 = 10, still count as two shifts.
    QTest::newRow("quarters apart") << QStringList{"09:00-09:15", "09:30-09:45"} << 2;
    QTest::newRow("whole day") << QStringList{"00:00-24:00"} << 1;
}

void TestShiftMap::countShifts() {
    QFETCH(QStringList, shifts);
    QFETCH(int, count);
    ShiftMap map(2);
    // Texts have the form hh:mm-hh:mm, so the four numbers start at indexes 0, 3, 6 and 9. They
    // are passed as plain numbers, which lets an end of 24:00 through.
    for (const QString& shift : shifts)
        MarkShift(map, 0, shift.left(2).toInt(), shift.mid(3, 2).toInt(), shift.mid(6, 2).toInt(),
                  shift.mid(9, 2).toInt());
    MarkShift(map, 1, 0, 0, 0, 0); // a full neighbour row must not be counted
    QCOMPARE(CountShifts(map, 0, 24), count);
}

void TestShiftMap::paintCell_data() {
    QTest::addColumn<int>("cellsPerHour");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("before"); // the hour's cell before
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("after");
    // The cell index divided by the cells per hour gives the hour and the remainder gives the
    // part: 36 / 4 is 9 with remainder 0, the first quarter, bit 8.
    QTest::newRow("4 per hour, first quarter") << 4 << 36 << 0 << true << 9 << 8;
    QTest::newRow("4 per hour, second quarter") << 4 << 37 << 0 << true << 9 << 4;
    QTest::newRow("4 per hour, third quarter") << 4 << 38 << 0 << true << 9 << 2;
    // The quarter is already set, and setting it again must not toggle it off.
    QTest::newRow("4 per hour, last quarter") << 4 << 39 << 1 << true << 9 << 1;
    QTest::newRow("4 per hour, last of the day") << 4 << 95 << 0 << true << 23 << 1;
    // Clearing takes away just the painted quarter: 15 without 4 leaves 11.
    QTest::newRow("4 per hour, clear one quarter") << 4 << 37 << 15 << false << 9 << 11;
    // A half-hour cell covers two bits. The first half is 8 + 4 = 12, and the last quarter that
    // was set before stays, giving 13.
    QTest::newRow("2 per hour, first half") << 2 << 4 << 1 << true << 2 << 13;
    QTest::newRow("2 per hour, cell 5 sets h:30-h:00") << 2 << 5 << 0 << true << 2 << 3;
    QTest::newRow("2 per hour, clear cell 5 keeps first half") << 2 << 5 << 15 << false << 2 << 12;
    // Clearing also works on a half that is partly set: 7 is 4 + 2 + 1, and without the bits 8 and
    // 4 it becomes 3.
    QTest::newRow("2 per hour, clear first half") << 2 << 4 << 7 << false << 2 << 3;
    // At one cell per hour, painting overrides whatever quarters were there, to 15 when setting
    // and to 0 when clearing.
    QTest::newRow("1 per hour, set") << 1 << 7 << 4 << true << 7 << 15;
    QTest::newRow("1 per hour, clear") << 1 << 7 << 9 << false << 7 << 0;
}

void TestShiftMap::paintCell() {
    QFETCH(int, cellsPerHour);
    QFETCH(int, cell);
    QFETCH(int, before);
    QFETCH(bool, set);
    QFETCH(int, hour);
    QFETCH(int, after);
    ShiftMap map(2);
    // The cell is set directly, so the starting bits do not depend on MarkShift.
    map.cell(hour, 1) = before;
    PaintCell(map, cell, 1, cellsPerHour, set);
    QCOMPARE(int(map.cell(hour, 1)), after);
    // Everything but the painted cell must still be 0, including the same hour in the neighbouring
    // row.
    for (int other = 0; other < ShiftMap::HourSlots; ++other) {
        if (other != hour)
            QCOMPARE(int(map.cell(other, 1)), 0);
        QCOMPARE(int(map.cell(other, 0)), 0);
    }
}

void TestShiftMap::clearShiftMap() {
    ShiftMap map(4);
    for (int row = 0; row < 4; ++row)
        MarkShift(map, row, 0, 0, 0, 0);
    // Clearing takes a number of rows counted from the top, so 3 empties rows 0 to 2 and keeps row
    // 3.
    ClearShiftMap(map, 24, 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(WorkedRuns(map, row), QString());
    QCOMPARE(WorkedRuns(map, 3), QString("00:00-24:00"));
    // A count beyond the map's rows clears what exists.
    ClearShiftMap(map, 24, 10);
    QCOMPARE(WorkedRuns(map, 3), QString());
}

// For a move, a is the row taken and b the index it has afterwards. Insert and remove read a
// alone, and their b is a filler 0.
void TestShiftMap::rowOperations_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QStringList>("expected");
    // Rows 0 .. 3 hold shifts starting at 1, 2, 3 and 4 o'clock.
    QTest::newRow("move down") << "move" << 0 << 2
                               << QStringList({"02:00-03:00", "03:00-04:00", "01:00-02:00",
                                               "04:00-05:00"});
    QTest::newRow("move up") << "move" << 3 << 1
                             << QStringList({"01:00-02:00", "04:00-05:00", "02:00-03:00",
                                             "03:00-04:00"});
    QTest::newRow("move in place") << "move" << 2 << 2
                                   << QStringList({"01:00-02:00", "02:00-03:00", "03:00-04:00",
                                                   "04:00-05:00"});
    QTest::newRow("insert") << "insert" << 1 << 0
                            << QStringList({"01:00-02:00", "", "02:00-03:00", "03:00-04:00",
                                            "04:00-05:00"});
    // An index equal to the row count is allowed and appends an empty row.
    QTest::newRow("insert at the end") << "insert" << 4 << 0
                                       << QStringList({"01:00-02:00", "02:00-03:00",
                                                       "03:00-04:00", "04:00-05:00", ""});
    QTest::newRow("remove") << "remove" << 0 << 0
                            << QStringList({"02:00-03:00", "03:00-04:00", "04:00-05:00"});
}

void TestShiftMap::rowOperations() {
    QFETCH(QString, operation);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QStringList, expected);
    ShiftMap map(4);
    // Row n works from hour n + 1 to hour n + 2, so its text tells where each row went.
    for (int row = 0; row < 4; ++row)
        MarkShift(map, row, row + 1, 0, row + 2, 0);
    if (operation == "move")
        map.moveRow(a, b);
    else if (operation == "insert")
        map.insertRow(a);
    else
        map.removeRow(a);
    QStringList rows;
    // The row count is read after the operation, because an insert leaves five rows and a removal
    // three. Comparing whole lists then checks the count and the order together.
    for (int row = 0; row < map.rowCount(); ++row)
        rows << WorkedRuns(map, row);
    QCOMPARE(rows, expected);
}

// The tests run without an application object, as they need no event loop or window. The moc
// output follows because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestShiftMap)
#include "tst_shiftmap.moc"
