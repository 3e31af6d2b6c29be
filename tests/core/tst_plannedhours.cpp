#include "core/plannedhours.h"
#include "core/weektable.h"
#include "weekrowtext.h"

#include <QTest>

// Planned minutes of a day and a week from a record, from a week table row and from a day map
// row, and the texts the tooltips show.
class PlannedHoursTest : public QObject {
    Q_OBJECT
private slots:
    void shiftMinutes_data();
    void shiftMinutes();
    void dayMinutesAgreeInEveryForm_data();
    void dayMinutesAgreeInEveryForm();
    void weekCellReadsAsTheWeekTable_data();
    void weekCellReadsAsTheWeekTable();
    void weekSumsItsDays();
    void weekRowFollowsTypedCells_data();
    void weekRowFollowsTypedCells();
    void dayMapEditReplacesItsDayOfTheWeek();
    void dayMapSlot24IsNoWorkedTime();
    void foreignShiftsAreFlagged_data();
    void foreignShiftsAreFlagged();
    void formatHours_data();
    void formatHours();
    void weekParityText_data();
    void weekParityText();
    void templateNamesText_data();
    void templateNamesText();
};

namespace {

// Days count from Sunday as 0 here, one less than WeekdayNumber gives. A day in mid-week has a
// neighbour on both sides for the checks that other days stay empty.
constexpr int Wednesday = 3;

// A week table row with the day's two cells set.
WeekRow dayRow(int day, const QString& shift1, const QString& shift2) {
    WeekRow cells;
    SetCellText(cells, 2 * day, shift1);
    SetCellText(cells, 2 * day + 1, shift2);
    return cells;
}

// A record with the day's shifts as the cells give them; an empty cell is an empty shift.
ShiftRecord dayRecord(int day, const QString& shift1, const QString& shift2) {
    ShiftRecord record;
    const QString cells[2] = {shift1, shift2};
    for (int shift = 1; shift <= 2; ++shift) {
        if (const WeekCell times = WeekCellOfText(cells[shift - 1])) {
            record.in(day, shift) = times->start;
            record.out(day, shift) = times->end;
        }
    }
    return record;
}

// A one-row day map marked with the record's shifts of the day.
ShiftMap dayMapOf(const ShiftRecord& record, int day) {
    // The map's only row is 0, which is the row that callers must ask for. The record has to be
    // filled before this, since the map is marked from it here.
    ShiftMap map(1);
    MarkRecordDay(map, 0, day, ShiftsPerDay, record);
    return map;
}

} // namespace

// An end of 00:00 means midnight at the end of the day, so 22:00 to 00:00 is 120 minutes and 00:00
// to 00:00 is a whole day. Other equal times give 0, and an end before the start gives 0 instead
// of running on into the next day.
void PlannedHoursTest::shiftMinutes_data() {
    QTest::addColumn<QTime>("in");
    QTest::addColumn<QTime>("out");
    QTest::addColumn<int>("minutes");
    QTest::newRow("morning") << QTime(6, 0) << QTime(14, 30) << 510;
    QTest::newRow("quarters") << QTime(9, 15) << QTime(9, 45) << 30;
    QTest::newRow("ends at midnight") << QTime(22, 0) << QTime(0, 0) << 120;
    QTest::newRow("last quarter") << QTime(23, 45) << QTime(0, 0) << 15;
    QTest::newRow("whole day") << QTime(0, 0) << QTime(0, 0) << 1440;
    QTest::newRow("equal times") << QTime(10, 30) << QTime(10, 30) << 0;
    QTest::newRow("end before start") << QTime(17, 0) << QTime(9, 0) << 0;
    // The exact minutes count, with no rounding to quarter hours.
    QTest::newRow("minutes off the quarters") << QTime(8, 7) << QTime(8, 52) << 45;
}

void PlannedHoursTest::shiftMinutes() {
    QFETCH(QTime, in);
    QFETCH(QTime, out);
    QFETCH(int, minutes);
    QCOMPARE(ShiftMinutes(in, out), minutes);
}

