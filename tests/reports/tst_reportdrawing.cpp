#include "core/calendar.h"
#include "core/timetext.h"
#include "core/wholefile.h"
#include "reports/drawreport.h"
#include "reports/employeereport.h"
#include "reports/painttarget.h"
#include "reports/recordingtarget.h"
#include "reports/reportpdf.h"
#include "reports/reporttext.h"
#include "reports/templatereport.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// This is the base font size in points that the tests pass to the reports, not a device; the
// titles and hour labels have sizes of their own.
constexpr double Printer = 12;
// Thursday 2 May 1996 lies in an even week (week 16); its Sunday is 28 April.
const QDate Thursday(1996, 5, 2);
const QDate ThursdaysSunday(1996, 4, 28);
// Shift tables count days from Sunday as 0, so Thursday is 4. WeekdayNumber counts from 1 and
// gives 5 for the same day, which is why weekdayNames subtracts one.
constexpr int MondayIndex = 1;
constexpr int ThursdayIndex = 4;

// Positions are sums of decimals such as 8.8 plus a row number, which binary doubles do not hold
// exactly, so an exact comparison could fail on rounding alone.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

bool at(const DrawnItem& item, double x, double y) {
    return near(item.from.x(), x) && near(item.from.y(), y);
}

// The items keep the order in which they were drawn, and tests rely on it when they take boxes[0]
// for the first row or starts[3] for the fourth.
QVector<DrawnItem> ofKind(const RecordingTarget& t, DrawnItem::Kind kind) {
    QVector<DrawnItem> found;
    for (const DrawnItem& item : t.items)
        if (item.kind == kind)
            found << item;
    return found;
}

// The one text drawn with these words; fails the test when there is none or several.
DrawnItem textItem(const RecordingTarget& t, const QString& text) {
    QVector<DrawnItem> found;
    for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
        if (item.text == text)
            found << item;
    if (found.size() != 1)
        qWarning() << "text" << text << "drawn" << found.size() << "times";
    // Any other count leaves a warning in the log and gives a default item; the caller's own check
    // of place, face or size then has to reject it. Texts that are expected more than once are
    // therefore collected by hand in the tests.
    return found.size() == 1 ? found.first() : DrawnItem{};
}

// The end points must match in the order they were drawn: a line from right to left is not found
// by its left-to-right description. Colour and width count too, so a call that names neither asks
// for a black line of width 1.
bool hasLine(const RecordingTarget& t, QPointF from, QPointF to, const QColor& colour = Qt::black,
             int width = 1) {
    for (const DrawnItem& item : ofKind(t, DrawnItem::Line))
        if (near(item.from.x(), from.x()) && near(item.from.y(), from.y()) &&
            near(item.to.x(), to.x()) && near(item.to.y(), to.y()) && item.colour == colour &&
            item.lineWidth == width)
            return true;
    return false;
}

// The lowest horizontal black line across the table, the rule that closes the page.
double lowestRule(const RecordingTarget& t, double left) {
    // As y grows downwards, the lowest rule has the largest y. The start value -1 lies above the
    // page and is returned when no horizontal line begins at the given left edge.
    double lowest = -1;
    for (const DrawnItem& item : ofKind(t, DrawnItem::Line))
        if (near(item.from.x(), left) && near(item.from.y(), item.to.y()))
            lowest = std::max(lowest, item.from.y());
    return lowest;
}

// Names are recognised by the prefix that numberedEmployees gives them, so employees with other
// names, such as LongName, are not counted.
QStringList namesDrawn(const RecordingTarget& t) {
    QStringList names;
    for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
        if (item.text.startsWith("Employee "))
            names << item.text;
    return names;
}

// The template has one shift, in the first of the day's shift columns, and the id 1. A test that
// needs two templates has to change the id of the second before it inserts it.
TemplateRecord templateWith(int day, QTime in, QTime out, const QString& name = "Early") {
    TemplateRecord record;
    record.id = 1;
    record.name = name;
    record.shifts.in(day, 1) = in;
    record.shifts.out(day, 1) = out;
    return record;
}

// Numbers in userids and names start at 0 and have two digits, while the ids start at 1: the first
// employee is id 1, "E00", "Employee 00". The padding keeps each name distinct as a whole text.
// The last two arguments are the template ids for odd and even weeks; the default 0 matches no
// template inserted in these tests.
QVector<EmployeeRecord> numberedEmployees(int count, qint64 week1 = 0, qint64 week2 = 0) {
    QVector<EmployeeRecord> employees;
    for (int i = 0; i < count; ++i)
        employees.push_back({i + 1, QString("E%1").arg(i, 2, 10, QChar('0')),
                             QString("Employee %1").arg(i, 2, 10, QChar('0')), week1, week2});
    return employees;
}

// A name as long as the name columns allow and more (the table takes 50 characters).
const QString LongName = "Bartholomew Alexander Fitzgerald-Montgomerys";

// A device that takes the first bytes and refuses the rest, as a full disk does.
class FailDevice : public QBuffer {
public:
    // The device opens itself, so that it can be handed straight to a writer.
    explicit FailDevice(qint64 room) : room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 writeData(const char* data, qint64 length) override {
        // Returning -1 reports a write error, which is different from a short count that asks the
        // writer to continue.
        if (pos() >= room)
            return -1;
        // A device may take part of a write; the writer must come back for the rest.
        return QBuffer::writeData(data, std::min<qint64>({length, room - pos(), 100}));
    }

private:
    qint64 room;
};

// Supplies a report with employees and shift sources from memory, and records how the report asked
// for them. The input it makes points back into this object, so a Fixture must stay where it is
// and outlive the inputs taken from it.
struct Fixture {
    QVector<EmployeeRecord> employees;
    WeekSources sources;
    bool unreadable = false; // the sources cannot be read, as under another program's lock
    int loads = 0;
    qsizetype asked = 0; // employees whose rows the last load was asked for

    EmployeeReportInput input(const QDate& date = Thursday, int hourFormat = Hours24,
                              bool landscape = true) {
        EmployeeReportInput in;
        in.date = date;
        in.employees = &employees;
        // The loader stands in for reading the shifts. It counts the call and notes the number of
        // employees before it decides to fail, so tests can also see that a failed read was tried
        // once.
        in.loadSources =
            [this](const QDate& parityDate,
                   const QVector<EmployeeRecord>& drawn) -> std::optional<WeekSources> {
            ++loads;
            asked = drawn.size();
            if (unreadable)
                return std::nullopt;
            // The stored sources may hold override rows of any week, so the copy is narrowed to
            // the week of the date asked for. For 9 May 1996 the week starts on 5 May, and a row
            // for 28 April is dropped. Working on a copy leaves that row in place for the next
            // load.
            WeekSources copy = sources;
            copy.weekStart = WeekStartDate(parityDate);
            copy.evenWeek = IsEvenWeek(parityDate);
            copy.overrides.removeIf(
                [&](const auto& row) { return row.value().startDate != copy.weekStart; });
            return copy;
        };
        in.hourFormat = hourFormat;
        in.landscape = landscape;
        return in;
    }
};

// Calls one report function directly, without DrawReport, so the scale and font that DrawReport
// would set are set here. The page number goes in and out: the report replaces a number outside
// its range. No end of document is recorded either, as that comes from DrawReport.
RecordingTarget drawn(void (*report)(ReportTarget&, double, const EmployeeReportInput&, int&),
                      const EmployeeReportInput& input, int& page, bool printer = false) {
    RecordingTarget target(printer);
    target.SetScale(input.landscape ? 130 : 100, input.landscape ? 42 : 55);
    target.SetFontName(TimesFace);
    target.SetFontSize(Printer);
    report(target, Printer, input, page);
    return target;
}

// The first page of what draw prints, on A4 landscape at 300 dpi, rendered in grey by pdftoppm.
QImage printedPage(const std::function<void(ReportTarget&)>& draw) {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    // The flag starts as true, so a DrawPdf that did not set it would count as a failure.
    bool failed = true;
    const QByteArray document = DrawPdf(layout, 300, draw, &failed);
    QTemporaryDir dir;
    QFile pdf(dir.filePath("report.pdf"));
    if (failed || !pdf.open(QIODevice::WriteOnly) || pdf.write(document) != document.size())
        return {};
    // The file is closed before pdftoppm starts, because bytes still in the buffer would be
    // missing from what that program reads.
    pdf.close();
    QProcess render;
    // With -singlefile the picture is named page.png without a page number, which is the name
    // loaded below. All failures here end in a null image, so callers check isNull before they
    // measure anything.
    render.start("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", "-f", "1", "-l", "1",
                              pdf.fileName(), dir.filePath("page")});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {};
    return QImage(dir.filePath("page.png"));
}

} // namespace

