#include "core/weekcell.h"
#include "weekrowtext.h"

#include <QTest>

// The week cell editor's rules, stated in the cells' texts: a typed cell checked and rounded, a
// second shift moved up, and the two shifts of a day put in order and merged.
class WeekCellTest : public QObject {
    Q_OBJECT
private slots:
    void emptyTexts();
    void normalise_data();
    void normalise();
    void merge_data();
    void merge();
    void commitShiftOne_data();
    void commitShiftOne();
    void commitShiftTwo_data();
    void commitShiftTwo();
    void emptyEditorNeverPlacedChangesNothing();
    void invalidInputLeavesTheOtherShift();
};

namespace {

WeekRow dayRow(const QString& shift1, const QString& shift2, int day = 1) {
    WeekRow cells;
    SetCellText(cells, 2 * day, shift1);
    SetCellText(cells, 2 * day + 1, shift2);
    return cells;
}

} // namespace

void WeekCellTest::emptyTexts() {
    QVERIFY(WeekCellIsEmpty("__:__ - __:__"));
    // Blanks count as unfilled just like underscores, and so does a text with no characters at
    // all. A single digit pair is enough to make the cell not empty, even if the time is
    // incomplete.
    QVERIFY(WeekCellIsEmpty("  :   -   :  "));
    QVERIFY(WeekCellIsEmpty(QString()));
    QVERIFY(!WeekCellIsEmpty("09:__ - __:__"));
}

void WeekCellTest::normalise_data() {
    QTest::addColumn<QString>("typed");
    // An empty expected text stands for a refused input, which the function reports as an empty
    // optional.
    QTest::addColumn<QString>("stored"); // empty: invalid
    QTest::newRow("rounded to quarters") << "09:05 - 17:03"
                                         << "09:00 - 17:00";
    // Seven minutes past a quarter round down and eight round up: 09:08 becomes 09:15, and 17:22,
    // which is 15 + 7, becomes 17:15.
    QTest::newRow("8 and 22 minutes") << "09:08 - 17:22"
                                      << "09:15 - 17:15";
    QTest::newRow("23 and 52 minutes") << "09:23 - 17:52"
                                       << "09:30 - 17:45";
    // Hour 24 may be typed as an end but is stored as 00:00, so stored texts have one form for
    // midnight.
    QTest::newRow("24:00 end") << "08:00 - 24:00"
                               << "08:00 - 00:00";
    // Equal times are normally refused, but with the end read as 24:00 this is a shift of the full
    // day.
    QTest::newRow("whole day") << "00:00 - 00:00"
                               << "00:00 - 00:00";
    // 23:56 rounds up to midnight, which is valid for an end and stored as 00:00.
    QTest::newRow("end rounds to midnight") << "22:00 - 23:56"
                                            << "22:00 - 00:00";
    QTest::newRow("end before start") << "17:00 - 09:00"
                                      << "";
    QTest::newRow("equal times") << "09:00 - 09:00"
                                 << "";
    // The order is checked on the typed times, before rounding. 09:05 lies before 09:07, so the
    // text is accepted, although both ends then round to 09:00.
    QTest::newRow("valid before rounding") << "09:05 - 09:07"
                                           << "09:00 - 09:00";
    // Hour 24 is refused as a start, even when the end is the same.
    QTest::newRow("hour 24 start") << "24:00 - 24:00"
                                   << "";
    QTest::newRow("minute 60") << "09:60 - 17:00"
                               << "";
    QTest::newRow("end 24:15") << "09:00 - 24:15"
                               << "";
    QTest::newRow("end hour 25") << "09:00 - 25:00"
                                 << "";
    QTest::newRow("partly typed") << "09:00 - 1_:__"
                                  << "";
    // From 23:53 a start rounds into the next day and is refused. Stored as 00:00 it would turn a
    // few minutes into a whole day. 23:52 still rounds down to 23:45 and is kept.
    QTest::newRow("start from 23:53") << "23:53 - 00:00"
                                      << "";
    QTest::newRow("start 23:59 to 24:00") << "23:59 - 24:00"
                                          << "";
    QTest::newRow("start 23:52") << "23:52 - 00:00"
                                 << "23:45 - 00:00";
}

void WeekCellTest::normalise() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(WeekCellText(ParseWeekCell(typed)), stored);
}

