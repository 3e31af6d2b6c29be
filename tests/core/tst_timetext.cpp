#include "core/clocktext.h"
#include "core/timetext.h"

#include <QTest>

class TestTimeText : public QObject {
    Q_OBJECT
private slots:
    void roundToQuarter_data();
    void roundToQuarter();
    void snapsToNextDay_data();
    void snapsToNextDay();
    void formatTimeOfDay_data();
    void formatTimeOfDay();
    void parseTimeField_data();
    void parseTimeField();
    void midnightAsAnEnd_data();
    void midnightAsAnEnd();
    void masksAndFormats();
    void typedShift_data();
    void typedShift();
    void parseClockText_data();
    void parseClockText();
};

void TestTimeText::typedShift_data() {
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    // Both ends are rounded to the nearest quarter: 09:05 goes down to 09:00 and 17:03 to 17:00.
    QTest::newRow("snapped both ends")
        << QTime(9, 5) << QTime(17, 3) << true << QTime(9, 0) << QTime(17, 0);
    QTest::newRow("to midnight") << QTime(22, 0) << QTime(0, 0) << true << QTime(22, 0)
                                 << QTime(0, 0);
    // 23:56 rounds up to 24:00, which is held as 00:00. As an end this is valid and means the end
    // of the day.
    QTest::newRow("end snapping to midnight")
        << QTime(22, 0) << QTime(23, 56) << true << QTime(22, 0) << QTime(0, 0);
    QTest::newRow("end before start") << QTime(17, 0) << QTime(9, 0) << false << QTime() << QTime();
    // A start of 23:53 would round to 00:00 of the next day. Together with an end of 00:00 it
    // would look like a whole day, so the shift has to be refused.
    QTest::newRow("start snapping into the next day")
        << QTime(23, 53) << QTime(0, 0) << false << QTime() << QTime();
    QTest::newRow("missing end") << QTime(9, 0) << QTime() << false << QTime() << QTime();
}

void TestTimeText::typedShift() {
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(bool, valid);
    // A table column cannot easily hold an empty optional, so an invalid QTime is turned into one
    // here.
    const auto optional = [](const QTime& time) {
        return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
    };
    const std::optional<QuarterShift> shift = TypedShift(optional(from), optional(to));
    QCOMPARE(shift.has_value(), valid);
    // A refused shift has no value to read, and its start and end columns are fillers.
    if (!valid)
        return;
    // QTEST compares with the column of that name in the current row, so no separate QFETCH is
    // needed.
    QTEST(shift->start, "start");
    QTEST(shift->end, "end");
}

// The limits lie between 7 and 8 minutes past a quarter: 10:22 is 15 + 7 and goes down, 10:23 is
// 15 + 8 and goes up to 10:30. From minute 53 the hour changes too.
void TestTimeText::roundToQuarter_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QTime>("snapped");
    QTest::newRow("10:00") << 10 << 0 << QTime(10, 0);
    QTest::newRow("10:07") << 10 << 7 << QTime(10, 0);
    QTest::newRow("10:08") << 10 << 8 << QTime(10, 15);
    QTest::newRow("10:22") << 10 << 22 << QTime(10, 15);
    QTest::newRow("10:23") << 10 << 23 << QTime(10, 30);
    QTest::newRow("10:37") << 10 << 37 << QTime(10, 30);
    QTest::newRow("10:38") << 10 << 38 << QTime(10, 45);
    QTest::newRow("10:52") << 10 << 52 << QTime(10, 45);
    QTest::newRow("10:53") << 10 << 53 << QTime(11, 0);
    QTest::newRow("10:59") << 10 << 59 << QTime(11, 0);
    QTest::newRow("23:52") << 23 << 52 << QTime(23, 45);
    // The hour wraps from 23 to 0 instead of becoming 24, which would make the QTime invalid. A
    // caller who must know about the day change has to ask SnapsToNextDay.
    QTest::newRow("23:53 wraps to midnight") << 23 << 53 << QTime(0, 0);
    QTest::newRow("23:55 wraps to midnight") << 23 << 55 << QTime(0, 0);
    QTest::newRow("00:05") << 0 << 5 << QTime(0, 0);
}

void TestTimeText::roundToQuarter() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QTime, snapped);
    // The minute comes before the hour in this call, the reverse of the table's columns.
    QCOMPARE(RoundToQuarter(minute, hour), snapped);
}

void TestTimeText::snapsToNextDay_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("nextDay");
    QTest::newRow("23:52") << QTime(23, 52) << false;
    QTest::newRow("23:53") << QTime(23, 53) << true;
    QTest::newRow("23:59") << QTime(23, 59) << true;
    // Rounding into the next hour is not enough: 22:55 becomes 23:00 on the same day.
    QTest::newRow("22:55") << QTime(22, 55) << false;
    // Midnight itself rounds to 00:00 without crossing into another day, so the answer cannot be
    // taken from the rounded time.
    QTest::newRow("00:00") << QTime(0, 0) << false;
}

void TestTimeText::snapsToNextDay() {
    QFETCH(QTime, time);
    QFETCH(bool, nextDay);
    QCOMPARE(SnapsToNextDay(time), nextDay);
}