class TestReportDrawing : public QObject {
    Q_OBJECT
private slots:
    void weekdayNames();
    void templateTextShift_data();
    void templateTextShift();
    void templateTextFrame();
    void templateChartBars_data();
    void templateChartBars();
    void templateChartScale_data();
    void templateChartScale();
    void dayTextRowsAndPages_data();
    void dayTextRowsAndPages();
    void dayTextShifts_data();
    void dayTextShifts();
    void dayLookupFollowsOverrideAndParity();
    void dayChartRows();
    void printerGetsEveryPage();
    void weekTextShifts_data();
    void weekTextShifts();
    void weekTextHeaderAndPages();
    void weekTimeFontSize_data();
    void weekTimeFontSize();
    void drawReportPreparesTarget_data();
    void drawReportPreparesTarget();
    void drawReportDrawsNothing_data();
    void drawReportDrawsNothing();
    void imageTargetPaintsInReportUnits();
    void unreadableShiftsDrawNothing_data();
    void unreadableShiftsDrawNothing();
    void longNamesAreClippedAtTheirRule_data();
    void longNamesAreClippedAtTheirRule();
    void clippedNameLeavesNoInkPastTheRule();
    void weekDatesEndInsideTheirColumns_data();
    void weekDatesEndInsideTheirColumns();
    void pdfIsWrittenWholeOrReportedFailed();
    void cancelledJobStopsAtItsPage_data();
    void cancelledJobStopsAtItsPage();
    void previewReportsNoProgress();
    void cancelledPdfIsNoDocument();
    void repeatedTextsPrintAlike();
    void printedNamesEndAtTheirRule();
    void printedDrawingKeepsItsPensAndOrder();
};

void TestReportDrawing::weekdayNames() {
    const auto names = WeekdayNames();
    QCOMPARE(names.front(), QString("Sunday"));
    QCOMPARE(names[3], QString("Wednesday"));
    QCOMPARE(names.back(), QString("Saturday"));
    QCOMPARE(names[WeekdayNumber(Thursday) - 1], QString("Thursday"));
}

// The longer 12-hour text starts 4 units further left in the same column. An end at 0:00 is the
// midnight that closes the day: the shift is still drawn and the time written out, as 00:00 or
// 12:00 AM.
void TestReportDrawing::templateTextShift_data() {
    QTest::addColumn<int>("hourFormat");
    QTest::addColumn<QTime>("out");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");
    QTest::newRow("24-hour") << Hours24 << QTime(16, 0) << "08:00 - 16:00" << 29.0;
    QTest::newRow("12-hour") << Hours12 << QTime(16, 0) << "08:00 AM - 04:00 PM" << 25.0;
    QTest::newRow("midnight 24") << Hours24 << QTime(0, 0) << "08:00 - 00:00" << 29.0;
    QTest::newRow("midnight 12") << Hours12 << QTime(0, 0) << "08:00 AM - 12:00 AM" << 25.0;
}

void TestReportDrawing::templateTextShift() {
    QFETCH(int, hourFormat);
    QFETCH(QTime, out);
    QFETCH(QString, text);
    QFETCH(double, x);
    const TemplateRecord record = templateWith(MondayIndex, QTime(8, 0), out);
    RecordingTarget t(true);
    DrawTemplateText(t, Printer, &record, hourFormat);
    const DrawnItem shift = textItem(t, text);
    // A day's text stands at y = 9 + day, so Monday, day 1, is at 10; its name further left shares
    // that line.
    QVERIFY(at(shift, x, 10));
    QCOMPARE(shift.face, TimesFace);
    QCOMPARE(shift.size, Printer);
    QVERIFY(!shift.bold);
    QVERIFY(at(textItem(t, "Monday"), 8, 10));
}

void TestReportDrawing::templateTextFrame() {
    const TemplateRecord record = templateWith(MondayIndex, QTime(8, 0), QTime(16, 0));
    RecordingTarget t(true);
    DrawTemplateText(t, Printer, &record, Hours24);
    const DrawnItem title = textItem(t, "Schedule Template:  Early");
    QVERIFY(at(title, 8, 5));
    QVERIFY(title.bold);
    QCOMPARE(title.size, 14.0);
    // The heading for the day is looked up with its surrounding blanks, since textItem compares
    // the whole text.
    for (const auto& [text, x] :
         {std::pair{"   Day   ", 8.0}, {"Shift 1", 30.0}, {"Shift 2", 55.0}}) {
        const DrawnItem heading = textItem(t, text);
        QVERIFY2(at(heading, x, 8), text);
        QVERIFY(heading.bold);
        QCOMPARE(heading.size, Printer);
    }
    QVERIFY(hasLine(t, {8, 8.9}, {73, 8.9}));
    for (double x : {21.0, 47.0, 73.0})
        QVERIFY(hasLine(t, {x, 8}, {x, 15.8}));
    // Each day has its rule 0.2 above its text: Sunday has text at 9 and a rule at 8.8, Saturday
    // 15 and 14.8. The closing rule at 15.8 is where an eighth day would begin. The heading's own
    // rule at 8.9 lies just under Sunday's, as a separate line.
    for (int day = 0; day < 7; ++day) {
        QVERIFY(at(textItem(t, WeekdayName(day)), 8, day + 9));
        QVERIFY(hasLine(t, {8, day + 8.8}, {73, day + 8.8}));
    }
    QVERIFY(hasLine(t, {8, 15.8}, {73, 15.8}));
}

// The scale starts at x = 21 and gives an hour 4 units. So 8:00 is 21 + 32 = 53 and 16:00 is 21 +
// 64 = 85, while 1:15 is 21 + 5 = 26. Midnight as an end counts as hour 24, at 21 + 96 = 117;
// taken as hour 0 it would put the bar's right edge at 21, left of its start.
void TestReportDrawing::templateChartBars_data() {
    QTest::addColumn<QTime>("in");
    QTest::addColumn<QTime>("out");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::newRow("08:00 to 16:00") << QTime(8, 0) << QTime(16, 0) << 53.0 << 85.0;
    QTest::newRow("22:00 to midnight") << QTime(22, 0) << QTime(0, 0) << 109.0 << 117.0;
    QTest::newRow("from 0:00") << QTime(0, 0) << QTime(1, 15) << 21.0 << 26.0;
}

void TestReportDrawing::templateChartBars() {
    QFETCH(QTime, in);
    QFETCH(QTime, out);
    QFETCH(double, left);
    QFETCH(double, right);
    const TemplateRecord record = templateWith(MondayIndex, in, out);
    RecordingTarget t(true);
    DrawTemplateChart(t, Printer, &record, Hours24);
    const QVector<DrawnItem> boxes = ofKind(t, DrawnItem::Box);
    QCOMPARE(boxes.size(), 1);
    // The bar fills Monday's row from rule to rule, from 8.8 + 1 to one unit below.
    QVERIFY(at(boxes[0], left, 9.8));
    QVERIFY(near(boxes[0].to.x(), right));
    QVERIFY(near(boxes[0].to.y(), 10.8));
    QCOMPARE(boxes[0].colour, QColor(128, 128, 128));
    const DrawnItem title = textItem(t, "Schedule Template:  Early");
    QCOMPARE(title.size, Printer);
    QVERIFY(title.bold);
    QVERIFY(hasLine(t, {8, 15.8}, {117, 15.8}));
    // The hour lines cross the bars: they are drawn after them.
    const auto box = std::find_if(t.items.begin(), t.items.end(),
                                  [](const DrawnItem& i) { return i.kind == DrawnItem::Box; });
    const auto hourLine = std::find_if(t.items.begin(), t.items.end(), [](const DrawnItem& i) {
        return i.kind == DrawnItem::Line && i.lineWidth == 2;
    });
    // Both iterators point into the same list, so the smaller one was drawn earlier. Reversing the
    // order would hide the hour lines under the grey bars.
    QVERIFY(box < hourLine);
}

