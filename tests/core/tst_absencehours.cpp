#include "core/absencehours.h"
#include "core/plannedhours.h"
#include "weekrowtext.h"

#include <QRegularExpression>
#include <QTest>

// Planned minutes of a week with its absent days taken out, the minutes the absent days would
// have had by kind, in each form the tabs hold a week, and the tooltip texts of absences.
class AbsenceHoursTest : public QObject {
    Q_OBJECT
private slots:
    void weekWithAbsences_data();
    void weekWithAbsences();
    void dayMapDayCountsAsPainted_data();
    void dayMapDayCountsAsPainted();
    void weekAbsencesOfRows();
    void tipTexts_data();
    void tipTexts();
};

namespace {

constexpr int Sunday = 0;
constexpr int Tuesday = 2;
constexpr int Wednesday = 3;

// The week's cells as the grid shows them, two per day; missing ones are empty.
ShiftRecord recordOfTexts(const QStringList& texts) {
    ShiftRecord record;
    for (int column = 0; column < texts.size(); ++column) {
        if (const WeekCell times = WeekCellOfText(texts.at(column))) {
            record.in(column / 2, column % 2 + 1) = times->start;
            record.out(column / 2, column % 2 + 1) = times->end;
        }
    }
    return record;
}

// "-L-S---": a day's kind code, '-' for a day present.
WeekAbsences absencesOf(const QString& days) {
    WeekAbsences absences;
    for (int day = 0; day < days.size(); ++day)
        absences.set(day, AbsenceKindFromCode(days.mid(day, 1)));
    return absences;
}

// A one-row day map marked with the record's shifts of the day.
ShiftMap dayMapOf(const ShiftRecord& record, int day) {
    ShiftMap map(1);
    MarkRecordDay(map, 0, day, ShiftsPerDay, record);
    return map;
}

const QString NineToFive = QStringLiteral("09:00 - 17:00");

// Monday to Friday 09:00 - 17:00 in the first cells.
QStringList officeWeek() {
    QStringList texts(14);
    for (int day = 1; day <= 5; ++day)
        texts[2 * day] = NineToFive;
    return texts;
}

} // namespace

void AbsenceHoursTest::weekWithAbsences_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("absent");
    QTest::addColumn<int>("planned");
    QTest::addColumn<QList<int>>("kindDays");    // Leave, Sick, Training, Other
    QTest::addColumn<QList<int>>("kindMinutes"); // the same order
    QTest::addColumn<QStringList>("tip");

    QTest::newRow("no absences") << officeWeek() << "-------" << 40 * 60 << QList<int>{0, 0, 0, 0}
                                 << QList<int>{0, 0, 0, 0} << QStringList{};
    QTest::newRow("absent day with shifts")
        << officeWeek() << "--L----" << 32 * 60 << QList<int>{1, 0, 0, 0}
        << QList<int>{480, 0, 0, 0} << QStringList{"Leave on Tuesday", "Leave: 8:00 h"};
    QTest::newRow("absent day without shifts")
        << officeWeek() << "S------" << 40 * 60 << QList<int>{0, 1, 0, 0} << QList<int>{0, 0, 0, 0}
        << QStringList{"Sick on Sunday", "Sick: 0:00 h"};
    QTest::newRow("two kinds in a week")
        << officeWeek() << "-LL-S--" << 16 * 60 << QList<int>{2, 1, 0, 0}
        << QList<int>{960, 480, 0, 0}
        << QStringList{"Leave on Monday", "Leave on Tuesday", "Sick on Thursday", "Leave: 16:00 h",
                       "Sick: 8:00 h"};
    QTest::newRow("every kind") << officeWeek() << "O-T---S" << 32 * 60 << QList<int>{0, 1, 1, 1}
                                << QList<int>{0, 0, 480, 0}
                                << QStringList{"Other on Sunday",  "Training on Tuesday",
                                               "Sick on Saturday", "Sick: 0:00 h",
                                               "Training: 8:00 h", "Other: 0:00 h"};
    QTest::newRow("whole week away")
        << officeWeek() << "LLLLLLL" << 0 << QList<int>{7, 0, 0, 0} << QList<int>{2400, 0, 0, 0}
        << QStringList{"Leave on Sunday",    "Leave on Monday",   "Leave on Tuesday",
                       "Leave on Wednesday", "Leave on Thursday", "Leave on Friday",
                       "Leave on Saturday",  "Leave: 40:00 h"};

    QStringList overlapping = officeWeek();
    overlapping[2 * Wednesday] = "08:00 - 13:00";
    overlapping[2 * Wednesday + 1] = "12:00 - 16:00";
    QTest::newRow("absent day whose shifts overlap, counted once")
        << overlapping << "---T---" << 32 * 60 << QList<int>{0, 0, 1, 0} << QList<int>{0, 0, 480, 0}
        << QStringList{"Training on Wednesday", "Training: 8:00 h"};
    QTest::newRow("present day whose shifts overlap, counted once")
        << overlapping << "-L-----" << 32 * 60 << QList<int>{1, 0, 0, 0} << QList<int>{480, 0, 0, 0}
        << QStringList{"Leave on Monday", "Leave: 8:00 h"};

    QStringList lateShift = officeWeek();
    lateShift[2 * Tuesday + 1] = "20:00 - 24:00";
    QTest::newRow("absent day ending at midnight")
        << lateShift << "--S----" << 32 * 60 << QList<int>{0, 1, 0, 0} << QList<int>{0, 720, 0, 0}
        << QStringList{"Sick on Tuesday", "Sick: 12:00 h"};
    QStringList nightOnly(14);
    nightOnly[2 * Sunday] = "22:00 - 00:00";
    nightOnly[2 * Wednesday] = "00:00 - 00:00";
    QTest::newRow("whole day and midnight end, one absent")
        << nightOnly << "---O---" << 120 << QList<int>{0, 0, 0, 1} << QList<int>{0, 0, 0, 1440}
        << QStringList{"Other on Wednesday", "Other: 24:00 h"};
}