// In 12 hour form both midnight and noon show as 12 and differ just by AM and PM. The hour keeps
// its leading zero in both forms.
void TestTimeText::formatTimeOfDay_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text24");
    QTest::addColumn<QString>("text12");
    QTest::newRow("midnight") << QTime(0, 0) << "00:00"
                              << "12:00 AM";
    QTest::newRow("morning") << QTime(9, 5) << "09:05"
                             << "09:05 AM";
    QTest::newRow("noon") << QTime(12, 0) << "12:00"
                          << "12:00 PM";
    QTest::newRow("afternoon") << QTime(13, 30) << "13:30"
                               << "01:30 PM";
    QTest::newRow("last quarter") << QTime(23, 45) << "23:45"
                                  << "11:45 PM";
}

void TestTimeText::formatTimeOfDay() {
    QFETCH(QTime, time);
    QFETCH(QString, text24);
    QFETCH(QString, text12);
    QCOMPARE(FormatTimeOfDay(time, Hours24), text24);
    QCOMPARE(FormatTimeOfDay(time, Hours12), text12);
}

void TestTimeText::parseTimeField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hourFormat");
    QTest::addColumn<bool>("isTime");
    QTest::addColumn<QTime>("time");
    QTest::newRow("24: time") << "09:05" << 24 << true << QTime(9, 5);
    QTest::newRow("24: midnight") << "00:00" << 24 << true << QTime(0, 0);
    QTest::newRow("24: 23:59") << "23:59" << 24 << true << QTime(23, 59);
    // An input field does not take hour 24, so here midnight has to be typed as 00:00.
    QTest::newRow("24: 24:00 is no time") << "24:00" << 24 << false << QTime();
    QTest::newRow("24: minutes above 59") << "10:60" << 24 << false << QTime();
    // An underscore marks a position not yet filled. One of them is enough to make the field no
    // time, as the next two rows show.
    QTest::newRow("24: empty") << "__:__" << 24 << false << QTime();
    QTest::newRow("24: partly filled") << "1_:30" << 24 << false << QTime();
    QTest::newRow("24: minutes missing") << "10:__" << 24 << false << QTime();
    QTest::newRow("12: morning") << "09:05 AM" << 12 << true << QTime(9, 5);
    QTest::newRow("12: afternoon") << "01:30 PM" << 12 << true << QTime(13, 30);
    // Hour 12 is the special case: with AM it becomes 0, and with PM it stays 12 instead of
    // becoming 24.
    QTest::newRow("12: midnight") << "12:00 AM" << 12 << true << QTime(0, 0);
    QTest::newRow("12: noon") << "12:30 PM" << 12 << true << QTime(12, 30);
    // The letters may be in either case, and PM adds 12 to the hour: 9 + 12 = 21.
    QTest::newRow("12: lower case") << "09:05 pm" << 12 << true << QTime(21, 5);
    QTest::newRow("12: without AM or PM") << "09:05 __" << 12 << false << QTime();
    QTest::newRow("12: half of AM") << "09:05 A_" << 12 << false << QTime();
    // The 12 hour form accepts hours 1 to 12, so both 13 and 0 are refused even though they are
    // valid in 24 hour form.
    QTest::newRow("12: hour 13") << "13:30 PM" << 12 << false << QTime();
    QTest::newRow("12: hour 0") << "00:30 AM" << 12 << false << QTime();
    QTest::newRow("12: other letters") << "09:05 XM" << 12 << false << QTime();
}

void TestTimeText::parseTimeField() {
    QFETCH(QString, text);
    QFETCH(int, hourFormat);
    QFETCH(bool, isTime);
    QFETCH(QTime, time);
    const std::optional<QTime> parsed = ParseTimeField(text, hourFormat, ShiftFieldKind::From);
    QCOMPARE(parsed.has_value(), isTime);
    if (isTime)
        QCOMPARE(*parsed, time);
}

void TestTimeText::midnightAsAnEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hourFormat");
    QTest::addColumn<QTime>("asFrom"); // invalid: not a time
    QTest::addColumn<QTime>("asTo");
    QTest::addColumn<QString>("shownAsTo"); // the To field's text once taken
    const QTime none;
    const QTime midnight(0, 0);
    QTest::newRow("24: 24:00") << "24:00" << 24 << none << midnight << "00:00";
    QTest::newRow("24: 00:00") << "00:00" << 24 << midnight << midnight << "00:00";
    QTest::newRow("24: 23:59") << "23:59" << 24 << QTime(23, 59) << QTime(23, 59) << "23:59";
    QTest::newRow("24: unsnapped end kept")
        << "17:20" << 24 << QTime(17, 20) << QTime(17, 20) << "17:20";
    QTest::newRow("24: 24:15") << "24:15" << 24 << none << none << "";
    QTest::newRow("24: 24:01") << "24:01" << 24 << none << none << "";
    QTest::newRow("24: 25:00") << "25:00" << 24 << none << none << "";
    QTest::newRow("24: 24:60") << "24:60" << 24 << none << none << "";
    QTest::newRow("24: 24 without minutes") << "24:__" << 24 << none << none << "";
    QTest::newRow("12: 12:00 AM") << "12:00 AM" << 12 << midnight << midnight << "12:00 AM";
    QTest::newRow("12: 24:00 AM") << "24:00 AM" << 12 << none << none << "";
    QTest::newRow("12: 24:00 PM") << "24:00 PM" << 12 << none << none << "";
    QTest::newRow("12: 24:00 without AM or PM") << "24:00 __" << 12 << none << none << "";
    QTest::newRow("12: 00:00 AM") << "00:00 AM" << 12 << none << none << "";
}