// A label starts a little left of its hour line at 21 + 4 * hour: by 1 unit for a one-digit hour
// and 1.5 for a two-digit one. Thus 1pm is at 73 - 1 = 72 and 12pm at 69 - 1.5 = 67.5. Midnight
// differs between the formats, as "12am" has two digits and "0:00" one.
void TestReportDrawing::templateChartScale_data() {
    QTest::addColumn<int>("hourFormat");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("x");
    QTest::newRow("12am") << Hours12 << "12am" << 19.5;
    QTest::newRow("1am") << Hours12 << "1am" << 24.0;
    QTest::newRow("10am") << Hours12 << "10am" << 59.5;
    QTest::newRow("12pm") << Hours12 << "12pm" << 67.5;
    QTest::newRow("1pm") << Hours12 << "1pm" << 72.0;
    QTest::newRow("0:00") << Hours24 << "0:00" << 20.0;
    QTest::newRow("9:00") << Hours24 << "9:00" << 56.0;
    QTest::newRow("10:00") << Hours24 << "10:00" << 59.5;
    QTest::newRow("23:00") << Hours24 << "23:00" << 111.5;
}

void TestReportDrawing::templateChartScale() {
    QFETCH(int, hourFormat);
    QFETCH(QString, label);
    QFETCH(double, x);
    const TemplateRecord record = templateWith(MondayIndex, QTime(8, 0), QTime(16, 0));
    RecordingTarget t(true);
    DrawTemplateChart(t, Printer, &record, hourFormat);
    const DrawnItem item = textItem(t, label);
    QVERIFY(at(item, x, 7.3));
    QCOMPARE(item.size, 8.0);
    QVERIFY(!item.bold);
    // The thick hour lines include both ends of the day, 21 and 117. Thin grey lines mark the half
    // hours 2 units after an hour, the first at 23; one at 119 would already lie outside the
    // chart.
    QVERIFY(hasLine(t, {21, 8}, {21, 15.8}, Qt::black, 2));
    QVERIFY(hasLine(t, {117, 8}, {117, 15.8}, Qt::black, 2));
    QVERIFY(hasLine(t, {23, 8.8}, {23, 15.8}, ReportGrey));
    QVERIFY(!hasLine(t, {119, 8.8}, {119, 15.8}, ReportGrey));
    // These are the title, seven day names and 24 hour labels. The line at 117 closes the day and
    // has no label.
    QCOMPARE(ofKind(t, DrawnItem::Text).size(), 1 + 7 + 24);
    // The hour labels are drawn at 8 points, and the chart must put the base size back before it
    // returns.
    QCOMPARE(t.Font().pointSizeF(), Printer);
}

// A page has 32 rows in landscape and 45 in portrait. The closing rule is at 5.8 plus the number
// of rows, so 8 rows end at 13.8, and the footer stands 2 units above the page's end, at 40 or 53.
// Page numbers count from 0 and are brought into range: 5 becomes the last page, -2 the first.
// With exactly 32 employees there is no second, empty page, so asking for page 1 shows page 0.
void TestReportDrawing::dayTextRowsAndPages_data() {
    QTest::addColumn<int>("employees");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("shownPage");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("closingRule");
    QTest::addColumn<double>("footerY");
    QTest::newRow("40, page 1") << 40 << true << 0 << 0 << 32 << 37.8 << 40.0;
    QTest::newRow("40, page 2") << 40 << true << 1 << 1 << 8 << 13.8 << 40.0;
    QTest::newRow("40, past the end") << 40 << true << 5 << 1 << 8 << 13.8 << 40.0;
    QTest::newRow("40, before the start") << 40 << true << -2 << 0 << 32 << 37.8 << 40.0;
    QTest::newRow("32, one page") << 32 << true << 1 << 0 << 32 << 37.8 << 40.0;
    QTest::newRow("33, page 2") << 33 << true << 1 << 1 << 1 << 6.8 << 40.0;
    QTest::newRow("portrait 50, page 1") << 50 << false << 0 << 0 << 45 << 50.8 << 53.0;
    QTest::newRow("portrait 50, page 2") << 50 << false << 1 << 1 << 5 << 10.8 << 53.0;
}

void TestReportDrawing::dayTextRowsAndPages() {
    QFETCH(int, employees);
    QFETCH(bool, landscape);
    QFETCH(int, page);
    QFETCH(int, shownPage);
    QFETCH(int, rows);
    QFETCH(double, closingRule);
    QFETCH(double, footerY);
    Fixture f;
    f.employees = numberedEmployees(employees);
    const RecordingTarget t = drawn(DrawDayText, f.input(Thursday, Hours24, landscape), page);
    QCOMPARE(page, shownPage);
    const QStringList names = namesDrawn(t);
    QCOMPARE(names.size(), rows);
    QCOMPARE(names.first(), f.employees[shownPage * (landscape ? 32 : 45)].name);
    // Rows start at y = 6 with one unit each, so the last of 32 names is at 37.
    QVERIFY(at(textItem(t, names.last()), 8, rows - 1 + 6));
    QCOMPARE(lowestRule(t, 8), closingRule);
    const DrawnItem footer = textItem(t, QString("Page %1").arg(shownPage + 1));
    QVERIFY(at(footer, 5, footerY));
    QCOMPARE(footer.size, Printer);
    QVERIFY(!footer.bold);
    // One load serves the page, and it asks for the employees on that page alone: 8 for the second
    // page of 40.
    QCOMPARE(f.loads, 1);
    QCOMPARE(f.asked, rows);
}

void TestReportDrawing::dayTextShifts_data() {
    QTest::addColumn<int>("hourFormat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");
    QTest::newRow("24-hour") << Hours24 << "09:00 - 17:30" << 36.5;
    QTest::newRow("12-hour") << Hours12 << "09:00 AM - 05:30 PM" << 32.5;
}

void TestReportDrawing::dayTextShifts() {
    QFETCH(int, hourFormat);
    QFETCH(QString, text);
    QFETCH(double, x);
    Fixture f;
    // Both employees have template 1 in odd and even weeks, so the same shift text appears in two
    // rows. That rules out textItem, and the matches are gathered in drawing order instead.
    f.employees = numberedEmployees(2, 1, 1);
    TemplateRecord record = templateWith(ThursdayIndex, QTime(9, 0), QTime(17, 30));
    record.shifts.in(ThursdayIndex, 2) = QTime(19, 0);
    record.shifts.out(ThursdayIndex, 2) = QTime(0, 0);
    f.sources.templates.insert(record.id, record);
    int page = 0;
    const RecordingTarget t = drawn(DrawDayText, f.input(Thursday, hourFormat), page);
    const DrawnItem title =
        textItem(t, "Schedule for Thursday, " + QLocale().toString(Thursday, QLocale::ShortFormat));
    QVERIFY(at(title, 8, 3));
    QCOMPARE(title.size, 14.0);
    QVERIFY(title.bold);
    for (const auto& [heading, hx] : {std::pair{"Name", 8.0}, {"Shift 1", 40.0}, {"Shift 2", 65.0}})
        QVERIFY2(at(textItem(t, heading), hx, 5) && textItem(t, heading).bold, heading);
    QVector<DrawnItem> shifts;
    for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
        if (item.text == text)
            shifts << item;
    QCOMPARE(shifts.size(), 2);
    QVERIFY(at(shifts[0], x, 6));
    QVERIFY(at(shifts[1], x, 7));
    QCOMPARE(shifts[0].face, CourierFace);
    QCOMPARE(textItem(t, "Employee 01").face, TimesFace);
    const QString second = hourFormat == Hours24 ? "19:00 - 00:00" : "07:00 PM - 12:00 AM";
    // The second shift column lies 26 units right of the first. Position is part of the search
    // because the same text also stands in the other employee's row.
    const auto late = std::count_if(t.items.begin(), t.items.end(), [&](const DrawnItem& i) {
        return i.text == second && near(i.from.x(), x + 26) && near(i.from.y(), 6);
    });
    QCOMPARE(late, std::ptrdiff_t(1));
    QVERIFY(hasLine(t, {8, 5.9}, {83, 5.9}));
    // Column rules come in pieces, one for the heading and one for a row. The piece from 6.8 to
    // 7.8 belongs to the second row.
    for (double cx : {31.0, 57.0, 83.0}) {
        QVERIFY(hasLine(t, {cx, 5}, {cx, 6}));
        QVERIFY(hasLine(t, {cx, 6.8}, {cx, 7.8}));
    }
    QVERIFY(hasLine(t, {8, 6.8}, {83, 6.8}));
}