// The record, the week table row and the day map row holding the record's day agree.
void AbsenceHoursTest::weekWithAbsences() {
    QFETCH(QStringList, cells);
    QFETCH(QString, absent);
    QFETCH(int, planned);
    QFETCH(QList<int>, kindDays);
    QFETCH(QList<int>, kindMinutes);
    QFETCH(QStringList, tip);

    const ShiftRecord record = recordOfTexts(cells);
    const WeekRow row = WeekRowOfTexts(cells);
    const WeekAbsences absences = absencesOf(absent);
    QCOMPARE(absences.isEmpty(), !absent.contains(QRegularExpression("[LSTO]")));

    AbsenceTotals expected{};
    for (int kind = 0; kind < int(expected.size()); ++kind)
        expected[kind] = {kindDays.at(kind), kindMinutes.at(kind)};
    QCOMPARE(PlannedWeekMinutes(record, absences), planned);
    QCOMPARE(PlannedWeekMinutes(row, absences), planned);
    QVERIFY(AbsenceWeekTotals(record, absences) == expected);
    QVERIFY(AbsenceWeekTotals(row, absences) == expected);
    for (int day = 0; day < WeekAbsences::Days; ++day) {
        const ShiftMap map = dayMapOf(record, day);
        QCOMPARE(PlannedWeekMinutes(record, map, 0, day, absences), planned);
        QVERIFY(AbsenceWeekTotals(record, map, 0, day, absences) == expected);
    }
    // Absent and worked time together are the week as planned without absences.
    int absentMinutes = 0;
    for (const AbsenceKind kind : AbsenceKinds)
        absentMinutes += TotalOf(AbsenceWeekTotals(record, absences), kind).minutes;
    QCOMPARE(planned + absentMinutes, PlannedWeekMinutes(record));
    QCOMPARE(AbsenceTipLines(absences, AbsenceWeekTotals(record, absences)), tip);
}

void AbsenceHoursTest::dayMapDayCountsAsPainted_data() {
    QTest::addColumn<QString>("absent");
    QTest::addColumn<int>("planned");
    QTest::addColumn<int>("leaveMinutes");
    // The office week; Wednesday's row of the day map painted 08:00 - 10:00 and 23:45 - 24:00
    // instead of the record's 09:00 - 17:00.
    QTest::newRow("present") << "-------" << 32 * 60 + 135 << 0;
    QTest::newRow("the map's day absent") << "---L---" << 32 * 60 << 135;
    QTest::newRow("another day absent") << "-L-----" << 24 * 60 + 135 << 480;
    QTest::newRow("both absent") << "-L-L---" << 24 * 60 << 480 + 135;
}