// The expected value is the time covered by at least one of the two shifts, whatever their order,
// not the sum of their lengths.
void PlannedHoursTest::dayMinutesAgreeInEveryForm_data() {
    QTest::addColumn<QString>("shift1");
    QTest::addColumn<QString>("shift2");
    QTest::addColumn<int>("minutes");
    QTest::newRow("no shift") << ""
                              << "" << 0;
    QTest::newRow("one shift") << "08:00 - 16:30"
                               << "" << 510;
    QTest::newRow("second shift only") << ""
                                       << "18:00 - 20:15" << 135;
    QTest::newRow("two shifts") << "06:00 - 10:00"
                                << "12:15 - 17:00" << 525;
    QTest::newRow("second to midnight, 24:00") << "08:00 - 12:00"
                                               << "20:00 - 24:00" << 480;
    QTest::newRow("second to midnight, 00:00") << "08:00 - 12:00"
                                               << "20:00 - 00:00" << 480;
    QTest::newRow("whole day") << "00:00 - 00:00"
                               << "" << 1440;
    QTest::newRow("touching") << "08:00 - 12:00"
                              << "12:00 - 16:00" << 480;
    // The shifts last 300 and 240 minutes, but the hour from 12:00 to 13:00 counts once: 08:00 to
    // 16:00 is 480, not 540.
    QTest::newRow("overlapping, counted once") << "08:00 - 13:00"
                                               << "12:00 - 16:00" << 480;
    QTest::newRow("one inside the other") << "08:00 - 18:00"
                                          << "10:00 - 11:00" << 600;
    QTest::newRow("out of order") << "18:00 - 22:00"
                                  << "07:00 - 09:30" << 390;
}

void PlannedHoursTest::dayMinutesAgreeInEveryForm() {
    QFETCH(QString, shift1);
    QFETCH(QString, shift2);
    QFETCH(int, minutes);
    const ShiftRecord record = dayRecord(Wednesday, shift1, shift2);
    const WeekRow row = dayRow(Wednesday, shift1, shift2);
    QCOMPARE(PlannedDayMinutes(record, Wednesday), minutes);
    QCOMPARE(PlannedDayMinutes(row, Wednesday), minutes);
    QCOMPARE(PlannedDayMinutes(dayMapOf(record, Wednesday), 0), minutes);
    // The other days of the week are empty.
    QCOMPARE(PlannedDayMinutes(record, Wednesday + 1), 0);
    QCOMPARE(PlannedDayMinutes(row, Wednesday - 1), 0);
    QCOMPARE(PlannedWeekMinutes(record), minutes);
    QCOMPARE(PlannedWeekMinutes(row), minutes);
}

// A cell needs two-digit hours and minutes with colons, while the spaces around the dash may be
// absent. 24:00 is accepted as an end but not as a start, and 24:15 is past the end of the day.
// Cells still holding the editor's underscores count as 0, so half-typed text adds no time.
void PlannedHoursTest::weekCellReadsAsTheWeekTable_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("minutes");
    QTest::newRow("shift") << "08:00 - 16:30" << 510;
    QTest::newRow("end 24:00") << "22:00 - 24:00" << 120;
    QTest::newRow("end 00:00") << "22:00 - 00:00" << 120;
    QTest::newRow("whole day") << "00:00 - 00:00" << 1440;
    QTest::newRow("whole day, 24:00") << "00:00 - 24:00" << 1440;
    QTest::newRow("no separator") << "08:00-16:30" << 510;
    QTest::newRow("start 24:00") << "24:00 - 24:00" << 0;
    QTest::newRow("end 24:15") << "09:00 - 24:15" << 0;
    QTest::newRow("end hour 25") << "09:00 - 25:00" << 0;
    QTest::newRow("minute 60") << "09:60 - 17:00" << 0;
    QTest::newRow("one-digit hour") << "9:00 - 17:00" << 0;
    QTest::newRow("no colon") << "09.00 - 17.00" << 0;
    QTest::newRow("editor mask") << "__:__ - __:__" << 0;
    QTest::newRow("partly typed") << "09:00 - 1_:__" << 0;
    QTest::newRow("too short") << "09:00 - 1" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("end before start") << "17:00 - 09:00" << 0;
}