// The first two columns are the input texts, the last two what the same variables hold afterwards.
// A merge leaves its result in the first and empties the second.
void WeekCellTest::merge_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("apart, in order") << "08:00 - 12:00"
                                     << "13:00 - 17:00"
                                     << "08:00 - 12:00"
                                     << "13:00 - 17:00";
    QTest::newRow("apart, swapped") << "13:00 - 17:00"
                                    << "08:00 - 12:00"
                                    << "08:00 - 12:00"
                                    << "13:00 - 17:00";
    // An end equal to the next start is enough to merge, as no quarter lies between the shifts.
    QTest::newRow("touching") << "08:00 - 12:00"
                              << "12:00 - 16:00"
                              << "08:00 - 16:00"
                              << "";
    QTest::newRow("overlapping") << "08:00 - 12:00"
                                 << "11:00 - 16:00"
                                 << "08:00 - 16:00"
                                 << "";
    // The later of the two ends is kept, so the inner shift must not shorten the outer one to
    // 10:00.
    QTest::newRow("contained") << "08:00 - 12:00"
                               << "09:00 - 10:00"
                               << "08:00 - 12:00"
                               << "";
    QTest::newRow("overlapping, swapped") << "11:00 - 16:00"
                                          << "08:00 - 12:00"
                                          << "08:00 - 16:00"
                                          << "";
    // With equal starts the order of the two does not matter, and the longer end wins.
    QTest::newRow("equal starts") << "08:00 - 10:00"
                                  << "08:00 - 12:00"
                                  << "08:00 - 12:00"
                                  << "";
    // A shift to midnight ends at the end of the day, whether loaded as 24:00 or typed as 00:00.
    QTest::newRow("midnight end typed contains later") << "18:00 - 00:00"
                                                       << "20:00 - 21:00"
                                                       << "18:00 - 00:00"
                                                       << "";
    // The first shift already has the later end, so its text stays as it was, with 24:00 and not
    // 00:00.
    QTest::newRow("midnight end loaded contains later") << "18:00 - 24:00"
                                                        << "20:00 - 21:00"
                                                        << "18:00 - 24:00"
                                                        << "";
    // Here the end comes from the second shift, so the text is written anew and midnight takes the
    // form 00:00.
    QTest::newRow("midnight end extends") << "08:00 - 12:00"
                                          << "12:00 - 24:00"
                                          << "08:00 - 00:00"
                                          << "";
    // Sorting goes by start. An end of 00:00 must not make the late shift look like the earlier
    // one.
    QTest::newRow("midnight end typed, swapped") << "20:00 - 00:00"
                                                 << "08:00 - 12:00"
                                                 << "08:00 - 12:00"
                                                 << "20:00 - 00:00";
    // After sorting, 08:00 to 21:00 comes first and 20:00 falls inside it. The later end is
    // midnight, counted as 24:00, not 21:00.
    QTest::newRow("midnight end overlaps earlier") << "20:00 - 00:00"
                                                   << "08:00 - 21:00"
                                                   << "08:00 - 00:00"
                                                   << "";
    QTest::newRow("whole day contains") << "00:00 - 00:00"
                                        << "09:00 - 10:00"
                                        << "00:00 - 00:00"
                                        << "";
}

void WeekCellTest::merge() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    WeekCell first = WeekCellOfText(a);
    WeekCell second = WeekCellOfText(b);
    MergeShifts(first, second);
    QTEST(WeekCellText(first), "first");
    QTEST(WeekCellText(second), "second");
}

void WeekCellTest::commitShiftOne_data() {
    QTest::addColumn<QString>("shift2");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell1");
    QTest::addColumn<QString>("cell2");
    QTest::addColumn<QString>("editor");
    // The expected number is column 3 when shift 2 has a text to compare with, and -1 when there
    // is none or the input is refused.
    QTest::addColumn<int>("other");
    QTest::newRow("alone") << ""
                           << "09:05 - 17:03"
                           << "09:00 - 17:00"
                           << ""
                           << "09:00 - 17:00" << -1;
    QTest::newRow("apart from shift 2") << "13:00 - 17:00"
                                        << "08:00 - 12:00"
                                        << "08:00 - 12:00"
                                        << "13:00 - 17:00"
                                        << "08:00 - 12:00" << 3;
    // The typed shift is the later one, so it moves to column 3 and the edited cell takes the
    // earlier shift. The editor must then show 08:00 - 12:00, not what was typed.
    QTest::newRow("after shift 2") << "08:00 - 12:00"
                                   << "13:00 - 17:00"
                                   << "08:00 - 12:00"
                                   << "13:00 - 17:00"
                                   << "08:00 - 12:00" << 3;
    QTest::newRow("merged with shift 2") << "12:00 - 16:00"
                                         << "08:00 - 12:00"
                                         << "08:00 - 16:00"
                                         << ""
                                         << "08:00 - 16:00" << 3;
    // A refused input empties the edited cell, including its old text, and leaves shift 2 alone.
    QTest::newRow("invalid") << "12:00 - 16:00"
                             << "17:00 - 09:00"
                             << ""
                             << "12:00 - 16:00"
                             << "" << -1;
}