void AbsenceHoursTest::dayMapDayCountsAsPainted() {
    QFETCH(QString, absent);
    QFETCH(int, planned);
    QFETCH(int, leaveMinutes);
    const ShiftRecord record = recordOfTexts(officeWeek());
    ShiftMap map(2);
    MarkShift(map, 1, 8, 0, 10, 0);
    MarkShift(map, 1, 23, 45, 24, 0);
    const WeekAbsences absences = absencesOf(absent);
    QCOMPARE(PlannedWeekMinutes(record, map, 1, Wednesday, absences), planned);
    const AbsenceTotals totals = AbsenceWeekTotals(record, map, 1, Wednesday, absences);
    QCOMPARE(TotalOf(totals, AbsenceKind::Leave).minutes, leaveMinutes);
    QCOMPARE(TotalOf(totals, AbsenceKind::Leave).days, int(absent.count(u'L')));
    // The map's empty row is a Wednesday without shifts.
    const int painted = PlannedDayMinutes(map, 1);
    const bool wednesdayAway = absences.isAbsent(Wednesday);
    QCOMPARE(PlannedWeekMinutes(record, map, 0, Wednesday, absences),
             planned - (wednesdayAway ? 0 : painted));
    QCOMPARE(
        TotalOf(AbsenceWeekTotals(record, map, 0, Wednesday, absences), AbsenceKind::Leave).minutes,
        leaveMinutes - (wednesdayAway ? painted : 0));
}

void AbsenceHoursTest::weekAbsencesOfRows() {
    const QDate sunday(2027, 7, 4);
    const QVector<Absence> rows = {
        {"ann", sunday.addDays(-1), AbsenceKind::Sick},    // the Saturday before
        {"ann", sunday, AbsenceKind::Leave},               // Sunday
        {"ann", sunday.addDays(2), AbsenceKind::Training}, // Tuesday
        {"ann", sunday.addDays(6), AbsenceKind::Other},    // Saturday
        {"ann", sunday.addDays(7), AbsenceKind::Sick},     // the Sunday after
    };
    const WeekAbsences week = WeekAbsencesOf(rows, sunday);
    QCOMPARE(week.kind(0), std::optional(AbsenceKind::Leave));
    QVERIFY(!week.kind(1));
    QCOMPARE(week.kind(2), std::optional(AbsenceKind::Training));
    QCOMPARE(week.kind(6), std::optional(AbsenceKind::Other));
    QCOMPARE(week, absencesOf("L-T---O"));
    QVERIFY(WeekAbsencesOf(rows, sunday.addDays(14)).isEmpty());
    // Present again: the day is no longer absent.
    WeekAbsences changed = week;
    changed.set(2, std::nullopt);
    QCOMPARE(changed, absencesOf("L-----O"));
}

void AbsenceHoursTest::tipTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("dayText");
    QTest::addColumn<QString>("hoursText");
    QTest::newRow("leave") << "L" << Tuesday << 480 << "Leave on Tuesday"
                           << "Leave: 8:00 h";
    QTest::newRow("sick") << "S" << Sunday << 0 << "Sick on Sunday"
                          << "Sick: 0:00 h";
    QTest::newRow("training") << "T" << 6 << 37 * 60 + 30 << "Training on Saturday"
                              << "Training: 37:30 h";
    QTest::newRow("other") << "O" << Wednesday << 65 << "Other on Wednesday"
                           << "Other: 1:05 h";
}

void AbsenceHoursTest::tipTexts() {
    QFETCH(QString, code);
    QFETCH(int, day);
    QFETCH(int, minutes);
    QFETCH(QString, dayText);
    QFETCH(QString, hoursText);
    const AbsenceKind kind = *AbsenceKindFromCode(code);
    QCOMPARE(AbsentDayText(kind, day), dayText);
    QCOMPARE(AbsenceHoursText(kind, minutes), hoursText);
}

QTEST_GUILESS_MAIN(AbsenceHoursTest)
#include "tst_absencehours.moc"