// A cell's text read into the row and the times read from the same text must agree.
void PlannedHoursTest::weekCellReadsAsTheWeekTable() {
    QFETCH(QString, cell);
    QFETCH(int, minutes);
    const WeekCell times = WeekCellOfText(cell);
    QCOMPARE(times ? ShiftMinutes(times->start, times->end) : 0, minutes);
    QCOMPARE(PlannedDayMinutes(dayRow(Wednesday, cell, QString()), Wednesday), minutes);
    QCOMPARE(PlannedDayMinutes(dayRow(Wednesday, QString(), cell), Wednesday), minutes);
}

void PlannedHoursTest::weekSumsItsDays() {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        record.in(day, 1) = QTime(day, 0);
        record.out(day, 1) = QTime(2 * day + 1, 0);
    }
    record.in(6, 2) = QTime(20, 0);
    record.out(6, 2) = QTime(0, 0);
    // Shift 1 of day d lasts d + 1 hours: 1 + 2 + ... + 7 = 28 hours, and Saturday's 4 to midnight.
    QCOMPARE(PlannedWeekMinutes(record), 32 * 60);
    WeekTableRows table(1);
    LoadWeekRow(table, 0, ShiftsPerDay, record);
    QCOMPARE(PlannedWeekMinutes(table[0]), 32 * 60);
    for (int day = 0; day < 7; ++day)
        QCOMPARE(PlannedDayMinutes(table[0], day), PlannedDayMinutes(record, day));
}

void PlannedHoursTest::weekRowFollowsTypedCells_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("weekMinutes");
    // Monday to Friday 09:00 - 17:00, Wednesday's first cell retyped as the Week tab holds it.
    QTest::newRow("shorter") << "09:00 - 12:00" << 35 * 60;
    // Wednesday's 8 hours give way to 15: 40 - 8 + 15 = 47.
    QTest::newRow("longer, to midnight") << "09:00 - 24:00" << 47 * 60;
    QTest::newRow("emptied") << "" << 32 * 60;
    QTest::newRow("editor mask left empty") << "__:__ - __:__" << 32 * 60;
    // A start without its minutes is no shift yet, so Wednesday drops out and 32 hours remain.
    QTest::newRow("partly typed") << "09:__ - __:__" << 32 * 60;
}

void PlannedHoursTest::weekRowFollowsTypedCells() {
    QFETCH(QString, typed);
    QFETCH(int, weekMinutes);
    WeekRow row;
    for (int day = 1; day <= 5; ++day)
        SetCellText(row, 2 * day, "09:00 - 17:00");
    QCOMPARE(PlannedWeekMinutes(row), 40 * 60);
    SetCellText(row, 2 * Wednesday, typed);
    QCOMPARE(PlannedWeekMinutes(row), weekMinutes);
    // A row of the first cells only counts what it has.
    QCOMPARE(PlannedWeekMinutes(WeekRowOfTexts(WeekRowTexts(row).mid(0, 2 * Wednesday))),
             2 * 8 * 60);
}

void PlannedHoursTest::dayMapEditReplacesItsDayOfTheWeek() {
    ShiftRecord record;
    for (int day = 1; day <= 5; ++day) {
        record.in(day, 1) = QTime(9, 0);
        record.out(day, 1) = QTime(17, 0);
    }
    // Only row 1 is marked. Rows 0 and 2 stay empty, so a mix-up of rows shows in the totals.
    ShiftMap map(3);
    MarkRecordDay(map, 1, Wednesday, ShiftsPerDay, record);
    // The map row replaces the record's Wednesday. Adding it on top would give 48 hours.
    QCOMPARE(PlannedWeekMinutes(record, map, 1, Wednesday), 40 * 60);
    // Painted on: the hour before and the last quarter of the evening.
    MarkShift(map, 1, 8, 0, 9, 0);
    // The end is passed as hour 24, which a QTime couldn't hold.
    MarkShift(map, 1, 23, 45, 24, 0);
    QCOMPARE(PlannedDayMinutes(map, 1), 9 * 60 + 15);
    // The day is now 08:00 to 17:00 and a quarter, 9:15 in all, so the week is 40:00 - 8:00 + 9:15
    // = 41:15.
    QCOMPARE(PlannedWeekMinutes(record, map, 1, Wednesday), 41 * 60 + 15);
    // A day without shifts in the record, painted: only the painted time is added.
    QCOMPARE(PlannedWeekMinutes(record, map, 1, 0), 40 * 60 + 9 * 60 + 15);
    // An employee with no record for the week has only the painted day.
    QCOMPARE(PlannedWeekMinutes(ShiftRecord{}, map, 1, Wednesday), 9 * 60 + 15);
    QCOMPARE(PlannedDayMinutes(map, 0), 0);
    // An empty map row still replaces its day: the record's 8 hours on Wednesday are dropped, as
    // when all of the day's shifts are erased.
    QCOMPARE(PlannedWeekMinutes(record, map, 2, Wednesday), 32 * 60);
}

