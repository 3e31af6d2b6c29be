#include "core/calendar.h"
#include "core/plannedhours.h"
#include "data/absencestore.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "export/csvexport.h"
#include "export/exportfile.h"
#include "export/icsexport.h"
#include "export/resolvedshifts.h"
#include "testsupport.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <libical/ical.h>
#include <memory>

namespace {

// Week 0 of 1996 (even) and week 1 (odd).
const QDate EvenSunday(1996, 1, 7);
// Both dates are Sundays, on which the weeks here begin, so adding six days to OddSunday ends a
// range on a Saturday.
const QDate OddSunday(1996, 1, 14);
// Holds a comma and double quotes, so Bob's CSV rows go through the quoting.
const QString Bob = QStringLiteral("Bob, the \"Builder\"");

// Template A: Monday 09:00-17:00, a split Tuesday, Saturday until midnight.
ShiftRecord TemplateA() {
    // The arguments are the weekday, with Monday as 1, and the number of the shift within that
    // day. The hours add up to 8 + 4 + 4.5 + 6 = 22.50, the total that a full week of this
    // template shows in the CSV.
    ShiftRecord shifts;
    shifts.in(1, 1) = QTime(9, 0);
    shifts.out(1, 1) = QTime(17, 0);
    shifts.in(2, 1) = QTime(8, 0);
    shifts.out(2, 1) = QTime(12, 0);
    shifts.in(2, 2) = QTime(13, 0);
    shifts.out(2, 2) = QTime(17, 30);
    shifts.in(6, 1) = QTime(18, 0);
    // As an end time, 0:00 means the end of the same day: the CSV expects "24:00" and 6.00 hours,
    // the calendar an end on the following date.
    shifts.out(6, 1) = QTime(0, 0);
    return shifts;
}

// Template B: Wednesday 10:00-14:00.
ShiftRecord TemplateB() {
    ShiftRecord shifts;
    shifts.in(3, 1) = QTime(10, 0);
    shifts.out(3, 1) = QTime(14, 0);
    return shifts;
}

// Ann works A in odd weeks and B in even ones; Bob works A in both, but has the odd week
// changed to a single Thursday.
void ArrangePlan(QSqlDatabase& db) {
    const qint64 a = InsertTemplate(db, "A", TemplateA());
    const qint64 b = InsertTemplate(db, "B", TemplateB());
    AddFixtureEmployee(db, "ann", "Ann Berg", a, b);
    AddFixtureEmployee(db, "B1", Bob, a, a);
    // The id is in lower case here although the employee is stored as "B1", so the changed week is
    // found only if ids match without regard to case. It replaces the template week as a whole:
    // none of A's shifts may remain beside the Thursday.
    WeekRecord changed{"b1", OddSunday, {}};
    changed.shifts.in(4, 1) = QTime(7, 0);
    changed.shifts.out(4, 1) = QTime(15, 0);
    StoreWeekRecord(db, changed);
}

// Lets unique_ptr release the parsed calendar on each way out of ParseEvents. Freeing the calendar
// also frees the events inside it, so they are not freed one by one.
struct FreeComponent {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Calendar = std::unique_ptr<icalcomponent, FreeComponent>;

struct ParsedEvent {
    QString uid;
    QString summary;
    QDateTime start;
    QDateTime end;
    bool floating = false;
    bool allDay = false;
};

// Takes over the clock time and drops any time zone; whether there was one is kept in
// ParsedEvent::floating.
QDateTime FromIcal(const icaltimetype& t) {
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// The events of an iCalendar text as libical reads it back; empty when it is no calendar.
QVector<ParsedEvent> ParseEvents(const QByteArray& text) {
    const Calendar calendar(icalparser_parse_string(text.constData()));
    QVector<ParsedEvent> events;
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        return events;
    for (icalcomponent* event =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        const icaltimetype end = icalcomponent_get_dtend(event);
        events.push_back(
            {QString::fromUtf8(icalcomponent_get_uid(event)),
             QString::fromUtf8(icalcomponent_get_summary(event)), FromIcal(start), FromIcal(end),
             !icaltime_is_utc(start) && !start.zone && !end.zone && !icaltime_is_utc(end),
             start.is_date && end.is_date});
    }
    return events;
}

// Equal ids fall together in the set, so a set as large as the event list proves that no id occurs
// twice.
QSet<QString> Uids(const QVector<ParsedEvent>& events) {
    QSet<QString> uids;
    for (const ParsedEvent& event : events)
        uids.insert(event.uid);
    return uids;
}

// Ann is away on the odd week's split Tuesday and its Saturday; Bob, named by his id in
// another case, on the even week's Monday. Their shifts stay stored.
const QVector<AbsenceChange> FixtureAbsences = {{"ann", QDate(1996, 1, 16), AbsenceKind::Leave},
                                                {"ANN", QDate(1996, 1, 20), AbsenceKind::Sick},
                                                {"b1", QDate(1996, 1, 8), AbsenceKind::Training}};

} // namespace

class TestExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void csvOfOverrideAndTemplateWeeks();
    void csvCutsWeeksToTheRange();
    void csvOfAbsentDays();
    void absentDaysOutsideTheRangeAreLeftOut();
    void icsAbsencesOnlyWhenAsked();
    void csvFieldQuoting_data();
    void csvFieldQuoting();
    void daysTakeTheirOwnParityAcrossNewYear();
    void reportWeekTakesTheReportDatesParity();
    void chooseEmployeesByIdIgnoringCase();
    void icsEventsReadBackWithLibical();
    void icsUidsStayOnReexport();
    void icsEscapesNames();
    void icsOfManySlicesKeepsEveryEventInOrder();
    void employeePlanKeepsOneEmployee();
    void savedFileReplacesOnlyWhenComplete();
    void foreignShiftsCountAsTheHoursAndAreNamed();
    void employeeFilesOnePerEmployee();

private:
    ResolvedPlan resolve(const QDate& from, const QDate& to);
    // Saved as the program saves them, in a transaction of their own.
    bool saveAbsences(const QVector<AbsenceChange>& changes);

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

void TestExport::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = CreateFixtureDatabase(*dir);
    ArrangeFixture(path, ArrangePlan);
}

void TestExport::cleanup() {
    // Removes the connection before the folder that holds its database file. This also covers
    // tests that leave it registered, such as reportWeekTakesTheReportDatesParity; for a name that
    // is not registered the call does nothing.
    QSqlDatabase::removeDatabase("export");
    dir.reset();
}

ResolvedPlan TestExport::resolve(const QDate& from, const QDate& to) {
    ResolvedPlan plan;
    {
        // The inner block ends the life of db before removeDatabase is called, since Qt warns
        // about a connection that is still in use while a QSqlDatabase object refers to it.
        QSqlDatabase db = FixtureConnection(path, "export");
        plan = ResolveShifts(db, QueryEmployees(db, AllEmployeesQuery), from, to);
        db.close();
    }
    QSqlDatabase::removeDatabase("export");
    return plan;
}

bool TestExport::saveAbsences(const QVector<AbsenceChange>& changes) {
    QString error;
    bool saved = false;
    {
        QSqlDatabase db = FixtureConnection(path, "export");
        saved = SaveAbsences(db, changes, &error);
        db.close();
    }
    QSqlDatabase::removeDatabase("export");
    if (!saved)
        qWarning("%s", qPrintable(error));
    return saved;
}

void TestExport::csvOfOverrideAndTemplateWeeks() {
    const ResolvedPlan plan = resolve(EvenSunday, OddSunday.addDays(6));
    // Rows run by employee, then by week, and a total closes each week. The total row carries the
    // week's Sunday as its date, "Total" in the start column and an empty end. Ann has B's 4.00 in
    // the even week and A's 22.50 in the odd one; Bob has 22.50 and then the 8.00 of his changed
    // Thursday. Days without a shift have no row.
    const QByteArray expected = "Userid,Name,Date,Start,End,Hours\r\n"
                                "ann,Ann Berg,1996-01-10,10:00,14:00,4.00\r\n"
                                "ann,Ann Berg,1996-01-07,Total,,4.00\r\n"
                                "ann,Ann Berg,1996-01-15,09:00,17:00,8.00\r\n"
                                "ann,Ann Berg,1996-01-16,08:00,12:00,4.00\r\n"
                                "ann,Ann Berg,1996-01-16,13:00,17:30,4.50\r\n"
                                "ann,Ann Berg,1996-01-20,18:00,24:00,6.00\r\n"
                                "ann,Ann Berg,1996-01-14,Total,,22.50\r\n"
                                "B1,\"Bob, the \"\"Builder\"\"\",1996-01-08,09:00,17:00,8.00\r\n"
                                "B1,\"Bob, the \"\"Builder\"\"\",1996-01-09,08:00,12:00,4.00\r\n"
                                "B1,\"Bob, the \"\"Builder\"\"\",1996-01-09,13:00,17:30,4.50\r\n"
                                "B1,\"Bob, the \"\"Builder\"\"\",1996-01-13,18:00,24:00,6.00\r\n"
                                "B1,\"Bob, the \"\"Builder\"\"\",1996-01-07,Total,,22.50\r\n"
                                "B1,\"Bob, the \"\"Builder\"\"\",1996-01-18,07:00,15:00,8.00\r\n"
                                "B1,\"Bob, the \"\"Builder\"\"\",1996-01-14,Total,,8.00\r\n";
    QCOMPARE(CsvText(plan), expected);
}

void TestExport::csvCutsWeeksToTheRange() {
    // Tuesday to the next Monday: two part weeks, each total dated by its first day.
    const ResolvedPlan plan = resolve(QDate(1996, 1, 16), QDate(1996, 1, 22));
    // Splitting at the line feed leaves the carriage return on the lines, hence the "\r" in the
    // texts below. contains() compares whole lines here.
    const QList<QByteArray> lines = CsvText(plan).split('\n');
    QVERIFY(lines.contains("ann,Ann Berg,1996-01-16,13:00,17:30,4.50\r"));
    QVERIFY(!lines.contains("ann,Ann Berg,1996-01-15,09:00,17:00,8.00\r"));
    // Tuesday's 4.00 and 4.50 and Saturday's 6.00 make 14.50; Monday's 8.00 lies before the range
    // and must not be counted.
    QVERIFY(lines.contains("ann,Ann Berg,1996-01-16,Total,,14.50\r"));
    // Monday 22 January is even: template B has no Monday.
    QVERIFY(lines.contains("ann,Ann Berg,1996-01-21,Total,,0.00\r"));
    QVERIFY(lines.contains("B1,\"Bob, the \"\"Builder\"\"\",1996-01-21,Total,,8.00\r"));
}

void TestExport::csvOfAbsentDays() {
    QVERIFY(saveAbsences(FixtureAbsences));
    const ResolvedPlan plan = resolve(EvenSunday, OddSunday.addDays(6));
    // An absent day's shifts are no shifts; its row carries the hours they would have had,
    // which count in the week's Absent row of its kind and not in its Total.
    const QByteArray expected =
        "Userid,Name,Date,Start,End,Hours\r\n"
        "ann,Ann Berg,1996-01-10,10:00,14:00,4.00\r\n"
        "ann,Ann Berg,1996-01-07,Total,,4.00\r\n"
        "ann,Ann Berg,1996-01-15,09:00,17:00,8.00\r\n"
        "ann,Ann Berg,1996-01-16,Leave,,8.50\r\n"
        "ann,Ann Berg,1996-01-20,Sick,,6.00\r\n"
        "ann,Ann Berg,1996-01-14,Total,,8.00\r\n"
        "ann,Ann Berg,1996-01-14,Absent,Leave,8.50\r\n"
        "ann,Ann Berg,1996-01-14,Absent,Sick,6.00\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-08,Training,,8.00\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-09,08:00,12:00,4.00\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-09,13:00,17:30,4.50\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-13,18:00,24:00,6.00\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-07,Total,,14.50\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-07,Absent,Training,8.00\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-18,07:00,15:00,8.00\r\n"
        "B1,\"Bob, the \"\"Builder\"\"\",1996-01-14,Total,,8.00\r\n";
    QCOMPARE(CsvText(plan), expected);
    QCOMPARE(plan.absences.size(), 3);
    QCOMPARE(plan.absences[0].employee, 0);
    QCOMPARE(plan.absences[2].employee, 1);

    // Present again: the stored shifts are back, byte for byte as before the absences.
    QVERIFY(saveAbsences({{"ann", QDate(1996, 1, 16), {}},
                          {"ann", QDate(1996, 1, 20), {}},
                          {"B1", QDate(1996, 1, 8), {}}}));
    const QByteArray present = CsvText(resolve(EvenSunday, OddSunday.addDays(6)));
    QVERIFY(present.contains("ann,Ann Berg,1996-01-16,13:00,17:30,4.50\r\n"));
    QVERIFY(present.contains("ann,Ann Berg,1996-01-14,Total,,22.50\r\n"));
    QVERIFY(!present.contains(",Absent,"));
}

void TestExport::absentDaysOutsideTheRangeAreLeftOut() {
    QVERIFY(saveAbsences(FixtureAbsences));
    // Wednesday to Friday of the odd week: neither of Ann's absent days is in it.
    const ResolvedPlan plan = resolve(QDate(1996, 1, 17), QDate(1996, 1, 19));
    QVERIFY(plan.absences.isEmpty());
    QVERIFY(!CsvText(plan).contains(",Absent,"));
    // The report week of the Saturday holds both, whatever day names it.
    ResolvedPlan week;
    {
        QSqlDatabase db = FixtureConnection(path, "export");
        week = ResolveReportWeek(db, QueryEmployees(db, AllEmployeesQuery), QDate(1996, 1, 20));
        db.close();
    }
    QSqlDatabase::removeDatabase("export");
    QCOMPARE(week.absences.size(), 2);
    QVERIFY(CsvText(week).contains("ann,Ann Berg,1996-01-14,Absent,Sick,6.00\r\n"));
}

void TestExport::icsAbsencesOnlyWhenAsked() {
    QVERIFY(saveAbsences(FixtureAbsences));
    const ResolvedPlan plan = resolve(OddSunday, OddSunday.addDays(6));
    const QDateTime stamp(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    const QVector<ParsedEvent> plain = ParseEvents(IcsText(plan, stamp));
    QCOMPARE(plain.size(), plan.shifts.size());
    for (const ParsedEvent& event : plain)
        QVERIFY(!event.allDay);

    const QVector<ParsedEvent> events = ParseEvents(IcsText(plan, stamp, AbsenceEvents::Included));
    QCOMPARE(events.size(), plan.shifts.size() + 2);
    QVector<ParsedEvent> allDay;
    for (const ParsedEvent& event : events)
        if (event.allDay)
            allDay << event;
    QCOMPARE(allDay.size(), 2);
    QCOMPARE(allDay[0].summary, QString::fromUtf8("Ann Berg — Leave"));
    QCOMPARE(allDay[0].start.date(), QDate(1996, 1, 16));
    QCOMPARE(allDay[0].end.date(), QDate(1996, 1, 17));
    QCOMPARE(allDay[0].uid, QString("kestrane-ann-19960116-absence@kestrane"));
    QCOMPARE(allDay[1].summary, QString::fromUtf8("Ann Berg — Sick"));
    QCOMPARE(allDay[1].uid, AbsenceUid("ANN", QDate(1996, 1, 20)));
    QCOMPARE(Uids(events).size(), events.size());

    // A changed kind keeps the day's UID, so a calendar replaces the event.
    QVERIFY(saveAbsences({{"ann", QDate(1996, 1, 16), AbsenceKind::Other}}));
    const QVector<ParsedEvent> again = ParseEvents(
        IcsText(resolve(OddSunday, OddSunday.addDays(6)), stamp, AbsenceEvents::Included));
    QCOMPARE(Uids(again), Uids(events));

    // One file per employee keeps each one's absences.
    const ResolvedPlan ann = EmployeePlan(plan, 0);
    QCOMPARE(ann.absences.size(), 2);
    QCOMPARE(EmployeePlan(plan, 1).absences.size(), 0);
}

void TestExport::csvFieldQuoting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    // Comma, quote, line feed and carriage return each bring quotes around the field, and a quote
    // inside is doubled. Other text, Hebrew included, goes out as bare UTF-8, and an empty text
    // gives no bytes at all, not a pair of quotes.
    QTest::newRow("plain") << "Ann Berg" << QByteArray("Ann Berg");
    QTest::newRow("comma") << "Berg, Ann" << QByteArray("\"Berg, Ann\"");
    QTest::newRow("quote") << "Ann \"Bee\"" << QByteArray("\"Ann \"\"Bee\"\"\"");
    QTest::newRow("line feed") << "Ann\nBerg" << QByteArray("\"Ann\nBerg\"");
    QTest::newRow("carriage return") << "Ann\rBerg" << QByteArray("\"Ann\rBerg\"");
    QTest::newRow("right to left")
        << QString::fromUtf8("דנה לוי") << QString::fromUtf8("דנה לוי").toUtf8();
    QTest::newRow("empty") << "" << QByteArray();
}

void TestExport::csvFieldQuoting() {
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(CsvField(text), field);
}

void TestExport::daysTakeTheirOwnParityAcrossNewYear() {
    // 31 December 1995 lies in an even week, 1 to 6 January 1996 in week -1 (odd): Ann's
    // Monday comes from A, her Wednesday not from B.
    const ResolvedPlan plan = resolve(QDate(1995, 12, 31), QDate(1996, 1, 6));
    QVector<QDate> annDays;
    for (const ResolvedShift& shift : plan.shifts)
        if (shift.employee == 0)
            annDays << shift.date;
    QCOMPARE(annDays, (QVector<QDate>{QDate(1996, 1, 1), QDate(1996, 1, 2), QDate(1996, 1, 2),
                                      QDate(1996, 1, 6)}));
}

void TestExport::reportWeekTakesTheReportDatesParity() {
    QSqlDatabase db = FixtureConnection(path, "export");
    const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
    // As the week report: the whole week by the parity of the date entered.
    const ResolvedPlan even = ResolveReportWeek(db, employees, QDate(1995, 12, 31));
    const ResolvedPlan odd = ResolveReportWeek(db, employees, QDate(1996, 1, 3));
    db.close();
    QCOMPARE(even.from, QDate(1995, 12, 31));
    QCOMPARE(even.to, QDate(1996, 1, 6));
    QCOMPARE(odd.from, even.from);
    QVERIFY(CsvText(even).contains("ann,Ann Berg,1996-01-03,10:00,14:00,4.00\r\n"));
    QVERIFY(!CsvText(even).contains("ann,Ann Berg,1996-01-01"));
    QVERIFY(CsvText(odd).contains("ann,Ann Berg,1996-01-01,09:00,17:00,8.00\r\n"));
    QVERIFY(!CsvText(odd).contains("ann,Ann Berg,1996-01-03"));
}

void TestExport::chooseEmployeesByIdIgnoringCase() {
    const QVector<EmployeeRecord> all{
        {1, "ann", "Ann", 0, 0}, {2, "B1", "Bob", 0, 0}, {3, "c", "Cy", 0, 0}};
    QStringList unknown;
    // "b1" has to find "B1", and an id that matches nobody is reported back as it was given,
    // without spoiling the choice of the others.
    const QVector<EmployeeRecord> chosen = ChooseEmployees(all, {"c", "b1", "nobody"}, &unknown);
    QCOMPARE(chosen.size(), 2);
    // List order, not the order asked for.
    QCOMPARE(chosen[0].userid, QString("B1"));
    QCOMPARE(chosen[1].userid, QString("c"));
    QCOMPARE(unknown, QStringList{"nobody"});
}

void TestExport::icsEventsReadBackWithLibical() {
    const ResolvedPlan plan = resolve(EvenSunday, OddSunday.addDays(6));
    const QVector<ParsedEvent> events = ParseEvents(IcsText(plan));
    // Ann has one shift in the even week and four in the odd one, Bob four and then one. The loop
    // relies on events coming in the order of plan.shifts.
    QCOMPARE(events.size(), 10);
    QCOMPARE(events.size(), plan.shifts.size());
    for (int i = 0; i < events.size(); ++i) {
        const ResolvedShift& shift = plan.shifts[i];
        const EmployeeRecord& employee = plan.employees[shift.employee];
        QCOMPARE(events[i].uid, ShiftUid(employee.userid, shift.date, shift.shift));
        QCOMPARE(events[i].start, QDateTime(shift.date, shift.start));
        QVERIFY(events[i].floating);
    }
    QCOMPARE(events[0].summary, QString::fromUtf8("Ann Berg — Shift 1"));
    QCOMPARE(events[0].start, QDateTime(QDate(1996, 1, 10), QTime(10, 0)));
    QCOMPARE(events[0].end, QDateTime(QDate(1996, 1, 10), QTime(14, 0)));
    // The split Tuesday's second shift, and the Saturday that ends at midnight.
    QCOMPARE(events[3].summary, QString::fromUtf8("Ann Berg — Shift 2"));
    QCOMPARE(events[3].start, QDateTime(QDate(1996, 1, 16), QTime(13, 0)));
    QCOMPARE(events[3].end, QDateTime(QDate(1996, 1, 16), QTime(17, 30)));
    QCOMPARE(events[4].start, QDateTime(QDate(1996, 1, 20), QTime(18, 0)));
    QCOMPARE(events[4].end, QDateTime(QDate(1996, 1, 21), QTime(0, 0)));
    QCOMPARE(events[4].uid, QString("kestrane-ann-19960120-1@kestrane"));
    QCOMPARE(Uids(events).size(), events.size());
}

void TestExport::icsUidsStayOnReexport() {
    const ResolvedPlan before = resolve(EvenSunday, OddSunday.addDays(6));
    // A fixed time stamp is passed in both exports, so their difference does not depend on when
    // the test runs.
    const QByteArray first = IcsText(before, QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
    // Bob's changed Thursday moves, and the next export comes a day later.
    ArrangeFixture(path, [](QSqlDatabase& db) {
        WeekRecord changed{"B1", OddSunday, {}};
        changed.shifts.in(4, 1) = QTime(11, 0);
        changed.shifts.out(4, 1) = QTime(19, 0);
        StoreWeekRecord(db, changed);
    });
    const ResolvedPlan after = resolve(EvenSunday, OddSunday.addDays(6));
    const QByteArray second = IcsText(after, QDateTime(QDate(2026, 1, 2), QTime(8, 0), Qt::UTC));
    QVERIFY(first != second);
    const QVector<ParsedEvent> a = ParseEvents(first);
    const QVector<ParsedEvent> b = ParseEvents(second);
    QCOMPARE(b.size(), a.size());
    // The id is made of user id, date and shift number and leaves out the hours. Moving the
    // Thursday from 07:00 to 11:00 therefore changes the event but keeps its id, by which a
    // calendar program can recognise it.
    QCOMPARE(Uids(b), Uids(a));
    QCOMPARE(b.last().uid, a.last().uid);
    QCOMPARE(b.last().start, QDateTime(QDate(1996, 1, 18), QTime(11, 0)));
}

void TestExport::icsEscapesNames() {
    const QString name = QString::fromUtf8("Berg; Ann, \"Bee\"\nדנה, a name long enough that "
                                           "libical has to fold its line at 75 octets");
    // An id whose encoding holds "%", which must not be taken for a place holder.
    ResolvedPlan plan{{{1, "x/1", name, 0, 0}}, QDate(1996, 1, 1), QDate(1996, 1, 1), {}};
    // The leading 0 points to the single employee above. The name brings a semicolon, a comma,
    // quotes, a line break and Hebrew letters, and must come back from libical unchanged.
    plan.shifts.push_back({0, QDate(1996, 1, 1), 1, QTime(9, 0), QTime(10, 0)});
    const QByteArray text = IcsText(plan);
    const QVector<ParsedEvent> events = ParseEvents(text);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].summary, ShiftSummary(name, 1));
    QCOMPARE(events[0].uid, QString("kestrane-x%2F1-19960101-1@kestrane"));
    for (const QByteArray& line : text.split('\n'))
        QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
}

