#include "core/weekcell.h"
#include "core/weektable.h"

#include <QTest>

// The week table's typed rows: what a loaded record and a typed cell become, the texts the grid
// and the cell editor show of them, and the record a save writes back.
class WeekTableTest : public QObject {
    Q_OBJECT
private slots:
    void loadedRowReadsBack_data();
    void loadedRowReadsBack();
    void typedCellReadsBack_data();
    void typedCellReadsBack();
    void midnightKeepsHowItWasWritten();
    void cellsOutsideTheShiftsAreEmpty();
};

namespace {

constexpr int Monday = 1;
constexpr int First = 2 * Monday, Second = 2 * Monday + 1;

std::optional<QTime> field(const QTime& time) {
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

} // namespace

void WeekTableTest::loadedRowReadsBack_data() {
    // Monday's two shifts as stored (an invalid time is an empty field), the texts the row
    // shows, and the times it saves (invalid: none).
    QTest::addColumn<QTime>("in1");
    QTest::addColumn<QTime>("out1");
    QTest::addColumn<QTime>("in2");
    QTest::addColumn<QTime>("out2");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QTime>("savedIn1");
    QTest::addColumn<QTime>("savedOut1");
    const QTime none;
    QTest::newRow("two shifts") << QTime(8, 0) << QTime(12, 0) << QTime(13, 0) << QTime(17, 0)
                                << "08:00 - 12:00"
                                << "13:00 - 17:00" << QTime(8, 0) << QTime(12, 0);
    QTest::newRow("midnight end") << QTime(18, 0) << QTime(0, 0) << none << none << "18:00 - 24:00"
                                  << "" << QTime(18, 0) << QTime(0, 0);
    QTest::newRow("whole day") << QTime(0, 0) << QTime(0, 0) << none << none << "00:00 - 24:00"
                               << "" << QTime(0, 0) << QTime(0, 0);
    QTest::newRow("empty day") << none << none << none << none << ""
                               << "" << none << none;
    QTest::newRow("only shift 2") << none << none << QTime(9, 0) << QTime(17, 0) << ""
                                  << "09:00 - 17:00" << none << none;
    QTest::newRow("start without end") << QTime(9, 0) << none << none << none << ""
                                       << "" << none << none;
    QTest::newRow("seconds dropped")
        << QTime(9, 15, 30) << QTime(10, 0, 59) << none << none << "09:15 - 10:00"
        << "" << QTime(9, 15) << QTime(10, 0);
    QTest::newRow("end before start")
        << QTime(17, 0) << QTime(9, 0) << none << none << "17:00 - 09:00"
        << "" << QTime(17, 0) << QTime(9, 0);
}

void WeekTableTest::loadedRowReadsBack() {
    QFETCH(QTime, in1);
    QFETCH(QTime, out1);
    QFETCH(QTime, in2);
    QFETCH(QTime, out2);
    QFETCH(QTime, savedIn1);
    QFETCH(QTime, savedOut1);
    ShiftRecord record;
    record.in(Monday, 1) = field(in1);
    record.out(Monday, 1) = field(out1);
    record.in(Monday, 2) = field(in2);
    record.out(Monday, 2) = field(out2);
    const WeekRow row(record);
    QTEST(row.text(First), "text1");
    QTEST(row.text(Second), "text2");
    QCOMPARE(row.isEmpty(First), row.text(First).isEmpty());
    for (int column = 0; column < WeekTableColumns; ++column)
        if (column != First && column != Second)
            QCOMPARE(row.text(column), QString());

    const ShiftRecord saved = WeekRowRecord(row);
    QCOMPARE(saved.in(Monday, 1), field(savedIn1));
    QCOMPARE(saved.out(Monday, 1), field(savedOut1));
    // A loaded row reads back as it was loaded, and loads again as itself.
    QCOMPARE(WeekRow(saved), row);
    WeekTableRows table(1);
    LoadWeekRow(table, 0, ShiftsPerDay, record);
    QCOMPARE(table[0], row);
}

void WeekTableTest::typedCellReadsBack_data() {
    // What is typed into the editor, what the cell then shows, and the end it saves.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QTime>("savedOut");
    QTest::newRow("shift") << "09:00 - 17:00"
                           << "09:00 - 17:00" << QTime(17, 0);
    QTest::newRow("rounded") << "09:05 - 16:53"
                             << "09:00 - 17:00" << QTime(17, 0);
    QTest::newRow("24:00 end") << "08:00 - 24:00"
                               << "08:00 - 00:00" << QTime(0, 0);
    QTest::newRow("00:00 end") << "22:00 - 00:00"
                               << "22:00 - 00:00" << QTime(0, 0);
    QTest::newRow("whole day") << "00:00 - 00:00"
                               << "00:00 - 00:00" << QTime(0, 0);
    QTest::newRow("no shift") << "17:00 - 09:00"
                              << "" << QTime();
    QTest::newRow("partly typed") << "09:00 - 1_:__"
                                  << "" << QTime();
}

void WeekTableTest::typedCellReadsBack() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QTime, savedOut);
    WeekRow row;
    row.setCell(Second, ParseWeekCell(typed));
    QCOMPARE(row.text(Second), shown);
    QCOMPARE(row.isEmpty(Second), shown.isEmpty());
    QCOMPARE(WeekRowRecord(row).out(Monday, 2), field(savedOut));
    // What the cell shows, typed again, is the same cell.
    if (!shown.isEmpty())
        QCOMPARE(ParseWeekCell(shown), row.cell(Second));
}

void WeekTableTest::midnightKeepsHowItWasWritten() {
    ShiftRecord record;
    record.in(Monday, 1) = QTime(18, 0);
    record.out(Monday, 1) = QTime(0, 0);
    const WeekRow loaded(record);
    WeekRow typed;
    typed.setCell(First, ParseWeekCell("18:00 - 24:00"));
    // The two show differently, so retyping a loaded cell is an edit, but save the same.
    QCOMPARE(loaded.text(First), QString("18:00 - 24:00"));
    QCOMPARE(typed.text(First), QString("18:00 - 00:00"));
    QVERIFY(typed != loaded);
    QCOMPARE(WeekRowRecord(typed), WeekRowRecord(loaded));
    // The spelling matters only for a midnight end.
    QCOMPARE(WeekShift({QTime(9, 0), QTime(17, 0), true}),
             WeekShift({QTime(9, 0), QTime(17, 0), false}));
}

void WeekTableTest::cellsOutsideTheShiftsAreEmpty() {
    WeekRow row;
    for (int column : {-1, WeekShiftColumns, WeekTableColumns}) {
        row.setCell(column, WeekShift{QTime(9, 0), QTime(17, 0)});
        QVERIFY(row.isEmpty(column));
        QCOMPARE(row.text(column), QString());
    }
    QCOMPARE(row, WeekRow());
    row.setCell(WeekShiftColumns - 1, WeekShift{QTime(9, 0), QTime(17, 0)});
    QCOMPARE(row.text(WeekShiftColumns - 1), QString("09:00 - 17:00"));
    row.clear(WeekShiftColumns - 1);
    QCOMPARE(row, WeekRow());
}

QTEST_APPLESS_MAIN(WeekTableTest)
#include "tst_weektable.moc"