void TestReportDrawing::dayLookupFollowsOverrideAndParity() {
    Fixture f;
    // Adam: templates 1 (odd weeks) and 2 (even weeks); Berta the same with an override row
    // whose Thursday is empty.
    f.employees = {{1, "a", "Adam", 1, 2}, {2, "b", "Berta", 1, 2}};
    const TemplateRecord odd = templateWith(ThursdayIndex, QTime(6, 0), QTime(7, 0), "Odd");
    TemplateRecord even = templateWith(ThursdayIndex, QTime(8, 0), QTime(9, 0), "Even");
    even.id = 2;
    f.sources.templates.insert(1, odd);
    f.sources.templates.insert(2, even);
    // The override has a shift on Monday and none on Thursday. An existing row replaces the
    // template for the whole week, so the empty Thursday means no work and does not fall back to
    // template 2.
    WeekRecord override{"b", ThursdaysSunday, {}};
    override.shifts.in(MondayIndex, 1) = QTime(10, 0);
    override.shifts.out(MondayIndex, 1) = QTime(11, 0);
    f.sources.overrides.insert(UseridKey("b"), override);
    // Shift texts are picked out by their Courier face, as names and headings use another one. The
    // y behind the @ tells the employee: 6 is Adam's row, 7 is Berta's.
    const auto timesDrawn = [&](const QDate& date) {
        int page = 0;
        const RecordingTarget t = drawn(DrawDayText, f.input(date), page);
        QStringList times;
        for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
            if (item.face == CourierFace)
                times << QString("%1@%2").arg(item.text).arg(item.from.y());
        return times;
    };
    // Week 16 is even, so Adam gets template 2 with 8:00 to 9:00, and Berta's row stays empty
    // because of her override.
    QCOMPARE(timesDrawn(Thursday), QStringList{"08:00 - 09:00@6"});
    // 9 May 1996 is in the next, odd week, which has no override row for Berta.
    QCOMPARE(timesDrawn(QDate(1996, 5, 9)), (QStringList{"06:00 - 07:00@6", "06:00 - 07:00@7"}));
}

// The chart's scale starts at x = 28 with 4 units an hour: 9:00 is 28 + 36 = 64, 17:30 is 28 + 70
// = 98 and the day ends at 124. Row i has its text at 7 + i and its bar from 6.8 + i to 7.8 + i,
// so three employees close at 9.8.
void TestReportDrawing::dayChartRows() {
    Fixture f;
    f.employees = numberedEmployees(3, 1, 1);
    f.sources.templates.insert(1, templateWith(ThursdayIndex, QTime(9, 0), QTime(17, 30)));
    int page = 0;
    const RecordingTarget t = drawn(DrawDayChart, f.input(Thursday, Hours12), page);
    QVERIFY(at(textItem(t, "Employee 02"), 5, 9));
    QVERIFY(at(
        textItem(t, "Schedule for Thursday, " + QLocale().toString(Thursday, QLocale::ShortFormat)),
        5, 3));
    const QVector<DrawnItem> boxes = ofKind(t, DrawnItem::Box);
    QCOMPARE(boxes.size(), 3);
    QVERIFY(at(boxes[0], 64, 6.8));
    QVERIFY(near(boxes[0].to.x(), 98) && near(boxes[0].to.y(), 7.8));
    QVERIFY(hasLine(t, {5, 6.8}, {124, 6.8}));
    QVERIFY(hasLine(t, {28, 6}, {28, 7}, Qt::black, 2));
    QVERIFY(hasLine(t, {124, 6}, {124, 7}, Qt::black, 2));
    QVERIFY(hasLine(t, {5, 9.8}, {124, 9.8}));
    QVERIFY(hasLine(t, {124, 8.8}, {124, 9.8}, Qt::black, 2));
    QVERIFY(hasLine(t, {30, 8.8}, {30, 9.8}, ReportGrey));
    const DrawnItem twelve = textItem(t, "12am");
    // The labels keep the offsets of the template chart: 28 - 1.5 for "12am" and 32 - 1 for "1am".
    QVERIFY(at(twelve, 26.5, 5.3));
    QCOMPARE(twelve.size, 8.0);
    QVERIFY(at(textItem(t, "1am"), 31, 5.3));
    QVERIFY(at(textItem(t, "Page 1"), 5, 40));
    QCOMPARE(textItem(t, "Page 1").size, Printer);
}

void TestReportDrawing::printerGetsEveryPage() {
    Fixture f;
    f.employees = numberedEmployees(40);
    // A printer ignores the page asked for and starts with the first. The number comes back as 0,
    // where a preview would have kept 1.
    int page = 1;
    const RecordingTarget t = drawn(DrawDayText, f.input(), page, true);
    QCOMPARE(page, 0);
    QCOMPARE(namesDrawn(t).size(), 40);
    QVector<DrawnItem::Kind> breaks;
    QStringList footers;
    for (const DrawnItem& item : t.items) {
        if (item.kind == DrawnItem::NewPage)
            breaks << item.kind;
        if (item.kind == DrawnItem::Text && item.text.startsWith("Page "))
            footers << item.text;
    }
    // Two pages need one page break, since breaks stand between pages.
    QCOMPARE(breaks.size(), 1);
    QCOMPARE(footers, (QStringList{"Page 1", "Page 2"}));
    // No page after the last: the last footer is the last thing drawn.
    QCOMPARE(t.items.last().text, QString("Page 2"));
    // The rows for all 40 employees are fetched together before the pages are drawn, not once per
    // page, so both pages show the same reading.
    QCOMPARE(f.loads, 1);
    QCOMPARE(f.asked, 40);
}

// In the narrow day columns a shift is two texts, the start with its dash and the end 7.5 units
// further right. A one-digit hour gets a leading blank in place of a zero, which keeps the digits
// aligned in the fixed-width face. The 12-hour texts carry A or P, so they start one unit further
// left and use a smaller size.
void TestReportDrawing::weekTextShifts_data() {
    QTest::addColumn<int>("hourFormat");
    QTest::addColumn<QTime>("out");
    QTest::addColumn<QString>("start");
    QTest::addColumn<double>("startX");
    QTest::addColumn<QString>("end");
    QTest::addColumn<double>("endX");
    QTest::addColumn<double>("size");
    QTest::newRow("24-hour") << Hours24 << QTime(16, 0) << " 8:00 -" << 41.0 << "16:00" << 48.5
                             << 10.0;
    QTest::newRow("12-hour") << Hours12 << QTime(16, 0) << " 8:00A -" << 40.0 << " 4:00P" << 47.5
                             << 9.0;
    QTest::newRow("midnight 24") << Hours24 << QTime(0, 0) << " 8:00 -" << 41.0 << " 0:00" << 48.5
                                 << 10.0;
    QTest::newRow("midnight 12") << Hours12 << QTime(0, 0) << " 8:00A -" << 40.0 << "12:00A" << 47.5
                                 << 9.0;
}