void TestExport::icsOfManySlicesKeepsEveryEventInOrder() {
    // Enough shifts to be written in several slices at once.
    ResolvedPlan plan;
    plan.from = QDate(1996, 1, 1);
    plan.to = QDate(1996, 12, 31);
    // 1996 has 366 days, so 120 employees with two shifts a day give 87,840 shifts.
    for (int e = 0; e < 120; ++e) {
        plan.employees.push_back({e + 1, QString("E%1").arg(e), QString("Name %1").arg(e), 0, 0});
        for (QDate date = plan.from; date <= plan.to; date = date.addDays(1)) {
            plan.shifts.push_back({e, date, 1, QTime(8, 0), QTime(12, 0)});
            plan.shifts.push_back({e, date, 2, QTime(13, 0), QTime(0, 0)});
        }
    }
    QVERIFY(plan.shifts.size() > 80000);
    const QVector<ParsedEvent> events = ParseEvents(IcsText(plan));
    QCOMPARE(events.size(), plan.shifts.size());
    // Checks a sample, since comparing the ids and summaries of so many events would be slow. The
    // odd step alternates between first and second shifts: index 997 is employee E1's second shift
    // on 12 May. The set of ids below still covers the whole list for duplicates.
    for (qsizetype i = 0; i < events.size(); i += 997) {
        const ResolvedShift& shift = plan.shifts[i];
        QCOMPARE(events[i].uid,
                 ShiftUid(plan.employees[shift.employee].userid, shift.date, shift.shift));
        QCOMPARE(events[i].summary, ShiftSummary(plan.employees[shift.employee].name, shift.shift));
    }
    QCOMPARE(Uids(events).size(), events.size());
}