void WeekCellTest::commitShiftOne() {
    QFETCH(QString, shift2);
    QFETCH(QString, typed);
    WeekRow cells = dayRow("07:00 - 08:00", shift2);
    const WeekCellCommit result = CommitWeekCell(cells, 2, typed);
    QTEST(cells.text(2), "cell1");
    QTEST(cells.text(3), "cell2");
    QTEST(result.editorText, "editor");
    QTEST(result.otherColumn, "other");
}

void WeekCellTest::commitShiftTwo_data() {
    QTest::addColumn<QString>("shift1");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell1");
    QTest::addColumn<QString>("cell2");
    QTest::addColumn<QString>("editor");
    // Shift 1 may not stay empty while shift 2 is filled, so the text moves up and the editor on
    // column 3 ends up empty.
    QTest::newRow("moves into empty shift 1") << ""
                                              << "09:00 - 17:00"
                                              << "09:00 - 17:00"
                                              << ""
                                              << "";
    // The two shifts swap cells, and the editor shows what column 3 now holds, the former shift 1.
    QTest::newRow("earlier than shift 1") << "13:00 - 17:00"
                                          << "08:00 - 12:00"
                                          << "08:00 - 12:00"
                                          << "13:00 - 17:00"
                                          << "13:00 - 17:00";
    QTest::newRow("touching shift 1") << "08:00 - 12:00"
                                      << "12:00 - 16:00"
                                      << "08:00 - 16:00"
                                      << ""
                                      << "";
    QTest::newRow("inside shift 1") << "08:00 - 12:00"
                                    << "09:00 - 10:00"
                                    << "08:00 - 12:00"
                                    << ""
                                    << "";
    // The loaded end 24:00 must count as later than 22:00. The typed shift then lies inside shift
    // 1 and disappears.
    QTest::newRow("after a loaded midnight end") << "08:00 - 24:00"
                                                 << "20:00 - 22:00"
                                                 << "08:00 - 24:00"
                                                 << ""
                                                 << "";
    // The shifts stay apart, and the typed 24:00 is stored as 00:00 by the rounding step.
    QTest::newRow("to midnight after shift 1") << "08:00 - 12:00"
                                               << "18:00 - 24:00"
                                               << "08:00 - 12:00"
                                               << "18:00 - 00:00"
                                               << "18:00 - 00:00";
}

void WeekCellTest::commitShiftTwo() {
    QFETCH(QString, shift1);
    QFETCH(QString, typed);
    WeekRow cells = dayRow(shift1, "01:00 - 02:00");
    const WeekCellCommit result = CommitWeekCell(cells, 3, typed);
    QTEST(cells.text(2), "cell1");
    QTEST(cells.text(3), "cell2");
    QTEST(result.editorText, "editor");
    QCOMPARE(result.otherColumn, 2);
}

void WeekCellTest::emptyEditorNeverPlacedChangesNothing() {
    WeekRow cells = dayRow("08:00 - 12:00", "");
    CommitWeekCell(cells, 2, "__:__ - __:__", false);
    QCOMPARE(cells.text(2), QString("08:00 - 12:00"));
    CommitWeekCell(cells, 2, "  :   -   :  ", true);
    QCOMPARE(cells.text(2), QString());
}

void WeekCellTest::invalidInputLeavesTheOtherShift() {
    WeekRow cells = dayRow("08:00 - 12:00", "13:00 - 17:00");
    const WeekCellCommit result = CommitWeekCell(cells, 3, "13:00 - 1_:__");
    QCOMPARE(cells.text(2), QString("08:00 - 12:00"));
    QCOMPARE(cells.text(3), QString());
    QCOMPARE(result.editorText, QString());
}

// This main creates an application object before the tests run, and its kind depends on the Qt
// modules in use.
QTEST_MAIN(WeekCellTest)
#include "tst_weekcell.moc"
