/*
 * Checks the calendar functions WeekdayNumber, WeekStartDate, AddDays and IsEvenWeek against fixed
 * dates and against QDate's own arithmetic. QTest runs a slot once for each row that the slot of
 * the same name ending in _data has filled in, so a new case is a new row. Two slots without a
 * table sweep long date ranges instead, to reach the month and year ends that the rows don't list.
 * The sweeps build on WeekdayNumber, whose numbering is fixed by its own table.
 */
#include "core/calendar.h"

#include <QTest>

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void weekdayNumber_data();
    void weekdayNumber();
    void weekStartDate_data();
    void weekStartDate();
    void addDays_data();
    void addDays();
    void addDaysStaysConsistentWithCalendar();
    void isEvenWeek_data();
    void isEvenWeek();
    void weekParityAcrossYear();
};

// Days are numbered from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek, which has Monday
// as 1 and Sunday as 7.
void TestCalendar::weekdayNumber_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("number");
    QTest::newRow("Sunday") << QDate(1995, 12, 31) << 1;
    QTest::newRow("Monday") << QDate(1996, 1, 1) << 2;
    QTest::newRow("Wednesday") << QDate(1996, 1, 3) << 4;
    QTest::newRow("Saturday") << QDate(1996, 3, 2) << 7;
}

void TestCalendar::weekdayNumber() {
    QFETCH(QDate, date);
    QFETCH(int, number);
    QCOMPARE(WeekdayNumber(date), number);
}

// The start is the Sunday on or before the date, so the step back is the weekday number less one:
// Wednesday 3 January 1996 has number 4 and goes back 3 days to 31 December 1995.
void TestCalendar::weekStartDate_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("sunday");
    QTest::newRow("into previous year") << QDate(1996, 1, 3) << QDate(1995, 12, 31);
    QTest::newRow("leap February 1996") << QDate(1996, 3, 2) << QDate(1996, 2, 25);
    QTest::newRow("leap February 2000") << QDate(2000, 3, 4) << QDate(2000, 2, 27);
    QTest::newRow("common February") << QDate(1997, 3, 1) << QDate(1997, 2, 23);
    QTest::newRow("into 30-day month") << QDate(1996, 5, 2) << QDate(1996, 4, 28);
    QTest::newRow("same month") << QDate(1996, 6, 6) << QDate(1996, 6, 2);
    QTest::newRow("Sunday itself") << QDate(1996, 6, 2) << QDate(1996, 6, 2);
    QTest::newRow("Saturday") << QDate(1996, 1, 6) << QDate(1995, 12, 31);
    // 2100 is no leap year: the week before 1 March 2100 starts on 28 February.
    QTest::newRow("common February 2100") << QDate(2100, 3, 1) << QDate(2100, 2, 28);
    // 1 March 1900 is a Thursday, 4 days after 25 February. Counting 1900 as a leap year would
    // give 26 February.
    QTest::newRow("common February 1900") << QDate(1900, 3, 1) << QDate(1900, 2, 25);
}

void TestCalendar::weekStartDate() {
    QFETCH(QDate, date);
    QFETCH(QDate, sunday);
    const QDate start = WeekStartDate(date);
    // Two null dates compare equal, so validity is checked apart from the comparison.
    QVERIFY(start.isValid());
    QCOMPARE(start, sunday);
}

void TestCalendar::addDays_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("n");
    QTest::addColumn<QDate>("result");
    QTest::newRow("into leap day") << QDate(1996, 2, 28) << 1 << QDate(1996, 2, 29);
    QTest::newRow("out of leap day") << QDate(1996, 2, 29) << 1 << QDate(1996, 3, 1);
    QTest::newRow("back to leap day") << QDate(1996, 3, 1) << -1 << QDate(1996, 2, 29);
    QTest::newRow("common February") << QDate(1997, 2, 28) << 1 << QDate(1997, 3, 1);
    QTest::newRow("into next year") << QDate(1996, 12, 31) << 1 << QDate(1997, 1, 1);
    QTest::newRow("week back into previous year") << QDate(1996, 1, 1) << -7 << QDate(1995, 12, 25);
    QTest::newRow("week on into next year") << QDate(1995, 12, 31) << 7 << QDate(1996, 1, 7);
    QTest::newRow("30-day month") << QDate(1996, 4, 30) << 1 << QDate(1996, 5, 1);
    QTest::newRow("31-day month") << QDate(1996, 5, 30) << 1 << QDate(1996, 5, 31);
    QTest::newRow("back into 30-day month") << QDate(1996, 5, 3) << -7 << QDate(1996, 4, 26);
    QTest::newRow("zero") << QDate(1996, 5, 3) << 0 << QDate(1996, 5, 3);
    QTest::newRow("within month backwards") << QDate(1996, 5, 13) << -7 << QDate(1996, 5, 6);
    // Offsets of 28 lie outside the range of the sweep below. February 1996 has 29 days, so 28
    // days before 1 March is 2 February, not 1 February.
    QTest::newRow("28 days on") << QDate(1996, 1, 31) << 28 << QDate(1996, 2, 28);
    QTest::newRow("28 days back") << QDate(1996, 3, 1) << -28 << QDate(1996, 2, 2);
    QTest::newRow("2100 has no leap day") << QDate(2100, 2, 28) << 1 << QDate(2100, 3, 1);
    QTest::newRow("back over 2100's February") << QDate(2100, 3, 1) << -1 << QDate(2100, 2, 28);
    QTest::newRow("2000 has a leap day") << QDate(2000, 2, 28) << 1 << QDate(2000, 2, 29);
}