void PlannedHoursTest::dayMapSlot24IsNoWorkedTime() {
    ShiftMap map(1);
    // The cell is addressed by hour first, then by row. The value 1 in hour 23 stands for one
    // quarter, and whatever slot 24 holds must not add to it.
    map.cell(24, 0) = 15;
    map.cell(23, 0) = 1;
    QCOMPARE(PlannedDayMinutes(map, 0), 15);
}

// Minutes are padded to two digits and hours are not, so 65 minutes read 1:05. Hours don't wrap at
// 24: seven whole days read 168:00.
void PlannedHoursTest::formatHours_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "0:00 h";
    QTest::newRow("a quarter") << 15 << "0:15 h";
    QTest::newRow("minutes below ten") << 65 << "1:05 h";
    QTest::newRow("37:30") << 37 * 60 + 30 << "37:30 h";
    QTest::newRow("whole hours") << 40 * 60 << "40:00 h";
    QTest::newRow("a week of whole days") << 7 * 1440 << "168:00 h";
}

void PlannedHoursTest::formatHours() {
    QFETCH(int, minutes);
    QFETCH(QString, text);
    QCOMPARE(FormatPlannedHours(minutes), text);
}

// The text names the Sunday that starts the week, as month-day-year, and takes the parity from the
// given date, not from that Sunday. Even weeks go with the second template and odd weeks with the
// first.
void PlannedHoursTest::weekParityText_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    const QString even = QString::fromUtf8("Week of %1 — even week: Second Week Template");
    const QString odd = QString::fromUtf8("Week of %1 — odd week: First Week Template");
    // 4 January 2026 is the year's first Sunday, so 20 December is in week 50.
    QTest::newRow("Sunday of week 50") << QDate(2026, 12, 20) << even.arg("12-20-2026");
    QTest::newRow("Saturday of week 50") << QDate(2026, 12, 26) << even.arg("12-20-2026");
    QTest::newRow("week 51") << QDate(2026, 12, 29) << odd.arg("12-27-2026");
    // 1 January 1996 is a Monday: 1 to 6 January are week -1, odd; 7 January begins week 0.
    QTest::newRow("week -1") << QDate(1996, 1, 3) << odd.arg("12-31-1995");
    QTest::newRow("week 0") << QDate(1996, 1, 7) << even.arg("01-07-1996");
    QTest::newRow("week 1") << QDate(1996, 1, 17) << odd.arg("01-14-1996");
    // The week across the new year: its Sunday is in week 52 of 1995, its Monday in week -1.
    QTest::newRow("31 December 1995") << QDate(1995, 12, 31) << even.arg("12-31-1995");
    QTest::newRow("1 January 1996") << QDate(1996, 1, 1) << odd.arg("12-31-1995");
}

void PlannedHoursTest::weekParityText() {
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QCOMPARE(WeekParityText(date), text);
}