void TestReportDrawing::weekTextShifts() {
    QFETCH(int, hourFormat);
    QFETCH(QTime, out);
    QFETCH(QString, start);
    QFETCH(double, startX);
    QFETCH(QString, end);
    QFETCH(double, endX);
    QFETCH(double, size);
    Fixture f;
    f.employees = numberedEmployees(4, 1, 1);
    TemplateRecord record = templateWith(MondayIndex, QTime(8, 0), out);
    // Saturday is day 6, and this is its second shift; it checks the last column and the lower
    // line of a row.
    record.shifts.in(6, 2) = QTime(18, 15);
    record.shifts.out(6, 2) = QTime(21, 0);
    f.sources.templates.insert(1, record);
    int page = 0;
    const RecordingTarget t = drawn(DrawWeekText, f.input(Thursday, hourFormat), page);
    QVector<DrawnItem> starts;
    for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
        if (item.text == start)
            starts << item;
    QCOMPARE(starts.size(), 4);
    QVERIFY(at(starts[0], startX, 6));
    QCOMPARE(starts[0].face, CourierFace);
    QCOMPARE(starts[0].size, size);
    // An employee takes two lines here, so row i starts at 6 + 2 * i and the fourth at 12.
    QVERIFY(at(starts[3], startX, 12));
    const auto ends = std::count_if(t.items.begin(), t.items.end(), [&](const DrawnItem& i) {
        return i.text == end && near(i.from.x(), endX) && near(i.from.y(), 6);
    });
    QCOMPARE(ends, 1);
    // Saturday's second shift of row 3 on the row's second line.
    const QString late = hourFormat == Hours24 ? "18:15 -" : " 6:15P -";
    // Saturday is five columns of 14 units right of Monday: a start at 40 becomes 110. The term
    // startX - 40 carries over the extra unit of the 24-hour text. The second shift uses the row's
    // lower line, 12 + 1 = 13.
    const auto lateRow3 = std::count_if(t.items.begin(), t.items.end(), [&](const DrawnItem& i) {
        return i.text == late && near(i.from.y(), 13) && near(i.from.x(), 110 + startX - 40);
    });
    QCOMPARE(lateRow3, 1);
    const DrawnItem name = textItem(t, "Employee 03");
    // The name stands halfway between the row's two lines at 12 and 13.
    QVERIFY(at(name, 5, 12.5));
    QCOMPARE(name.face, TimesFace);
    QCOMPARE(name.size, Printer);
    QVERIFY(hasLine(t, {5, 11.8}, {124, 11.8}));
    QVERIFY(hasLine(t, {26, 11.8}, {26, 13.8}));
    QVERIFY(hasLine(t, {124, 11.8}, {124, 13.8}));
    QCOMPARE(lowestRule(t, 5), 13.8);
}

void TestReportDrawing::weekTextHeaderAndPages() {
    Fixture f;
    // A page holds 16 employees of two lines each, so 17 make a second page with one name. As
    // numbering starts at 0, that name is "Employee 16".
    f.employees = numberedEmployees(17);
    int page = 0;
    RecordingTarget t = drawn(DrawWeekText, f.input(Thursday), page);
    const DrawnItem title = textItem(
        t, "Schedule for the week of " + QLocale().toString(ThursdaysSunday, QLocale::ShortFormat));
    QVERIFY(at(title, 5, 2));
    QCOMPARE(title.size, 14.0);
    QVERIFY(title.bold);
    QVERIFY(at(textItem(t, "Name"), 5, 5));
    const QList<std::pair<QString, double>> days = {
        {"Sunday", 30},   {"Monday", 43},  {"Tuesday", 57},  {"Wednesday", 70},
        {"Thursday", 85}, {"Friday", 100}, {"Saturday", 113}};
    for (const auto& [day, x] : days)
        QVERIFY2(at(textItem(t, day), x, 4) && textItem(t, day).bold, qPrintable(day));
    // Dates start at regular steps of 14, 4 units after their column's left rule, whereas the day
    // names above have individual positions.
    for (int k = 0; k < 7; ++k) {
        const DrawnItem date =
            textItem(t, QLocale().toString(ThursdaysSunday.addDays(k), QLocale::ShortFormat));
        QVERIFY(at(date, 30 + 14 * k, 5));
        QVERIFY(date.bold);
    }
    QVERIFY(hasLine(t, {5, 5.9}, {124, 5.9}));
    for (int c = 0; c <= 7; ++c)
        QVERIFY(hasLine(t, {26.0 + 14 * c, 5}, {26.0 + 14 * c, 7}));
    QCOMPARE(namesDrawn(t).size(), 16);
    // The closing rule is 5.8 plus two units per employee: 5.8 + 32 for the full page, 5.8 + 2 for
    // the second one below.
    QCOMPARE(lowestRule(t, 5), 37.8);
    page = 1;
    t = drawn(DrawWeekText, f.input(Thursday), page);
    QCOMPARE(namesDrawn(t), QStringList{"Employee 16"});
    QCOMPARE(lowestRule(t, 5), 7.8);
    QVERIFY(at(textItem(t, "Page 2"), 5, 40));
}

// The reduction is not one fixed ratio or step: a base of 12 loses 2 points for 24-hour times and
// 3 for 12-hour times, a base of 9 loses 1 and 2. At 3 both formats end at 2 points.
void TestReportDrawing::weekTimeFontSize_data() {
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("size24");
    QTest::addColumn<double>("size12");
    QTest::newRow("3") << 3.0 << 2.0 << 2.0;
    QTest::newRow("6") << 6.0 << 5.0 << 4.0;
    QTest::newRow("9") << 9.0 << 8.0 << 7.0;
    QTest::newRow("12") << 12.0 << 10.0 << 9.0;
}

void TestReportDrawing::weekTimeFontSize() {
    QFETCH(double, base);
    QFETCH(double, size24);
    QFETCH(double, size12);
    QCOMPARE(WeekTimeFontSize(base, Hours24), size24);
    QCOMPARE(WeekTimeFontSize(base, Hours12), size12);
}

// A preview leaves the orientation at 0; a printer gets 1 for portrait and 2 for landscape. The
// scale depends on the orientation alone and is the same for both targets.
void TestReportDrawing::drawReportPreparesTarget_data() {
    QTest::addColumn<bool>("printer");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("orientation");
    QTest::newRow("preview landscape") << false << true << 130.0 << 42.0 << 0;
    QTest::newRow("preview portrait") << false << false << 100.0 << 55.0 << 0;
    QTest::newRow("printer landscape") << true << true << 130.0 << 42.0 << 2;
    QTest::newRow("printer portrait") << true << false << 100.0 << 55.0 << 1;
}

void TestReportDrawing::drawReportPreparesTarget() {
    QFETCH(bool, printer);
    QFETCH(bool, landscape);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, orientation);
    Fixture f;
    f.employees = numberedEmployees(1);
    ReportChoice choice;
    choice.type = ReportType::Day;
    choice.form = ReportForm::Text;
    choice.employees = f.input(Thursday, Hours24, landscape);
    RecordingTarget t(printer);
    int page = 0;
    // A base size of 6, unlike the 12 used elsewhere, shows that names take the size passed in.
    // The target is given no scale or font beforehand, so what is found below was set by
    // DrawReport.
    DrawReport(t, 6, choice, page);
    QCOMPARE(t.ScaleWidth(), width);
    QCOMPARE(t.ScaleHeight(), height);
    QCOMPARE(t.orientation, orientation);
    // A preview is wiped before it is drawn again. A printer is not cleared, but its job is closed
    // by an end of document after the last page.
    QCOMPARE(t.clears, printer ? 0 : 1);
    QCOMPARE(t.items.last().kind, printer ? DrawnItem::EndDocument : DrawnItem::Text);
    const DrawnItem name = textItem(t, "Employee 00");
    QCOMPARE(name.face, TimesFace);
    QCOMPARE(name.size, 6.0);
    QCOMPARE(textItem(t, "Page 1").from.y(), height - 2);
}

// The numbers follow the enums: types are template, day and week from 0, forms are chart 0 and
// text 1. A date with blanks left in its mask does not parse and becomes an invalid QDate.
void TestReportDrawing::drawReportDrawsNothing_data() {
    QTest::addColumn<bool>("firstEntry");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("employees");
    QTest::newRow("options not set up") << true << 1 << 1 << "05-02-1996" << 3;
    QTest::newRow("no template chosen") << false << 0 << 1 << "05-02-1996" << 3;
    QTest::newRow("week as chart") << false << 2 << 0 << "05-02-1996" << 3;
    QTest::newRow("no date") << false << 1 << 1 << "05-__-1996" << 3;
    QTest::newRow("no employees") << false << 2 << 1 << "05-02-1996" << 0;
}

void TestReportDrawing::drawReportDrawsNothing() {
    QFETCH(bool, firstEntry);
    QFETCH(int, type);
    QFETCH(int, form);
    QFETCH(QString, date);
    QFETCH(int, employees);
    Fixture f;
    f.employees = numberedEmployees(employees);
    ReportChoice choice;
    choice.firstEntry = firstEntry;
    choice.type = ReportType(type);
    choice.form = ReportForm(form);
    choice.chosenTemplate = [] { return std::optional<TemplateRecord>(); };
    choice.employees = f.input(QDate::fromString(date, "MM-dd-yyyy"));
    RecordingTarget t(true);
    int page = 0;
    DrawReport(t, Printer, choice, page);
    // With firstEntry set, DrawReport leaves before it touches the target. In the other rows the
    // printer job is still ended, though nothing was drawn into it.
    const int expected = firstEntry ? 0 : 1;
    QCOMPARE(t.items.size(), expected);
    if (!firstEntry)
        QCOMPARE(t.items[0].kind, DrawnItem::EndDocument);
    // Each of these cases is decided before any shifts are read.
    QCOMPARE(f.loads, 0);
}