void TestExport::employeePlanKeepsOneEmployee() {
    const ResolvedPlan plan = resolve(EvenSunday, OddSunday.addDays(6));
    // The 1 is Bob's position in the list. The reduced plan has one employee, so his shifts must
    // be renumbered to 0 or they would point past its end.
    const ResolvedPlan bob = EmployeePlan(plan, 1);
    QCOMPARE(bob.employees.size(), 1);
    QCOMPARE(bob.employees[0].name, Bob);
    QCOMPARE(bob.shifts.size(), 5);
    for (const ResolvedShift& shift : bob.shifts)
        QCOMPARE(shift.employee, 0);
    QCOMPARE(bob.shifts.last().date, QDate(1996, 1, 18));
}

void TestExport::savedFileReplacesOnlyWhenComplete() {
    const QString target = dir->filePath("plan.csv");
    QString error;
    QVERIFY2(WriteExportFile(target, "old\r\n", QString(), &error), qPrintable(error));
    QVERIFY2(WriteExportFile(target, "new\r\n", QString(), &error), qPrintable(error));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("new\r\n"));

    const QString missing = dir->filePath("no/such/folder/plan.csv");
    QVERIFY(!WriteExportFile(missing, "text", QString(), &error));
    QVERIFY2(error.contains("plan.csv"), qPrintable(error));
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(QDir(dir->path()).entryList({"plan.csv*"}, QDir::Files), QStringList{"plan.csv"});
}