// An empty name is shown as (none), for each template on its own.
void PlannedHoursTest::templateNamesText_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("text");
    const QString text = QString::fromUtf8("First Week Template: %1 · Second Week Template: %2");
    QTest::newRow("both") << "Early"
                          << "Late" << text.arg("Early", "Late");
    QTest::newRow("no first") << ""
                              << "Late" << text.arg("(none)", "Late");
    QTest::newRow("no second") << "Early"
                               << "" << text.arg("Early", "(none)");
    QTest::newRow("neither") << ""
                             << "" << text.arg("(none)", "(none)");
    // Names must appear as typed even when they look like placeholders. QString::arg with both
    // names replaces in one pass. Two chained calls would put the second name into the %1 of the
    // first, giving "50%2 off".
    QTest::newRow("a name with a percent") << "50%1 off"
                                           << "%2" << text.arg("50%1 off", "%2");
}

void PlannedHoursTest::templateNamesText() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, text);
    QCOMPARE(TemplateNamesText(first, second), text);
}

// Days other tools may have written: what is flagged, and what is counted.
void PlannedHoursTest::foreignShiftsAreFlagged_data() {
    QTest::addColumn<QTime>("in1");
    QTest::addColumn<QTime>("out1"); // invalid: left empty
    QTest::addColumn<QTime>("in2");  // invalid: no second shift
    QTest::addColumn<QTime>("out2");
    QTest::addColumn<int>("faults");
    QTest::addColumn<int>("minutes");
    const QTime none;
    QTest::newRow("one shift") << QTime(8, 0) << QTime(17, 0) << none << none << 0 << 540;
    QTest::newRow("whole day") << QTime(0, 0) << QTime(0, 0) << none << none << 0 << 1440;
    QTest::newRow("touching shifts")
        << QTime(8, 0) << QTime(12, 0) << QTime(12, 0) << QTime(16, 0) << 0 << 480;
    QTest::newRow("overlapping shifts")
        << QTime(8, 0) << QTime(12, 0) << QTime(10, 0) << QTime(14, 0) << int(ShiftsOverlap) << 360;
    QTest::newRow("one inside the other")
        << QTime(8, 0) << QTime(18, 0) << QTime(10, 0) << QTime(12, 0) << int(ShiftsOverlap) << 600;
    QTest::newRow("reversed") << QTime(17, 0) << QTime(9, 0) << none << none
                              << int(ShiftEndsBeforeStart) << 0;
    QTest::newRow("reversed beside a sound one") << QTime(8, 0) << QTime(12, 0) << QTime(17, 0)
                                                 << QTime(9, 0) << int(ShiftEndsBeforeStart) << 240;
    QTest::newRow("off the quarter")
        << QTime(8, 7) << QTime(9, 0) << none << none << int(TimeOffQuarter) << 53;
    QTest::newRow("no end") << QTime(20, 0) << none << none << none << int(ShiftWithoutEnd) << 240;
    QTest::newRow("overlap off the quarter")
        << QTime(8, 0) << QTime(12, 10) << QTime(12, 0) << QTime(14, 0)
        << int(ShiftsOverlap | TimeOffQuarter) << 360;
}

void PlannedHoursTest::foreignShiftsAreFlagged() {
    QFETCH(QTime, in1);
    QFETCH(QTime, out1);
    QFETCH(QTime, in2);
    QFETCH(QTime, out2);
    QFETCH(int, faults);
    QFETCH(int, minutes);
    ShiftRecord record;
    record.in(Wednesday, 1) = in1;
    if (out1.isValid())
        record.out(Wednesday, 1) = out1;
    if (in2.isValid()) {
        record.in(Wednesday, 2) = in2;
        record.out(Wednesday, 2) = out2;
    }
    QCOMPARE(DayShiftFaults(record, Wednesday), faults);
    QCOMPARE(DayShiftFaults(record, Wednesday + 1), 0);
    QCOMPARE(PlannedDayMinutes(record, Wednesday), minutes);
    // The form the exports count in gives the same.
    QCOMPARE(
        PlannedDayMinutes(record.in(Wednesday, 1), record.out(Wednesday, 1).value_or(QTime(0, 0)),
                          record.in(Wednesday, 2), record.out(Wednesday, 2).value_or(QTime(0, 0))),
        minutes);
    QCOMPARE(ShiftFaultText(faults).isEmpty(), faults == 0);
}

// Runs the tests with a QCoreApplication and no GUI. The moc file has to be included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(PlannedHoursTest)
#include "tst_plannedhours.moc"