void TestCalendar::addDays() {
    QFETCH(QDate, date);
    QFETCH(int, n);
    QFETCH(QDate, result);
    const QDate sum = AddDays(date, n);
    QVERIFY(sum.isValid());
    QCOMPARE(sum, result);
}

// Every day from 1899 to 2101 with every offset the program uses agrees with the platform.
void TestCalendar::addDaysStaysConsistentWithCalendar() {
    // The loop advances with QDate's own addDays, so a wrong AddDays can't skip or repeat dates.
    // The range takes in 1900 and 2100, which have no leap day, and 2000, which has one.
    for (QDate date(1899, 1, 1); date <= QDate(2101, 12, 31); date = date.addDays(1)) {
        for (int n = -7; n <= 7; ++n) {
            if (AddDays(date, n) != date.addDays(n))
                QFAIL(
                    qPrintable(QString("AddDays(%1, %2)").arg(date.toString(Qt::ISODate)).arg(n)));
        }
        // The offset runs from 0 on a Sunday to -6 on a Saturday.
        if (WeekStartDate(date) != date.addDays(1 - WeekdayNumber(date)))
            QFAIL(qPrintable("WeekStartDate " + date.toString(Qt::ISODate)));
    }
}

// Week 0 starts on the year's first Sunday, and the days before it are week -1, which must count
// as odd. In C++ -1 % 2 is -1, so a test for a remainder of 1 would miss it.
void TestCalendar::isEvenWeek_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("even");
    QTest::newRow("1 Jan 1996, week -1") << QDate(1996, 1, 1) << false;
    QTest::newRow("6 Jan 1996, week -1") << QDate(1996, 1, 6) << false;
    QTest::newRow("7 Jan 1996, week 0") << QDate(1996, 1, 7) << true;
    QTest::newRow("13 Jan 1996, week 0") << QDate(1996, 1, 13) << true;
    QTest::newRow("14 Jan 1996, week 1") << QDate(1996, 1, 14) << false;
    QTest::newRow("20 Jan 1996, week 1") << QDate(1996, 1, 20) << false;
    QTest::newRow("2 May 1996, week 16") << QDate(1996, 5, 2) << true;
    // Day 366 is 359 days after the first Sunday, 7 January, and 359 / 7 gives week 51.
    QTest::newRow("31 Dec 1996, week 51") << QDate(1996, 12, 31) << false;
    QTest::newRow("1 Jan 1995, Sunday, week 0") << QDate(1995, 1, 1) << true;
    QTest::newRow("31 Dec 1995, week 52") << QDate(1995, 12, 31) << true;
    QTest::newRow("1 Jan 1997, week -1") << QDate(1997, 1, 1) << false;
    QTest::newRow("5 Jan 1997, week 0") << QDate(1997, 1, 5) << true;
    // After a leap day the day of year shifts: 2 Mar 1996 is day 62, still week 7.
    QTest::newRow("2 Mar 1996, week 7") << QDate(1996, 3, 2) << false;
    QTest::newRow("3 Mar 1996, week 8") << QDate(1996, 3, 3) << true;
    // 1 Jan 2100 is a Friday; 2100 has no 29 February, so 7 March is day 66, week 9.
    QTest::newRow("6 Mar 2100, week 8") << QDate(2100, 3, 6) << true;
    QTest::newRow("7 Mar 2100, week 9") << QDate(2100, 3, 7) << false;
}

void TestCalendar::isEvenWeek() {
    QFETCH(QDate, date);
    QFETCH(bool, even);
    QCOMPARE(IsEvenWeek(date), even);
}

// Inside one year the parity flips every Sunday and holds from Sunday to Saturday.
void TestCalendar::weekParityAcrossYear() {
    for (int year : {1996, 1997, 2000, 2100}) {
        // Starts on 2 January because each day is compared with the day before. Across the new
        // year the parity may change in mid-week, as it does on Monday 1 January 1996.
        for (QDate date(year, 1, 2); date.year() == year; date = date.addDays(1)) {
            const bool flips = WeekdayNumber(date) == 1;
            const bool changed = IsEvenWeek(date) != IsEvenWeek(date.addDays(-1));
            // Catches both a Sunday without a flip and a flip on another day.
            if (changed != flips)
                QFAIL(qPrintable("parity at " + date.toString(Qt::ISODate)));
        }
    }
}

QTEST_APPLESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