void TestReportDrawing::imageTargetPaintsInReportUnits() {
    // The image is ten times the report's size in both directions, so a unit is 10 pixels and the
    // point (15, 15) is pixel (150, 150).
    QImage image(1300, 420, QImage::Format_RGB32);
    ImageTarget t(image);
    t.Clear();
    t.SetScale(130, 42);
    // The corners are given right to left on purpose of the check below: the box has to cover x
    // from 10 to 20 whichever corner comes first.
    t.FilledBox({20, 10}, {10, 20}, ReportGrey);
    t.Line({0, 30}, {130, 30});
    QCOMPARE(image.pixelColor(150, 150), QColor(128, 128, 128));
    QCOMPARE(image.pixelColor(250, 150), QColor(Qt::white));
    QCOMPARE(image.pixelColor(650, 300), QColor(Qt::black));
    QCOMPARE(image.pixelColor(650, 310), QColor(Qt::white));
    t.SetFontSize(12);
    t.PrintAt(60, 35, "Page 1");
    // Glyph shapes depend on the installed fonts, so the test asks just for some ink in the area
    // where the text begins.
    bool inked = false;
    for (int x = 600; x < 700 && !inked; ++x)
        for (int y = 350; y < 370 && !inked; ++y)
            inked = image.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(inked);
    QVERIFY(!t.Failed());
}

void TestReportDrawing::unreadableShiftsDrawNothing_data() {
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("printer");
    for (bool printer : {false, true}) {
        const char* target = printer ? "printer" : "preview";
        QTest::addRow("day text, %s", target) << 1 << 1 << printer;
        QTest::addRow("day chart, %s", target) << 0 << 1 << printer;
        QTest::addRow("week text, %s", target) << 1 << 2 << printer;
    }
}

// A page of names without their shifts would pass for a plan with nobody at work.
void TestReportDrawing::unreadableShiftsDrawNothing() {
    QFETCH(int, form);
    QFETCH(int, type);
    QFETCH(bool, printer);
    Fixture f;
    f.employees = numberedEmployees(40, 1, 1);
    f.sources.templates.insert(1, templateWith(ThursdayIndex, QTime(9, 0), QTime(17, 0)));
    // Employees and a matching template are there, so an empty result can come only from the
    // failed read.
    f.unreadable = true;
    ReportChoice choice;
    choice.type = ReportType(type);
    choice.form = ReportForm(form);
    choice.employees = f.input();
    RecordingTarget t(printer);
    int page = 1;
    DrawReport(t, Printer, choice, page);
    // The read is tried once, not repeated for each page or employee.
    QCOMPARE(f.loads, 1);
    if (printer) {
        QCOMPARE(t.items.size(), 1);
        QCOMPARE(t.items[0].kind, DrawnItem::EndDocument);
    } else {
        QVERIFY(t.items.isEmpty());
        // The preview is cleared although nothing follows, so an earlier report does not stay on
        // view as if it were current.
        QCOMPARE(t.clears, 1);
    }
}

// The limits are the first vertical rules after the name column: 31 in the day text, 28 where the
// day chart's scale starts and 26 in the week text.
void TestReportDrawing::longNamesAreClippedAtTheirRule_data() {
    QTest::addColumn<int>("report");
    QTest::addColumn<double>("rule");
    QTest::newRow("day text") << 0 << 31.0;
    QTest::newRow("day chart") << 1 << 28.0;
    QTest::newRow("week text") << 2 << 26.0;
}

void TestReportDrawing::longNamesAreClippedAtTheirRule() {
    QFETCH(int, report);
    QFETCH(double, rule);
    using Report = void (*)(ReportTarget&, double, const EmployeeReportInput&, int&);
    // The rows choose a report by its index, so this order must match the numbers 0, 1 and 2 in
    // the data.
    const Report reports[] = {DrawDayText, DrawDayChart, DrawWeekText};
    Fixture f;
    f.employees = numberedEmployees(2);
    f.employees[1].name = LongName;
    int page = 0;
    const RecordingTarget t = drawn(reports[report], f.input(), page, true);
    const DrawnItem name = textItem(t, LongName);
    QCOMPARE(LongName.size(), 44);
    QVERIFY(name.clipRight.has_value());
    QCOMPARE(*name.clipRight, rule);
    // Unclipped, the name would run far over the rule.
    RecordingTarget measure;
    // Widths come out in report units only with the same scale and font as in the drawing, so both
    // are repeated on this separate target.
    measure.SetScale(130, 42);
    measure.SetFontName(name.face);
    measure.SetFontSize(name.size);
    // This proves that the sample is long enough: a name that fits would say nothing about
    // clipping.
    QVERIFY(name.from.x() + measure.TextWidth(LongName) > rule + 5);
    // The short names are clipped at the same rule, and the shift texts not at all.
    QCOMPARE(textItem(t, "Employee 00").clipRight, std::optional<double>(rule));
    QVERIFY(!textItem(t, "Page 1").clipRight);
}

void TestReportDrawing::clippedNameLeavesNoInkPastTheRule() {
    Fixture f;
    f.employees = numberedEmployees(1);
    f.employees[0].name = LongName;
    QImage image(1300, 420, QImage::Format_RGB32);
    ImageTarget t(image);
    t.Clear();
    t.SetScale(130, 42);
    t.SetFontName(TimesFace);
    t.SetFontSize(Printer);
    int page = 0;
    DrawDayText(t, Printer, f.input(), page);
    QVERIFY(!t.Failed());
    const auto inked = [&](int fromX, int toX) {
        // At 10 pixels a unit the rule is at pixel 310. The blank area begins at 312, past the
        // rule's own width, and ends at 398, just before the heading at x = 40.
        for (int x = fromX; x < toX; ++x)
            for (int y = 60; y < 67; ++y) // inside row 0, between its rules at 5.8 and 6.8
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    };
    // Without this check a report that drew no name at all would pass the next one.
    QVERIFY(inked(90, 300)); // the name up to its rule at x = 31
    // Nothing of it after the rule, up to the heading "Shift 1" that reaches into the row here.
    QVERIFY(!inked(312, 398));
}

void TestReportDrawing::weekDatesEndInsideTheirColumns_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("shrunk");
    // The C locale writes "31 May 2026", wider than the ten units before the rule.
    QTest::newRow("C") << QLocale::c() << true;
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << false;
}

void TestReportDrawing::weekDatesEndInsideTheirColumns() {
    QFETCH(QLocale, locale);
    QFETCH(bool, shrunk);
    // The default locale belongs to the whole process. It is kept before the change so that the
    // end of the test can restore it for those that follow.
    const QLocale before;
    QLocale::setDefault(locale);
    const QDate sunday(2026, 5, 31);
    Fixture f;
    f.employees = numberedEmployees(1);
    int page = 0;
    for (bool printer : {false, true}) {
        const RecordingTarget t = drawn(DrawWeekText, f.input(sunday), page, printer);
        for (int k = 0; k < 7; ++k) {
            const QString text = locale.toString(sunday.addDays(k), QLocale::ShortFormat);
            const DrawnItem date = textItem(t, text);
            QVERIFY(at(date, 30 + 14 * k, 5));
            QVERIFY(date.bold);
            RecordingTarget measure;
            measure.SetScale(130, 42);
            measure.SetFontName(date.face);
            measure.SetFontSize(date.size);
            // The dates are drawn bold, and bold text is wider, so measuring in the normal weight
            // could miss an overrun.
            measure.SetBold(true);
            const double end = date.from.x() + measure.TextWidth(text);
            // Date k starts at 30 + 14 * k, and the next column's rule is at 26 + 14 * (k + 1) =
            // 40 + 14 * k, which leaves ten units.
            QVERIFY2(end < 40 + 14 * k, qPrintable(QString("%1 ends at %2").arg(text).arg(end)));
            // One size for the seven dates.
            QCOMPARE(date.size, textItem(t, locale.toString(sunday, QLocale::ShortFormat)).size);
            // The size drops only for a locale whose dates are too wide. The next line sets the
            // limit: more than three quarters of the base, here more than 9 points.
            QCOMPARE(date.size < Printer, shrunk);
            QVERIFY(date.size > Printer * 0.75);
        }
        QCOMPARE(textItem(t, "Sunday").size, Printer);
        QCOMPARE(textItem(t, "Employee 00").size, Printer);
    }
    // Every page of a printed report has the first page's dates, and its names and headings at
    // the base size.
    const double size = textItem(drawn(DrawWeekText, f.input(sunday), page, true),
                                 locale.toString(sunday, QLocale::ShortFormat))
                            .size;
    // At 16 names a page, 40 employees make three pages, hence two page breaks and three copies of
    // each date. All copies must have the size measured on the one-page report.
    f.employees = numberedEmployees(40);
    const RecordingTarget t = drawn(DrawWeekText, f.input(sunday), page, true);
    QCOMPARE(ofKind(t, DrawnItem::NewPage).size(), 2);
    for (int k = 0; k < 7; ++k) {
        const QString text = locale.toString(sunday.addDays(k), QLocale::ShortFormat);
        int printed = 0;
        for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
            if (item.text == text) {
                ++printed;
                QVERIFY(at(item, 30 + 14 * k, 5));
                QCOMPARE(item.size, size);
            }
        QCOMPARE(printed, 3);
    }
    // Shrinking must end with the dates: a size left on the target would show in the names below
    // or in the headings of the next page.
    for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
        if (item.text.startsWith("Employee ") || item.text == "Monday")
            QCOMPARE(item.size, Printer);
    QCOMPARE(textItem(t, "Employee 39").size, Printer);
    QLocale::setDefault(before);
}