// A To field takes "24:00" as midnight in 24-hour form and shows it back as midnight is shown;
// a From field never takes hour 24.
void TestTimeText::midnightAsAnEnd() {
    QFETCH(QString, text);
    QFETCH(int, hourFormat);
    QFETCH(QTime, asFrom);
    QFETCH(QTime, asTo);
    const std::optional<QTime> from = ParseTimeField(text, hourFormat, ShiftFieldKind::From);
    QCOMPARE(from.value_or(QTime()), asFrom);
    QCOMPARE(from.has_value(), asFrom.isValid());
    const std::optional<QTime> to = ParseTimeField(text, hourFormat, ShiftFieldKind::To);
    QCOMPARE(to.value_or(QTime()), asTo);
    QCOMPARE(to.has_value(), asTo.isValid());
    if (to)
        QTEST(TakenTimeFieldText(text, *to, hourFormat), "shownAsTo");
}

// The mask has one place per character of the typed text. The 12 hour mask adds a blank and two
// letter places, which fits texts such as 09:05 AM.
void TestTimeText::masksAndFormats() {
    QCOMPARE(ShiftFieldMask(24), QString("##:##"));
    QCOMPARE(ShiftFieldMask(12), QString("##:## ??"));
    QCOMPARE(TimeDisplayFormat(24), QString("hh:mm"));
    QCOMPARE(TimeDisplayFormat(12), QString("hh:mm AMPM"));
}

void TestTimeText::parseClockText_data() {
    QTest::addColumn<QString>("text");
    // Options are stored as int so that 0 can stand for none; the named options are converted to
    // match the column.
    QTest::addColumn<int>("options");
    QTest::addColumn<QTime>("expected"); // invalid: not a time
    QTest::newRow("hours and minutes") << "07:30" << 0 << QTime(7, 30);
    QTest::newRow("last minute of the day") << "23:59" << 0 << QTime(23, 59);
    QTest::newRow("one-digit hour") << "7:30" << 0 << QTime();
    QTest::newRow("hour 24") << "24:00" << 0 << QTime();
    // Hour 24 is accepted just for an end, only with minute 0, and is returned as 00:00. The
    // caller has to know that this result means the end of the day.
    QTest::newRow("hour 24 as an end") << "24:00" << int(ClockMidnightEnd) << QTime(0, 0);
    QTest::newRow("past 24 as an end") << "24:15" << int(ClockMidnightEnd) << QTime();
    QTest::newRow("minute 60") << "12:60" << 0 << QTime();
    QTest::newRow("no colon") << "12.30" << 0 << QTime();
    QTest::newRow("letter") << "1a:30" << 0 << QTime();
    // These characters are digits to Unicode and spell 07:30, but just the ASCII digits 0 to 9
    // count.
    QTest::newRow("digits of another script") << "\u0660\u0667:\u0663\u0660" << 0 << QTime();
    QTest::newRow("seconds not asked for") << "07:30:00" << 0 << QTime();
    // Seconds are cut off, not rounded. They are optional under this option, yet still checked, so
    // second 60 makes the whole text invalid.
    QTest::newRow("seconds dropped") << "07:30:45" << int(ClockSeconds) << QTime(7, 30);
    QTest::newRow("minutes without seconds") << "07:30" << int(ClockSeconds) << QTime(7, 30);
    QTest::newRow("second 60") << "07:30:60" << int(ClockSeconds) << QTime();
    // Blanks are not trimmed; the text must begin with the hour.
    QTest::newRow("blank before") << " 07:30" << int(ClockSeconds) << QTime();
    QTest::newRow("empty") << "" << 0 << QTime();
}

void TestTimeText::parseClockText() {
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(QTime, expected);
    const QTime wanted = expected;
    // Texts, stored bytes and Latin-1 texts are read alike.
    QCOMPARE(ParseClockText(text, options), wanted);
    const QByteArray utf8 = text.toUtf8();
    // The view gets its length from the byte array, so the parser has to work from the given size.
    QCOMPARE(ParseClockText(QUtf8StringView(utf8.constData(), utf8.size()), options), wanted);
    // Characters that Latin-1 lacks are lost in the conversion, so this form is tested only when
    // converting back gives the same text. The row with digits of another script is left out here.
    if (const QByteArray latin1 = text.toLatin1(); QString::fromLatin1(latin1) == text)
        QCOMPARE(ParseClockText(QLatin1StringView(latin1), options), wanted);
}

QTEST_APPLESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