void TestExport::employeeFilesOnePerEmployee() {
    const ResolvedPlan plan = resolve(EvenSunday, OddSunday.addDays(6));
    const QString folder = dir->filePath("staff");
    QString error;
    QVERIFY(!WriteEmployeeFiles(folder, plan, ExportFormat::Ics, QString(), &error));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY2(WriteEmployeeFiles(folder, plan, ExportFormat::Ics, QString(), &error),
             qPrintable(error));
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    QCOMPARE(files, (QStringList{"B1.ics", "ann.ics"}));
    QFile bob(QDir(folder).filePath("B1.ics"));
    QVERIFY(bob.open(QIODevice::ReadOnly));
    const QVector<ParsedEvent> events = ParseEvents(bob.readAll());
    QCOMPARE(events.size(), 5);
    for (const ParsedEvent& event : events)
        QVERIFY(event.uid.startsWith("kestrane-b1-"));
}

// Shifts another tool wrote: the week's total is the hours the tooltips count, and every day the
// grids cannot show is named once.
void TestExport::foreignShiftsCountAsTheHoursAndAreNamed() {
    ShiftRecord foreign;
    foreign.in(1, 1) = QTime(8, 0); // Monday: overlapping shifts
    foreign.out(1, 1) = QTime(12, 0);
    foreign.in(1, 2) = QTime(10, 0);
    foreign.out(1, 2) = QTime(14, 0);
    foreign.in(2, 1) = QTime(17, 0); // Tuesday: reversed
    foreign.out(2, 1) = QTime(9, 0);
    foreign.in(3, 1) = QTime(8, 7); // Wednesday: off the quarter
    foreign.out(3, 1) = QTime(9, 0);
    ArrangeFixture(path, [&](QSqlDatabase& db) {
        StoreWeekRecord(db, WeekRecord{"ann", EvenSunday, foreign});
    });
    const ResolvedPlan plan = resolve(EvenSunday, EvenSunday.addDays(6));
    const QByteArray csv = CsvText(plan);
    QVERIFY2(csv.contains("ann,Ann Berg,1996-01-08,08:00,12:00,4.00\r\n"
                          "ann,Ann Berg,1996-01-08,10:00,14:00,4.00\r\n"
                          "ann,Ann Berg,1996-01-10,08:07,09:00,0.88\r\n"
                          "ann,Ann Berg,1996-01-07,Total,,6.88\r\n"),
             csv.constData());
    QCOMPARE(PlannedWeekMinutes(foreign), 6 * 60 + 53);
    QVERIFY(!csv.contains("17:00,09:00"));
    QCOMPARE(UnshownDayTexts(plan),
             (QStringList{"Ann Berg (ann) on 01-08-1996: the two shifts overlap and their "
                          "common time is counted once",
                          "Ann Berg (ann) on 01-09-1996: a shift ends before it starts and is "
                          "left out",
                          "Ann Berg (ann) on 01-10-1996: a time is not on a quarter hour"}));
    // A plan of sound shifts names nothing.
    QVERIFY(resolve(OddSunday, OddSunday.addDays(6)).unshown.isEmpty());
}

// A QCoreApplication is enough here, as no test opens a window, so the tests also run without a
// display.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