void TestReportDrawing::pdfIsWrittenWholeOrReportedFailed() {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    const TemplateRecord record = templateWith(MondayIndex, QTime(8, 0), QTime(16, 0));
    bool failed = true;
    const QByteArray document = DrawPdf(
        layout, 300, [&](ReportTarget& t) { DrawTemplateText(t, Printer, &record, Hours24); },
        &failed);
    QVERIFY(!failed);
    QVERIFY(document.startsWith("%PDF"));
    QVERIFY(document.size() > 1000);
    // A report that draws nothing makes no document.
    QVERIFY(DrawPdf(
                layout, 300, [](ReportTarget& t) { DrawTemplateText(t, 12, nullptr, 24); }, &failed)
                .isEmpty());
    // An empty document and a failure are told apart: with no template there is nothing to draw,
    // and the flag is set back to false.
    QVERIFY(!failed);

    // Half the room makes the device refuse after some accepted pieces, so the writer has to
    // notice an error in the middle. With exactly enough room, the same pieces of up to 100 bytes
    // must add up to the whole document.
    FailDevice full(document.size() / 2);
    QVERIFY(!WriteWhole(full, document));
    FailDevice roomy(document.size());
    QVERIFY(WriteWhole(roomy, document));
    QCOMPARE(roomy.data(), document);
}

// A week report of 50 employees has four pages; the job is cancelled when it has done the
// given number of them (0: before the first), or never (-1).
void TestReportDrawing::cancelledJobStopsAtItsPage_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<int>("pages");
    QTest::newRow("week, before the first page") << 2 << 0 << 4;
    QTest::newRow("week, after page 1") << 2 << 1 << 4;
    QTest::newRow("week, after page 3") << 2 << 3 << 4;
    QTest::newRow("week, after the last page") << 2 << 4 << 4;
    QTest::newRow("week, never") << 2 << -1 << 4;
    QTest::newRow("day, after page 1") << 1 << 1 << 2;
    QTest::newRow("day, never") << 1 << -1 << 2;
}

void TestReportDrawing::cancelledJobStopsAtItsPage() {
    QFETCH(int, type);
    QFETCH(int, cancelAt);
    QFETCH(int, pages);
    Fixture f;
    f.employees = numberedEmployees(50);
    ReportChoice choice;
    choice.type = ReportType(type);
    choice.form = ReportForm::Text;
    choice.employees = f.input(Thursday);
    QList<std::pair<int, int>> told;
    // The callback notes each report of progress and answers false at the chosen count, which is
    // the request to stop. With -1 no count matches, and the job runs through.
    choice.employees.progress = [&](int done, int all) {
        told.append({done, all});
        return done != cancelAt;
    };
    RecordingTarget t(true);
    int page = 2;
    DrawReport(t, Printer, choice, page);
    const bool cancelled = cancelAt >= 0;
    const int drawnPages = cancelled ? cancelAt : pages;
    QList<std::pair<int, int>> expected;
    // Progress is told once before the first page, with 0, and once after each page. A job
    // cancelled after page 1 of 4 is therefore told (0, 4) and (1, 4) and nothing more.
    for (int done = 0; done <= drawnPages; ++done)
        expected.append({done, pages});
    QCOMPARE(told, expected);
    QStringList footers;
    for (const DrawnItem& item : ofKind(t, DrawnItem::Text))
        if (item.text.startsWith("Page "))
            footers << item.text;
    QCOMPARE(footers.size(), drawnPages);
    // The answer is asked for before the page break, so a cancelled job has no empty page at its
    // end: three drawn pages have two breaks. The max covers a stop before the first page, where
    // the subtraction would give -1.
    QCOMPARE(ofKind(t, DrawnItem::NewPage).size(),
             cancelled ? std::max(0, drawnPages - 1) : pages - 1);
    // Stopping after the last page still counts as cancelled, even though all pages were drawn.
    QCOMPARE(t.Aborted(), cancelled);
    // A cancelled job ends with its abandonment, straight after the last page it drew, and
    // is never ended as a document.
    QCOMPARE(t.items.last().kind, cancelled ? DrawnItem::AbortDocument : DrawnItem::EndDocument);
    QCOMPARE(ofKind(t, DrawnItem::EndDocument).size(), cancelled ? 0 : 1);
    // With no page drawn the list holds just the abandonment, and there is no item before it to
    // look at.
    if (drawnPages > 0)
        QCOMPARE(t.items[t.items.size() - 2].text, QString("Page %1").arg(drawnPages));
    QCOMPARE(page, 0);
}

void TestReportDrawing::previewReportsNoProgress() {
    Fixture f;
    f.employees = numberedEmployees(50);
    ReportChoice choice;
    choice.type = ReportType::Week;
    choice.form = ReportForm::Text;
    choice.employees = f.input(Thursday);
    int told = 0;
    // The callback would cancel at once if it were asked, so a preview that used it could not
    // reach its page.
    choice.employees.progress = [&](int, int) {
        ++told;
        return false;
    };
    RecordingTarget t;
    int page = 1;
    DrawReport(t, Printer, choice, page);
    QCOMPARE(told, 0);
    QVERIFY(!t.Aborted());
    QCOMPARE(t.items.last().text, QString("Page 2"));
}

void TestReportDrawing::cancelledPdfIsNoDocument() {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    Fixture f;
    f.employees = numberedEmployees(50);
    ReportChoice choice;
    choice.type = ReportType::Week;
    choice.form = ReportForm::Text;
    choice.employees = f.input(Thursday);
    // The answer turns to false at 2, so the job stops with two of its four pages drawn. Those
    // pages must not come back as a shorter document that looks complete.
    choice.employees.progress = [](int done, int) { return done < 2; };
    const auto draw = [&](ReportTarget& t) {
        int page = 0;
        DrawReport(t, Printer, choice, page);
    };
    bool failed = true;
    bool cancelled = false;
    QVERIFY(DrawPdf(layout, 300, draw, &failed, &cancelled).isEmpty());
    QVERIFY(cancelled);
    // Cancelling is reported through its own flag and is not a failure, so a caller can stay
    // silent about it.
    QVERIFY(!failed);
    choice.employees.progress = [](int, int) { return true; };
    // The same flags are passed again, so this run also shows that cancelled is written back to
    // false.
    const QByteArray whole = DrawPdf(layout, 300, draw, &failed, &cancelled);
    QVERIFY(!cancelled);
    QVERIFY(!failed);
    QVERIFY(whole.startsWith("%PDF"));
    // The marker %%EOF ends a complete PDF; trimmed removes the line end that may follow it.
    QVERIFY(whole.trimmed().endsWith("%%EOF"));
}

// The header of every page is the same drawing, though the printer shapes its texts only on the
// first page and draws the later ones from the kept glyphs.
void TestReportDrawing::repeatedTextsPrintAlike() {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    Fixture f;
    f.employees = numberedEmployees(40);
    ReportChoice choice;
    choice.type = ReportType::Week;
    choice.form = ReportForm::Text;
    choice.employees = f.input(Thursday);
    bool failed = true;
    const QByteArray document = DrawPdf(
        layout, 300,
        [&](ReportTarget& t) {
            int page = 0;
            DrawReport(t, Printer, choice, page);
        },
        &failed);
    QVERIFY(!failed);
    QTemporaryDir dir;
    QFile pdf(dir.filePath("week.pdf"));
    QVERIFY(pdf.open(QIODevice::WriteOnly) && pdf.write(document) == document.size());
    pdf.close();
    QProcess render;
    // Without -singlefile each page gets a file with its number, page-1.png to page-3.png for
    // these 40 employees at 16 a page.
    render.start("pdftoppm", {"-r", "300", "-gray", "-png", pdf.fileName(), dir.filePath("page")});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    const QImage first(dir.filePath("page-1.png"));
    QVERIFY(!first.isNull());
    // The title, the day names and dates and the heading rules: the top 5.8 of 42 units.
    const QRect header(0, 0, first.width(), int(first.height() * 5.8 / 42));
    for (const char* later : {"page-2.png", "page-3.png"}) {
        const QImage page(dir.filePath(later));
        QCOMPARE(page.size(), first.size());
        QVERIFY2(page.copy(header) == first.copy(header), later);
    }
    // Below it the pages differ: their names are not the same.
    const QRect names(0, header.bottom() + 1, first.width() / 4, first.height() / 2);
    // This guards the comparison above: if the three files showed the same page, or the pages were
    // blank, equal headers would prove nothing.
    QVERIFY(QImage(dir.filePath("page-2.png")).copy(names) != first.copy(names));
}

// The printer draws a name whose ink stays left of its rule without the clip; names that end
// just before, on and just after the rule leave no ink past it, and are drawn up to it.
void TestReportDrawing::printedNamesEndAtTheirRule() {
    Fixture f;
    // An "f" is about 0.6 units wide here, and reaches past its advance; the room is 23 units.
    constexpr int Shortest = 30, Longest = 44;
    // At about 0.6 units a letter, 30 letters take 18 units and 44 about 26, so the lengths pass
    // the room of 23 near the 38th letter. Steps of one letter place some names very close to the
    // rule, and the 15 rows fit on one page.
    for (int length = Shortest; length <= Longest; ++length)
        f.employees.push_back({length, QString::number(length), QString(length, 'f'), 0, 0});
    ReportChoice choice;
    choice.type = ReportType::Day;
    choice.form = ReportForm::Text;
    choice.employees = f.input(Thursday);
    const QImage page = printedPage([&](ReportTarget& t) {
        int first = 0;
        DrawReport(t, Printer, choice, first);
    });
    QVERIFY(!page.isNull());
    // Pixels per unit are taken from the rendered page, about 27 across and 59 down at 300 dpi, so
    // the checks can be written in report units.
    const double unitX = page.width() / 130.0, unitY = page.height() / 42.0;
    const auto inked = [&](double fromX, double toX, int row) {
        // Inside the row, clear of its rules at 5.8 and 6.8 and of the heading's at 5.9.
        for (int y = int((row + 5.9) * unitY) + 4; y < int((row + 6.8) * unitY) - 4; ++y)
            for (int x = int(fromX * unitX); x < int(toX * unitX); ++x)
                if (qGray(page.pixel(x, y)) < 250)
                    return true;
        return false;
    };
    // The rule's line is a pixel of the screen, a few of the page's either side of x = 31; the
    // heading "Shift 1" at x = 40 reaches into the first row.
    const double ruleLeft = 31 - 4 / unitX, ruleRight = 31 + 4 / unitX;
    bool someFit = false, someCut = false;
    // Row i of the page is employee i, as the report keeps the order of the list.
    for (int row = 0; row <= Longest - Shortest; ++row) {
        const QString name = f.employees[row].name;
        // The first unit of the name must be there, since a name dropped altogether would pass the
        // check after it.
        QVERIFY2(inked(8, 9, row), qPrintable(name));
        QVERIFY2(!inked(ruleRight, 39.5, row), qPrintable(name));
        // Ink in the last 0.3 units before the rule means that the name runs up to it. Shorter
        // names leave this strip blank.
        const bool reaches = inked(ruleLeft - 0.3, ruleLeft, row);
        someFit = someFit || !reaches;
        someCut = someCut || reaches;
    }
    // The names run from short of the rule to past it.
    QVERIFY(someFit);
    // Both kinds must occur, or the lengths would no longer cross the rule, for instance with
    // another font, and one way of drawing would go untested.
    QVERIFY(someCut);
}

// The printer draws runs of texts and lines in one call each: every line keeps its colour and
// width, and what comes later still covers what came before.
void TestReportDrawing::printedDrawingKeepsItsPensAndOrder() {
    // The lines change width and colour one after the other and then go back, so a call that
    // joined them under a single pen would show in one of the measurements. The text and the box
    // then overlap what was drawn before them.
    const QImage page = printedPage([](ReportTarget& t) {
        t.SetScale(130, 42);
        t.Line({10, 10}, {60, 10});
        t.SetLineWidth(2);
        t.Line({10, 14}, {60, 14});
        t.SetLineWidth(1);
        t.Line({10, 18}, {60, 18}, ReportGrey);
        t.Line({10, 22}, {60, 22});
        t.SetFontSize(12);
        t.PrintAt(31, 30, "Covered");
        t.FilledBox({30, 20}, {40, 40}, ReportGrey);
        t.PrintAt(32, 25, "On top");
    });
    QVERIFY(!page.isNull());
    const double unitX = page.width() / 130.0, unitY = page.height() / 42.0;
    // A line width of 1 is a pixel at 96 dpi, which is 3.125 and so 3 pixels at 300 dpi; width 2
    // is expected as 6.
    const int screenPixel = int(std::lround(300 / 96.0));
    // The pixels of a horizontal line at y, down the page at x = 20, and how grey they are.
    const auto across = [&](double x, double y, int* darkest) {
        int width = 0;
        *darkest = 255;
        for (int py = int((y - 1) * unitY); py < int((y + 1) * unitY); ++py) {
            const int grey = qGray(page.pixel(int(x * unitX), py));
            width += grey < 200 ? 1 : 0;
            *darkest = std::min(*darkest, grey);
        }
        return width;
    };
    int darkest = 0;
    // One pixel more or less is allowed, as the edges of a line may fall between pixels of the
    // page.
    QVERIFY(std::abs(across(20, 10, &darkest) - screenPixel) <= 1);
    QVERIFY(darkest < 64);
    QVERIFY(std::abs(across(20, 14, &darkest) - 2 * screenPixel) <= 1);
    QVERIFY(darkest < 64);
    QVERIFY(std::abs(across(20, 18, &darkest) - screenPixel) <= 1);
    // ReportGrey is 128; the margin leaves room for the renderer's rounding but excludes both
    // black and a faint line.
    QVERIFY(std::abs(darkest - 128) < 24);
    QVERIFY(std::abs(across(20, 22, &darkest) - screenPixel) <= 1);
    QVERIFY(darkest < 64);
    // Only pixels darker than 64 are counted, so the grey of the box itself does not count, while
    // black text or lines showing through it would.
    const auto inked = [&](QRectF units) {
        int black = 0;
        for (int y = int(units.top() * unitY); y < int(units.bottom() * unitY); ++y)
            for (int x = int(units.left() * unitX); x < int(units.right() * unitX); ++x)
                black += qGray(page.pixel(x, y)) < 64 ? 1 : 0;
        return black;
    };
    // The box lies over the line at 22 and the text before it, under the text after it.
    QCOMPARE(inked(QRectF(31, 21, 8, 2)), 0);
    QCOMPARE(inked(QRectF(31, 30, 8, 1)), 0);
    // Text drawn after the box must still be black on it, which shows that the box was not moved
    // to the end of the drawing.
    QVERIFY(inked(QRectF(32, 25, 5, 1)) > 0);
}

// Fonts and images need a GUI application object, so this main is used and not the one without a
// GUI.
QTEST_MAIN(TestReportDrawing)
#include "tst_reportdrawing.moc"
