#include "app/frmschedule.h"
#include "app/templatefilter.h"
#include "core/datetext.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "tabs/reports/reportstab.h"
#include "testsupport.h"
#include "weekrowtext.h"
#include "widgets/maskededit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// The same question is expected for unsaved Day edits and unsaved Week edits, whether a date
// change, a tab switch, the filter or closing raises it.
const QString SaveQuestion = QStringLiteral("Do you want to save the current schedules?");
// Tuesday 4 June 1996 lies in an odd week (week 21), whose Sunday is 2 June.
const QDate Tuesday(1996, 6, 4);
// Week records are looked up by employee and by the Sunday that starts the week, so an edit made
// on Tuesday is searched for under this date.
const QDate TuesdaysSunday(1996, 6, 2);

// Fills only the first shift of each day, from day 0 (Sunday) to day 6, and leaves the second one
// unset. An outHour of 24 is stored as 00:00, because QTime has no 24:00: 24 % 24 = 0.
ShiftRecord everyDay(int inHour, int outHour) {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        record.in(day, 1) = QTime(inHour, 0);
        record.out(day, 1) = QTime(outHour % 24, 0);
    }
    return record;
}

// Pads the number to two digits, so 3 becomes "Employee 03". The names list is sorted by name, and
// without the zero "Employee 10" would come before "Employee 2" and rows would no longer follow
// the numbers.
QString employeeName(int number) {
    return QString("Employee %1").arg(number, 2, 10, QLatin1Char('0'));
}

// The hours of a DayMap row that are worked in full.
QVector<int> fullHours(const ShiftMap& map, int row) {
    // A cell covers one hour in quarters and equals 15 when all four are worked. An hour worked
    // only in part has another value and is left out, so this suits shifts that start and end on
    // the hour.
    QVector<int> hours;
    for (int hour = 0; hour < 24; ++hour)
        if (map.cell(hour, row) == 15)
            hours << hour;
    return hours;
}

// The end is exclusive, to match a shift's end time: hourRange(6, 14) gives 6 to 13, the eight
// full hours of a shift from 06:00 to 14:00. Equal bounds give an empty list.
QVector<int> hourRange(int from, int to) {
    QVector<int> hours;
    for (int hour = from; hour < to; ++hour)
        hours << hour;
    return hours;
}

} // namespace

class TestDayTab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void firstEntryLoadsToday();
    void firstEntryTakesReportsDate();
    void typedDateLoadsDay_data();
    void typedDateLoadsDay();
    void typedDateCommittedWhenTabLeft();
    void paintingLocksAndMendingUnlocks();
    void unusableDateLeavesEmptyDay_data();
    void unusableDateLeavesEmptyDay();
    void dayButtons_data();
    void dayButtons();
    void dayButtonAsksAboutEdits_data();
    void dayButtonAsksAboutEdits();
    void namesScroll_data();
    void namesScroll();
    void noEmployeesLeavesTabEmpty();
    void saveWritesDayAndReloadsOthers();
    void typedMidnightEndIsSaved_data();
    void typedMidnightEndIsSaved();
    void failingSaveKeepsEdits();
    void failingSaveOnDayButtonStaysOnDay();
    void errorOverFocusedDateBoxAsksNothing();
    void cancelEmptiesDay();
    void shiftLimitLocksTab();
    void lockWhileDateBoxFocusedKeepsEdits();
    void filterQueryText();
    void filterListsTemplateEmployees();
    void filterAsksAboutDayEdits_data();
    void filterAsksAboutDayEdits();
    void filterAsksAboutWeekEdits_data();
    void filterAsksAboutWeekEdits();
    void filterKeepsEditsWhenSaveFails();
    void datesPassBetweenDayAndReports();
    void leavingTabAsksAboutEdits_data();
    void leavingTabAsksAboutEdits();
    void enteringReloadsAfterOtherTabSaved_data();
    void enteringReloadsAfterOtherTabSaved();
    void savedStaysAcrossNewDate();
    void closingAsksAboutEdits_data();
    void closingAsksAboutEdits();

private:
    // The pointer is not the caller's to delete: the fixture window owns the form, and it stays
    // valid until cleanup.
    frmSchedule* openForm();
    // Usable only where today is the date the tab will take, so not after a test has put another
    // valid date into the Reports tab.
    void enterDayTab(frmSchedule& form);
    void typeDate(frmSchedule& form, const QString& digits);
    void showDay(frmSchedule& form, const QDate& date);
    void editRow(frmSchedule& form, int row, int fromHour, int toHour);
    QSqlDatabase fixture();

    // Replaced for every data row, which gives each one a database of its own.
    std::unique_ptr<WindowFixture> window;
    QString fixtureName;
    // Never reset, so each run of init makes a connection name that no earlier test has used.
    int fixtureNumber = 0;
    // Both ids are filled by addFilterStaff through references. A test that uses them has to call
    // it first, or it would see the ids of an earlier test's database.
    qint64 templateA = 0;
    qint64 templateB = 0;
};

// Only prepares the fixture. The window is opened later by openForm, which leaves the test time to
// fill the database first.
void TestDayTab::init() {
    window = std::make_unique<WindowFixture>();
    QVERIFY(window->dir.isValid());
    fixtureName = QString("daytab-fixture-%1").arg(++fixtureNumber);
}

void TestDayTab::cleanup() {
    // A test that never asked for the fixture connection has nothing to remove. Where there is
    // one, the test's own QSqlDatabase has gone out of scope by now, which removeDatabase needs,
    // since Qt warns about a connection that is still in use.
    if (QSqlDatabase::contains(fixtureName)) {
        QSqlDatabase::database(fixtureName).close();
        QSqlDatabase::removeDatabase(fixtureName);
    }
    // Comes last, so that the test's connection to the fixture's file is closed before the fixture
    // goes.
    window.reset();
}

QSqlDatabase TestDayTab::fixture() {
    // This connection is separate from the window's own. Tests can therefore read what was really
    // stored, and can hold a lock that makes the window's save fail.
    return FixtureConnection(window->path, fixtureName);
}

// The window on the test's fixture, filled as the test arranged it, shown and active.
frmSchedule* TestDayTab::openForm() {
    // Templates and employees have to be in the database before this point, because the names list
    // and the template filter are expected to show them without a further reload.
    window->open();
    return window->form.get();
}

void TestDayTab::enterDayTab(frmSchedule& form) {
    form.tabSchedule->setCurrentIndex(DayTabIndex);
    QTRY_COMPARE(form.session->day().DayDate, QDate::currentDate());
}

// Types into the date box as a user does, then leaves it with Tab.
void TestDayTab::typeDate(frmSchedule& form, const QString& digits) {
    MaskedEdit* box = form.dayTab->mebDate;
    // The box must really have the focus before keys are sent, because leaving it is what commits
    // the date.
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // Delete on the full selection leaves the bare mask, and the cursor goes back to the start so
    // that the digits fill it from the first place. The mask supplies the separators: "06041996"
    // becomes 06-04-1996. Empty digits are allowed and leave the box blank.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->setCursorPosition(0);
    QTest::keyClicks(box, digits);
    // Leaving the box commits the date. A test that wants something else to trigger the commit has
    // to do the typing itself, as typedDateCommittedWhenTabLeft does.
    QTest::keyClick(box, Qt::Key_Tab);
}

void TestDayTab::showDay(frmSchedule& form, const QDate& date) {
    typeDate(form, date.toString("MMddyyyy"));
    QTRY_COMPARE(form.session->day().DayDate, date);
}

// What a paint release leaves behind on the Day grid: the row holds the shift, it is marked
// for saving and the tab has unsaved edits.
void TestDayTab::editRow(frmSchedule& form, int row, int fromHour, int toHour) {
    for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
        form.session->day().DayMap.cell(hour, row) = 0;
    MarkShift(form.session->day().DayMap, row, fromHour, 0, toHour, 0);
    form.session->RowChanged[row] = true;
    form.session->day().DayEditState = Changed;
    form.RefreshCurrentTab();
}

void TestDayTab::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("entered");
    // Twips inside the tab control; a width or height of 0 is not checked.
    QTest::addColumn<QRect>("twips");
    // Checked when not null.
    QTest::addColumn<QString>("caption");
    // A null string, unlike an empty one, so the rows that pass it skip the caption check.
    const QString none;
    // The suffix keeps row names apart for controls that are listed twice, once before and once
    // after the tab is first entered.
    auto row = [&](const char* name, bool entered, QRect twips, const QString& caption) {
        QTest::newRow(QByteArray(name) + (entered ? " entered" : ""))
            << QString(name) << entered << twips << caption;
    };
    // There are 15 twips to a pixel here, so this label is expected at x = 750 / 15 = 50 and y =
    // 465 / 15 = 31, with a width of 71 and a height of 19.
    row("lblDate", false, {750, 465, 1065, 285}, "Date");
    row("mebDate", false, {750, 885, 1065, 285}, none);
    row("Label1", false, {1950, 465, 1335, 285}, "Day");
    row("lblDay", false, {1950, 885, 1335, 285}, "");
    row("cmdPreviousDay", false, {210, 855, 435, 315}, "<<");
    row("cmdNextDay", false, {3390, 885, 435, 315}, ">>");
    // For the labels and time boxes given a width of 0 the test does not compare a width from the
    // table, but allows a narrow range around 57 pixels.
    row("Label5", false, {4170, 405, 0, 0}, "From:");
    row("Label3", false, {5190, 405, 0, 0}, "To:");
    row("Label4", false, {6150, 405, 0, 0}, "From:");
    row("Label2", false, {7170, 405, 0, 0}, "To:");
    row("mebFrom1", false, {4170, 825, 0, 315}, none);
    row("mebTo1", false, {5190, 825, 0, 315}, none);
    row("mebFrom2", false, {6150, 825, 0, 315}, none);
    row("mebTo2", false, {7170, 825, 0, 315}, none);
    row("lblName", false, {135, 1215, 1815, 240}, "Name");
    row("lstNames", false, {90, 1500, 1860, 2610}, none);
    row("vscNames", false, {1950, 1500, 225, 2610}, none);
    row("lblCol(0)", false, {2280, 1260, 720, 240}, "0");
    row("picUnderTable", false, {2250, 1500, 5835, 2625}, none);
    row("hscHours", false, {2250, 4140, 5805, 255}, none);
    // The first entry fits the names, the grid's frame and the scroll bar to 13 rows.
    row("lstNames", true, {90, 1500, 1860, 2600}, none);
    // 2600 / 15 is 173.3, which rounds to 173 pixels. Thirteen rows of 13 pixels take 169 of them
    // and the rest goes to the frame. Before the first entry the height is 2610 / 15 = 174.
    row("vscNames", true, {1950, 1500, 225, 2600}, none);
    row("picUnderTable", true, {2250, 1500, 5760, 2600}, none);
    row("hscHours", true, {2250, 4125, 5805, 255}, none);
}

// Compares a control's pixel geometry with its place in twips. Rows marked as entered open the Day
// tab first, because the first entry changes some sizes.
void TestDayTab::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(bool, entered);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QSqlDatabase db = fixture();
    AddFixtureEmployee(db, "e1", "Adam");
    auto form = openForm();
    if (entered)
        enterDayTab(*form);
    QWidget* canvas = form->tabCanvas(DayTabIndex);
    QWidget* control = canvas->findChild<QWidget*>(name);
    QVERIFY(control);
    // The search by name also finds nested widgets, but geometry() is relative to the direct
    // parent. The comparison with canvas coordinates only holds if that parent is the canvas.
    QCOMPARE(control->parentWidget(), canvas);
    const QRect place = control->geometry();
    QCOMPARE(place.topLeft(), QPoint(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0)));
    if (twips.width() > 0)
        QCOMPARE(place.width(), qRound(twips.width() / 15.0));
    else
        QVERIFY2(qAbs(place.width() - 855 / 15) <= 2, qPrintable(QString::number(place.width())));
    if (twips.height() > 0)
        QCOMPARE(place.height(), qRound(twips.height() / 15.0));
    // A label that shows data has no fixed name: a screen reader reads its current text.
    if (name == "lblDay")
        QVERIFY(control->accessibleName().isEmpty());
    else
        QVERIFY(!control->accessibleName().isEmpty());
    // The text boxes, lists and scroll bars have no caption and are finished here.
    if (caption.isNull())
        return;
    // A row with a caption has to name a label or a button, because the second cast is used
    // without a test for null.
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), caption);
    else
        QCOMPARE(qobject_cast<QAbstractButton*>(control)->text(), caption);
}

void TestDayTab::firstEntryLoadsToday() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e2", "Zoe", 0, 0);
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    QVERIFY(form->ok());

    enterDayTab(*form);
    const QDate today = QDate::currentDate();
    DayTab* day = form->dayTab;
    QCOMPARE(day->mebDate->maskedText(), today.toString("MM-dd-yyyy"));
    QCOMPARE(day->lblDay->text(), QLocale::c().dayName(today.dayOfWeek()));
    QCOMPARE(form->reportsTab->mebPrintDate->maskedText(), today.toString("MM-dd-yyyy"));
    QCOMPARE(ItemTexts(day->lstNames), QStringList({"Adam", "Zoe"}));
    QCOMPARE(form->session->day().DayLoaded, 3);
    QCOMPARE(form->session->day().DayEditState, int(Unchanged));
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(6, 14));
    QVERIFY(fullHours(form->session->day().DayMap, 1).isEmpty());
    QVERIFY(!form->cmdSave->isEnabled());
    QVERIFY(!form->cmdCancel->isEnabled());
    QVERIFY(form->cboSchedules->isVisible());
    QVERIFY(form->cboZoom->isVisible());
    QCOMPARE(form->cboZoom->count(), 3);
    QCOMPARE(day->lstNames->currentRow(), -1);
}

void TestDayTab::firstEntryTakesReportsDate() {
    QSqlDatabase db = fixture();
    AddFixtureEmployee(db, "e1", "Adam");
    auto form = openForm();
    QVERIFY(form->ok());
    form->reportsTab->mebPrintDate->setText("06-04-1996");

    form->tabSchedule->setCurrentIndex(DayTabIndex);
    QTRY_COMPARE(form->session->day().DayDate, Tuesday);
    QCoreApplication::processEvents();
    QCOMPARE(form->session->day().DayDate, Tuesday);
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("06-04-1996"));
    QCOMPARE(form->dayTab->lblDay->text(), QString("Tuesday"));
}

void TestDayTab::typedDateLoadsDay_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("weekday");
    QTest::newRow("Tuesday") << "06041996" << Tuesday << "Tuesday";
    QTest::newRow("leap day") << "02291996" << QDate(1996, 2, 29) << "Thursday";
    // The last day of a year and also a Sunday, which is the first day of its own week.
    QTest::newRow("Sunday") << "12311995" << QDate(1995, 12, 31) << "Sunday";
}

void TestDayTab::typedDateLoadsDay() {
    QFETCH(QString, digits);
    QFETCH(QDate, date);
    QFETCH(QString, weekday);
    QSqlDatabase db = fixture();
    const qint64 late = InsertTemplate(db, "Late", everyDay(14, 22));
    AddFixtureEmployee(db, "e1", "Adam", late, late);
    auto form = openForm();
    enterDayTab(*form);

    typeDate(*form, digits);
    QTRY_COMPARE(form->session->day().DayDate, date);
    QCOMPARE(form->dayTab->lblDay->text(), weekday);
    QCOMPARE(form->reportsTab->mebPrintDate->maskedText(), DateText(date));
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(14, 22));
    // Tab leaves the box for the names list.
    QVERIFY(form->dayTab->lstNames->hasFocus());
}

void TestDayTab::typedDateCommittedWhenTabLeft() {
    QSqlDatabase db = fixture();
    AddFixtureEmployee(db, "e1", "Adam");
    auto form = openForm();
    enterDayTab(*form);
    MaskedEdit* box = form->dayTab->mebDate;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->setCursorPosition(0);
    QTest::keyClicks(box, "06041996");

    form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    QCOMPARE(form->session->day().DayDate, Tuesday);
    QCOMPARE(form->dayTab->lblDay->text(), QString("Tuesday"));
    QVERIFY(!QApplication::activeModalWidget());

    // With unsaved edits the tab switch asks once and the edits stay with their day.
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    editRow(*form, 0, 8, 12);
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->setCursorPosition(0);
    QTest::keyClicks(box, "06051996");
    const DialogAnswerer dialogs({"cmd1"});
    form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QCOMPARE(form->session->day().DayDate, Tuesday);
    QCOMPARE(box->maskedText(), QString("06-04-1996"));
    QCOMPARE(form->session->day().DayEditState, int(Saved));
    QVERIFY(FindWeekRecord(db, "e1", TuesdaysSunday));
}

void TestDayTab::paintingLocksAndMendingUnlocks() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(1, 3));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    AddFixtureEmployee(db, "e2", "Bea", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    DayTab* day = form->dayTab;
    QTabWidget* tabs = form->tabSchedule;

    // With the template's 01:00 to 03:00, 04:00 to 05:00 and 06:00 to 07:00 make three shifts.
    PaintCells(day->grid, 1, 4 * 4, 5 * 4 - 1);
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QVERIFY(form->session->RowChanged[1]);
    QVERIFY(form->cmdSave->isEnabled());
    QCOMPARE(day->lstNames->currentRow(), 1);

    const DialogAnswerer dialogs({QString()});
    PaintCells(day->grid, 1, 6 * 4, 7 * 4 - 1);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, QString("There can only be 2 shifts per day"));
    QCOMPARE(form->session->day().DayEditState, int(ShiftLimitError));
    QVERIFY(!day->mebDate->isEnabled());
    QVERIFY(!day->lstNames->isEnabled());
    QVERIFY(!tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(!form->cmdSave->isEnabled());
    QVERIFY(form->cmdCancel->isEnabled());

    // Erasing the third shift mends the row and lifts the lock, with the selection kept.
    PaintCells(day->grid, 1, 6 * 4, 7 * 4 - 1);
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QVERIFY(day->mebDate->isEnabled());
    QVERIFY(day->lstNames->isEnabled());
    QVERIFY(tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(tabs->isTabEnabled(ReportsTabIndex));
    QCOMPARE(day->lstNames->currentRow(), 1);
    QVERIFY(form->cmdSave->isEnabled());
}

// The second column is what the box still shows after the commit: the typed text stays, with
// underscores for missing digits, so that the user can correct it.
void TestDayTab::unusableDateLeavesEmptyDay_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("shown");
    QTest::newRow("impossible") << "02301996"
                                << "02-30-1996";
    QTest::newRow("incomplete") << "1203"
                                << "12-03-____";
    QTest::newRow("empty") << ""
                           << "__-__-____";
    // A real calendar date that nevertheless ends as NoDate, while the box goes on showing it.
    QTest::newRow("the no-date date") << "01011900"
                                      << "01-01-1900";
}

void TestDayTab::unusableDateLeavesEmptyDay() {
    QFETCH(QString, digits);
    QFETCH(QString, shown);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    DayTab* day = form->dayTab;
    QVERIFY(!MapIsEmpty(form->session->day().DayMap));

    typeDate(*form, digits);
    QTRY_COMPARE(form->session->day().DayDate, NoDate);
    QCOMPARE(day->mebDate->maskedText(), shown);
    QVERIFY(MapIsEmpty(form->session->day().DayMap));
    QCOMPARE(form->session->day().DayLoaded, 0);
    QVERIFY(day->lblDay->text().isEmpty());
    QVERIFY(!day->grid->From1()->isEnabled());

    // Without a date the day buttons do nothing.
    QTest::mouseClick(day->cmdNextDay, Qt::LeftButton);
    QTest::mouseClick(day->cmdPreviousDay, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(form->session->day().DayDate, NoDate);
    QCOMPARE(day->mebDate->maskedText(), shown);
    QVERIFY(MapIsEmpty(form->session->day().DayMap));
}

void TestDayTab::dayButtons_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<bool>("next");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("weekday");
    QTest::newRow("next into new year") << QDate(1996, 12, 31) << true << "01-01-1997"
                                        << "Wednesday";
    // 1996 is a leap year, so 28 February is followed by the 29th and 1 March is preceded by it.
    QTest::newRow("next onto leap day") << QDate(1996, 2, 28) << true << "02-29-1996"
                                        << "Thursday";
    QTest::newRow("previous onto leap day") << QDate(1996, 3, 1) << false << "02-29-1996"
                                            << "Thursday";
    QTest::newRow("previous within month") << QDate(1996, 1, 3) << false << "01-02-1996"
                                           << "Tuesday";
    QTest::newRow("previous into old year") << QDate(1996, 1, 1) << false << "12-31-1995"
                                            << "Sunday";
}

void TestDayTab::dayButtons() {
    QFETCH(QDate, from);
    QFETCH(bool, next);
    QFETCH(QString, shown);
    QFETCH(QString, weekday);
    QSqlDatabase db = fixture();
    AddFixtureEmployee(db, "e1", "Adam");
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, from);

    DayTab* day = form->dayTab;
    QTest::mouseClick(next ? day->cmdNextDay : day->cmdPreviousDay, Qt::LeftButton);
    QTRY_COMPARE(DateText(form->session->day().DayDate), shown);
    QCOMPARE(day->mebDate->maskedText(), shown);
    QCOMPARE(form->reportsTab->mebPrintDate->maskedText(), shown);
    QCOMPARE(day->lblDay->text(), weekday);
    QCOMPARE(form->session->day().DayLoaded, 3);
}

void TestDayTab::dayButtonAsksAboutEdits_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes saves the old day") << true;
    QTest::newRow("No drops the edits") << false;
}

void TestDayTab::dayButtonAsksAboutEdits() {
    QFETCH(bool, yes);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    AddFixtureEmployee(db, "e2", "Bea", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 1, 10, 18);
    QVERIFY(form->cmdSave->isEnabled());

    const DialogAnswerer dialogs({yes ? "cmd1" : "cmd2"});
    QTest::mouseClick(form->dayTab->cmdNextDay, Qt::LeftButton);
    QTRY_COMPARE(form->session->day().DayDate, Tuesday.addDays(1));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).title, QString("Warning"));
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    // Saved stays, so that the other tabs reload what was written.
    QCOMPARE(form->session->day().DayEditState, int(yes ? Saved : Unchanged));
    QVERIFY(!form->session->RowChanged[1]);

    const std::optional<WeekRecord> stored = FindWeekRecord(db, "e2", TuesdaysSunday);
    QCOMPARE(stored.has_value(), yes);
    if (yes) {
        const int tuesday = 2;
        QCOMPARE(stored->shifts.in(tuesday, 1), std::optional<QTime>(QTime(10, 0)));
        QCOMPARE(stored->shifts.out(tuesday, 1), std::optional<QTime>(QTime(18, 0)));
        QVERIFY(!stored->shifts.in(tuesday, 2).has_value());
        // The new row copies the other days from the template.
        QCOMPARE(stored->shifts.in(3, 1), std::optional<QTime>(QTime(6, 0)));
    }
    QVERIFY(!FindWeekRecord(db, "e1", TuesdaysSunday));
    // The next day shows the template again.
    QCOMPARE(fullHours(form->session->day().DayMap, 1), hourRange(6, 14));
}

// The list has room for 13 names, so the scroll range is the number of employees less 13: 20
// employees give 7, and 13 give 0.
void TestDayTab::namesScroll_data() {
    QTest::addColumn<int>("employees");
    QTest::addColumn<int>("maximum");
    QTest::newRow("13 fit") << 13 << 0;
    QTest::newRow("14 scroll by one") << 14 << 1;
    QTest::newRow("20 scroll by seven") << 20 << 7;
}

void TestDayTab::namesScroll() {
    QFETCH(int, employees);
    QFETCH(int, maximum);
    QSqlDatabase db = fixture();
    // Every employee works an hour of their own, so rows are told apart.
    for (int number = 1; number <= employees; ++number) {
        const qint64 id =
            InsertTemplate(db, QString("T%1").arg(number), everyDay(number, number + 1));
        AddFixtureEmployee(db, QString("e%1").arg(number), employeeName(number), id, id);
    }
    auto form = openForm();
    enterDayTab(*form);
    DayTab* day = form->dayTab;
    QScrollBar* names = day->vscNames;
    QCOMPARE(names->maximum(), maximum);
    QCOMPARE(names->pageStep(), 5);
    QCOMPARE(day->lstNames->count(), std::min(employees, 13));
    QCOMPARE(day->grid->RowCount(), employees);

    names->setValue(maximum);
    QStringList expected;
    for (int number = maximum + 1; number <= employees; ++number)
        expected << employeeName(number);
    QCOMPARE(ItemTexts(day->lstNames), expected);
    // Grid row 'maximum' is at the top of the grid's frame, beside the first name.
    QCOMPARE(day->grid->Picture()->y(), -maximum * 13 - 2);
    QCOMPARE(fullHours(form->session->day().DayMap, maximum), QVector<int>{maximum + 1});
    // Each name is beside its row.
    QWidget* canvas = form->tabCanvas(DayTabIndex);
    GridPicture* picture = day->grid->Picture();
    for (int item = 0; item < day->lstNames->count(); ++item) {
        const QRect line = day->lstNames->visualItemRect(day->lstNames->item(item));
        const QPoint nameTop = day->lstNames->viewport()->mapTo(canvas, line.topLeft());
        const QPoint rowTop = picture->mapTo(canvas, QPoint(0, picture->pixelY(maximum + item)));
        QVERIFY2(
            qAbs(nameTop.y() - rowTop.y()) <= 1,
            qPrintable(
                QString("name %1 at %2, row at %3").arg(item).arg(nameTop.y()).arg(rowTop.y())));
        QCOMPARE(line.height(), picture->pixelY(1) - picture->pixelY(0));
    }

    // Selecting a name selects its grid row: its times fill the time boxes.
    day->lstNames->setCurrentRow(0);
    QTRY_COMPARE(day->grid->From1()->maskedText(), QTime(maximum + 1, 0).toString("hh:mm"));
}

void TestDayTab::noEmployeesLeavesTabEmpty() {
    auto form = openForm();
    QVERIFY(form->ok());
    QCOMPARE(form->session->EmployeeCount, 10);
    enterDayTab(*form);
    DayTab* day = form->dayTab;
    QCOMPARE(day->grid->Picture()->height(), 0);
    QCOMPARE(day->lstNames->count(), 0);
    QCOMPARE(day->vscNames->maximum(), 0);
    QCOMPARE(form->session->day().DayLoaded, 0);
    for (MaskedEdit* box :
         {day->grid->From1(), day->grid->To1(), day->grid->From2(), day->grid->To2()})
        QVERIFY(!box->isEnabled());
    QVERIFY(!form->cmdSave->isEnabled());
    QVERIFY(!form->cmdCancel->isEnabled());
}

void TestDayTab::saveWritesDayAndReloadsOthers() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 0, 8, 12);
    QVERIFY(form->cmdCancel->isEnabled());

    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->day().DayEditState, int(Saved));
    QVERIFY(!form->cmdSave->isEnabled());
    QVERIFY(!form->cmdCancel->isEnabled());
    const std::optional<WeekRecord> stored = FindWeekRecord(db, "e1", TuesdaysSunday);
    QVERIFY(stored);
    QCOMPARE(stored->shifts.in(2, 1), std::optional<QTime>(QTime(8, 0)));
    QCOMPARE(stored->shifts.out(2, 1), std::optional<QTime>(QTime(12, 0)));
}

void TestDayTab::typedMidnightEndIsSaved_data() {
    QTest::addColumn<QString>("to");
    QTest::newRow("24:00") << "24:00";
    QTest::newRow("00:00") << "00:00";
}

// Adam's Tuesday typed 16:00 to midnight, the end written either way.
void TestDayTab::typedMidnightEndIsSaved() {
    QFETCH(QString, to);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    AddFixtureEmployee(db, "e2", "Zoe", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    DayTab* day = form->dayTab;
    ShiftGrid* grid = day->grid;
    ClickListRow(day->lstNames, 0);
    QCOMPARE(grid->To1()->maskedText(), QString("14:00"));
    TypeInto(grid->From1(), "16:00");
    TypeInto(grid->To1(), to);
    QCOMPARE(grid->To1()->maskedText(), QString("00:00"));
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(16, 24));
    QVERIFY(form->session->RowChanged[0]);
    QVERIFY(form->cmdSave->isEnabled());

    ClickListRow(day->lstNames, 1);
    QCOMPARE(grid->From1()->maskedText(), QString("06:00"));
    ClickListRow(day->lstNames, 0);
    QCOMPARE(grid->From1()->maskedText(), QString("16:00"));
    QCOMPARE(grid->To1()->maskedText(), QString("00:00"));

    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->day().DayEditState, int(Saved));
    const std::optional<WeekRecord> stored = FindWeekRecord(db, "e1", TuesdaysSunday);
    QVERIFY(stored);
    QCOMPARE(stored->shifts.in(2, 1), std::optional<QTime>(QTime(16, 0)));
    QCOMPARE(stored->shifts.out(2, 1), std::optional<QTime>(QTime(0, 0)));
    QVERIFY(!FindWeekRecord(db, "e2", TuesdaysSunday));
}

void TestDayTab::failingSaveKeepsEdits() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 0, 8, 12);

    QSqlQuery lock(db);
    QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
    const DialogAnswerer dialogs({QString()});
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QVERIFY(lock.exec("ROLLBACK"));

    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).title, QString("Error"));
    QVERIFY(!dialogs.at(0).message.isEmpty());
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QVERIFY(form->cmdSave->isEnabled());
    QVERIFY(form->session->RowChanged[0]);
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(8, 12));
    QVERIFY(!FindWeekRecord(db, "e1", TuesdaysSunday));

    // Once the database is free the same edits save.
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->day().DayEditState, int(Saved));
    QVERIFY(FindWeekRecord(db, "e1", TuesdaysSunday));
}

void TestDayTab::failingSaveOnDayButtonStaysOnDay() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 0, 8, 12);

    QSqlQuery lock(db);
    QVERIFY(lock.exec("BEGIN IMMEDIATE"));
    const DialogAnswerer dialogs({"cmd1", QString()});
    QTest::mouseClick(form->dayTab->cmdNextDay, Qt::LeftButton);
    QTRY_COMPARE(dialogs.count(), 2);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(lock.exec("ROLLBACK"));

    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QCOMPARE(dialogs.at(1).title, QString("Error"));
    QCOMPARE(form->session->day().DayDate, Tuesday);
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("06-04-1996"));
    QCOMPARE(form->reportsTab->mebPrintDate->maskedText(), QString("06-04-1996"));
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(8, 12));
    QVERIFY(!FindWeekRecord(db, "e1", TuesdaysSunday));
}

// A message window taking the focus from the date box does not leave the box.
void TestDayTab::errorOverFocusedDateBoxAsksNothing() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 0, 8, 12);
    MaskedEdit* box = form->dayTab->mebDate;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());

    QSqlQuery lock(db);
    QVERIFY(lock.exec("BEGIN IMMEDIATE"));
    const DialogAnswerer dialogs({QString()});
    form->cmdSave->click(); // as its shortcut does, leaving the focus where it is
    QVERIFY(lock.exec("ROLLBACK"));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCoreApplication::processEvents();

    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).title, QString("Error"));
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(8, 12));
}

void TestDayTab::cancelEmptiesDay() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    for (int number = 1; number <= 20; ++number)
        AddFixtureEmployee(db, QString("e%1").arg(number), employeeName(number), early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    DayTab* day = form->dayTab;
    day->vscNames->setValue(4);
    day->grid->SetScrollValue(3);
    editRow(*form, 5, 8, 12);

    QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
    QCOMPARE(day->mebDate->maskedText(), QString("__-__-____"));
    QCOMPARE(form->session->day().DayDate, NoDate);
    QVERIFY(day->lblDay->text().isEmpty());
    QVERIFY(MapIsEmpty(form->session->day().DayMap));
    QVERIFY(!form->session->RowChanged[5]);
    QCOMPARE(form->session->day().DayLoaded, 0);
    QCOMPARE(form->session->day().DayEditState, int(Unchanged));
    QCOMPARE(day->vscNames->value(), 0);
    QCOMPARE(day->grid->ScrollValue(), 0);
    QCOMPARE(day->lstNames->item(0)->text(), employeeName(1));
    QVERIFY(!form->cmdSave->isEnabled());
    QVERIFY(!form->cmdCancel->isEnabled());

    // The day buttons need a date again.
    QTest::mouseClick(day->cmdNextDay, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(form->session->day().DayDate, NoDate);
}

void TestDayTab::shiftLimitLocksTab() {
    QSqlDatabase db = fixture();
    AddFixtureEmployee(db, "e1", "Adam");
    AddFixtureEmployee(db, "e2", "Bea");
    auto form = openForm();
    enterDayTab(*form);
    DayTab* day = form->dayTab;
    day->lstNames->setCurrentRow(1);
    editRow(*form, 1, 8, 12);

    form->session->day().DayEditState = ShiftLimitError;
    form->RefreshCurrentTab();
    QTabWidget* tabs = form->tabSchedule;
    for (QWidget* control :
         {static_cast<QWidget*>(day->mebDate), static_cast<QWidget*>(day->lstNames),
          static_cast<QWidget*>(form->cboSchedules)})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(!tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(!tabs->isTabEnabled(WeekTabIndex));
    QVERIFY(!tabs->isTabEnabled(ReportsTabIndex));
    QVERIFY(tabs->isTabEnabled(EmployeesTabIndex));
    QVERIFY(!form->cmdSave->isEnabled());
    QVERIFY(form->cmdCancel->isEnabled());
    QCOMPARE(form->session->display().SavedDayIndex, 1);

    // While locked the list loses its selection; mending the row brings it back.
    day->lstNames->setCurrentRow(-1);
    form->session->day().DayEditState = Changed;
    form->RefreshCurrentTab();
    QVERIFY(day->mebDate->isEnabled());
    QVERIFY(day->lstNames->isEnabled());
    QVERIFY(form->cboSchedules->isEnabled());
    QVERIFY(tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(tabs->isTabEnabled(WeekTabIndex));
    QVERIFY(tabs->isTabEnabled(ReportsTabIndex));
    QCOMPARE(day->lstNames->currentRow(), 1);
    QVERIFY(form->cmdSave->isEnabled());

    // Cancel lifts the lock as well.
    form->session->day().DayEditState = ShiftLimitError;
    form->RefreshCurrentTab();
    QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
    QVERIFY(tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(day->mebDate->isEnabled());
    QCOMPARE(form->session->day().DayEditState, int(Unchanged));
}

void TestDayTab::lockWhileDateBoxFocusedKeepsEdits() {
    QSqlDatabase db = fixture();
    AddFixtureEmployee(db, "e1", "Adam");
    auto form = openForm();
    enterDayTab(*form);
    DayTab* day = form->dayTab;
    day->mebDate->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(day->mebDate->hasFocus());
    editRow(*form, 0, 8, 12);

    // Disabling the focused box moves the focus away; that must not reload the day.
    form->session->day().DayEditState = ShiftLimitError;
    form->RefreshCurrentTab();
    QCoreApplication::processEvents();
    QVERIFY(!day->mebDate->hasFocus());
    QCOMPARE(form->session->day().DayEditState, int(ShiftLimitError));
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(8, 12));
    QCOMPARE(form->session->day().DayDate, QDate::currentDate());
}

void TestDayTab::filterQueryText() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    const qint64 quoted = InsertTemplate(db, "Kim's", everyDay(7, 9));
    const qint64 all = InsertTemplate(db, "All", everyDay(1, 2));
    auto form = openForm();
    PlanSession& session = *form->session;
    using Choice = std::optional<TemplateFilterChoice>;
    QCOMPARE(session.ChoiceOf(0, "All"), Choice(TemplateFilterChoice::All()));
    QCOMPARE(session.ChoiceOf(1, "Early"), Choice(TemplateFilterChoice::Template(early)));
    QCOMPARE(session.ChoiceOf(1, "early"), Choice(TemplateFilterChoice::Template(early)));
    QCOMPARE(session.ChoiceOf(2, "Kim's"), Choice(TemplateFilterChoice::Template(quoted)));
    QCOMPARE(session.ChoiceOf(3, "Gone"), Choice(TemplateFilterChoice::All()));
    // A template called "All" is still one template.
    QCOMPARE(session.ChoiceOf(3, "All"), Choice(TemplateFilterChoice::Template(all)));
}

// Templates A and B; Ann uses A in odd weeks, Bob B in even weeks, Cy B in odd and A in even
// weeks, Dee none.
void addFilterStaff(QSqlDatabase& db, qint64& a, qint64& b) {
    // The ids go back through the two references. Sorted by name the staff take rows 0 to 3 as
    // Ann, Bob, Cy and Dee, which is why tests that edit row 3 are editing Dee.
    a = InsertTemplate(db, "A", everyDay(6, 10));
    b = InsertTemplate(db, "B", everyDay(12, 20));
    AddFixtureEmployee(db, "ann", "Ann", a, 0);
    AddFixtureEmployee(db, "bob", "Bob", 0, b);
    AddFixtureEmployee(db, "cy", "Cy", b, a);
    AddFixtureEmployee(db, "dee", "Dee", 0, 0);
}

void TestDayTab::filterListsTemplateEmployees() {
    QSqlDatabase db = fixture();
    addFilterStaff(db, templateA, templateB);
    InsertTemplate(db, "Unused", everyDay(1, 2));
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    QComboBox* filter = form->cboSchedules;
    QCOMPARE(filter->count(), 4);
    QCOMPARE(filter->itemText(0), QString("All"));
    DayTab* day = form->dayTab;
    QCOMPARE(ItemTexts(day->lstNames), QStringList({"Ann", "Bob", "Cy", "Dee"}));

    filter->setCurrentIndex(filter->findText("A"));
    QCOMPARE(ItemTexts(day->lstNames), QStringList({"Ann", "Cy"}));
    QCOMPARE(form->session->filter(), TemplateFilterChoice::Template(templateA));
    QCOMPARE(day->grid->RowCount(), 2);
    // An odd week: Ann has A, Cy has B.
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(6, 10));
    QCOMPARE(fullHours(form->session->day().DayMap, 1), hourRange(12, 20));
    QCOMPARE(form->session->day().DayLoaded, 3);

    filter->setCurrentIndex(filter->findText("B"));
    QCOMPARE(ItemTexts(day->lstNames), QStringList({"Bob", "Cy"}));
    QVERIFY(fullHours(form->session->day().DayMap, 0).isEmpty());

    // A template nobody uses leaves nothing to show or edit.
    form->session->week().WeekDate = TuesdaysSunday;
    filter->setCurrentIndex(filter->findText("Unused"));
    QCOMPARE(day->lstNames->count(), 0);
    QCOMPARE(day->grid->RowCount(), 0);
    QCOMPARE(form->session->day().DayLoaded, 0);
    QCOMPARE(form->session->week().WeekLoaded, 0);

    filter->setCurrentIndex(0);
    QCOMPARE(ItemTexts(day->lstNames), QStringList({"Ann", "Bob", "Cy", "Dee"}));
    QCOMPARE(form->session->filter(), TemplateFilterChoice::All());
    QCOMPARE(form->session->week().WeekLoaded, 3);
}

void TestDayTab::filterAsksAboutDayEdits_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestDayTab::filterAsksAboutDayEdits() {
    QFETCH(bool, yes);
    QSqlDatabase db = fixture();
    addFilterStaff(db, templateA, templateB);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 3, 8, 12); // Dee, who has no template

    const DialogAnswerer dialogs({yes ? "cmd1" : "cmd2"});
    form->cboSchedules->setCurrentIndex(form->cboSchedules->findText("A"));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QCOMPARE(dialogs.at(0).title, QString("Warning"));
    QCOMPARE(form->session->day().DayEditState, int(yes ? Saved : Unchanged));
    QCOMPARE(FindWeekRecord(db, "dee", TuesdaysSunday).has_value(), yes);
    QCOMPARE(ItemTexts(form->dayTab->lstNames), QStringList({"Ann", "Cy"}));
    QVERIFY(!form->cmdSave->isEnabled());
}

void TestDayTab::filterAsksAboutWeekEdits_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestDayTab::filterAsksAboutWeekEdits() {
    QFETCH(bool, yes);
    QSqlDatabase db = fixture();
    addFilterStaff(db, templateA, templateB);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    form->session->week().WeekDate = TuesdaysSunday;
    SetCellText(form->session->week().WeekTable[0], 0, "01:00 - 02:00");
    form->session->week().WeekEditState = Changed;

    const DialogAnswerer dialogs({yes ? "cmd1" : "cmd2"});
    form->cboSchedules->setCurrentIndex(form->cboSchedules->findText("B"));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QCOMPARE(form->session->week().WeekEditState, int(yes ? Saved : Unchanged));
    // The week is reloaded for the new list: Bob, then Cy with B in this odd week.
    QCOMPARE(form->session->week().WeekLoaded, 3);
    QVERIFY(form->session->week().WeekTable[0].text(0).isEmpty());
    QCOMPARE(form->session->week().WeekTable[1].text(0), QString("12:00 - 20:00"));
}

void TestDayTab::filterKeepsEditsWhenSaveFails() {
    QSqlDatabase db = fixture();
    addFilterStaff(db, templateA, templateB);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 3, 8, 12);

    QSqlQuery lock(db);
    QVERIFY(lock.exec("BEGIN IMMEDIATE"));
    const DialogAnswerer dialogs({"cmd1", QString()});
    form->cboSchedules->setCurrentIndex(form->cboSchedules->findText("A"));
    QVERIFY(lock.exec("ROLLBACK"));

    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.at(1).title, QString("Error"));
    QCOMPARE(form->cboSchedules->currentIndex(), 0);
    QCOMPARE(form->session->filter(), TemplateFilterChoice::All());
    QCOMPARE(ItemTexts(form->dayTab->lstNames), QStringList({"Ann", "Bob", "Cy", "Dee"}));
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QVERIFY(form->session->RowChanged[3]);
    QCOMPARE(fullHours(form->session->day().DayMap, 3), hourRange(8, 12));
    QVERIFY(form->cmdSave->isEnabled());
}

// The Reports tab takes the Day date, and entering the Day tab takes a valid Reports date.
void TestDayTab::datesPassBetweenDayAndReports() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    StoreWeekRecord(db, {"e1", TuesdaysSunday, everyDay(10, 12)});
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, QDate(1996, 3, 5));
    MaskedEdit* printDate = form->reportsTab->mebPrintDate;

    // An incomplete Reports date leaves the day as it is, and the Reports tab gets the day back.
    form->tabSchedule->setCurrentIndex(ReportsTabIndex);
    printDate->setText("06-1_-1996");
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    QCoreApplication::processEvents();
    QCOMPARE(form->session->day().DayDate, QDate(1996, 3, 5));
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("03-05-1996"));
    form->tabSchedule->setCurrentIndex(ReportsTabIndex);
    QCOMPARE(printDate->maskedText(), QString("03-05-1996"));

    printDate->setText("06-04-1996");
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    QTRY_COMPARE(form->session->day().DayDate, Tuesday);
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("06-04-1996"));
    QCOMPARE(form->dayTab->lblDay->text(), QString("Tuesday"));
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(10, 12));
}

void TestDayTab::leavingTabAsksAboutEdits_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes saves") << true;
    QTest::newRow("No reloads the day") << false;
}

void TestDayTab::leavingTabAsksAboutEdits() {
    QFETCH(bool, yes);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 0, 8, 12);

    const DialogAnswerer dialogs({yes ? "cmd1" : "cmd2"});
    form->tabSchedule->setCurrentIndex(ReportsTabIndex);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).title, QString("Warning"));
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QCOMPARE(form->tabSchedule->currentIndex(), int(ReportsTabIndex));
    QCOMPARE(form->session->day().DayEditState, int(yes ? Saved : Unchanged));
    QCOMPARE(FindWeekRecord(db, "e1", TuesdaysSunday).has_value(), yes);
    // No drops the edits from memory too: the map holds the stored day again.
    QCOMPARE(fullHours(form->session->day().DayMap, 0), yes ? hourRange(8, 12) : hourRange(6, 14));
    QCOMPARE(form->session->RowChanged[0], yes);
}

void TestDayTab::enteringReloadsAfterOtherTabSaved_data() {
    QTest::addColumn<int>("savedTab");
    QTest::newRow("template saved") << int(TemplateTabIndex);
    QTest::newRow("week saved") << int(WeekTabIndex);
}

void TestDayTab::enteringReloadsAfterOtherTabSaved() {
    QFETCH(int, savedTab);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    form->tabSchedule->setCurrentIndex(EmployeesTabIndex);

    // What the other tab's save wrote.
    if (savedTab == TemplateTabIndex) {
        UpdateTemplateShifts(db, early, everyDay(9, 17));
        form->session->templates().TemplateEditState = Saved;
    } else {
        StoreWeekRecord(db, {"e1", TuesdaysSunday, everyDay(9, 17)});
        form->session->week().WeekEditState = Saved;
    }
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(9, 17));
    QCOMPARE(form->session->day().DayDate, Tuesday);
}

// A day saved and then left for another date still makes the other tabs reload.
void TestDayTab::savedStaysAcrossNewDate() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 0, 8, 12);
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->day().DayEditState, int(Saved));

    QTest::mouseClick(form->dayTab->cmdNextDay, Qt::LeftButton);
    QTRY_COMPARE(form->session->day().DayDate, Tuesday.addDays(1));
    QCOMPARE(form->session->day().DayEditState, int(Saved));
    QVERIFY(!form->cmdSave->isEnabled());
    QVERIFY(!form->cmdCancel->isEnabled());

    // New edits and a No to the question end it.
    editRow(*form, 0, 8, 12);
    const DialogAnswerer dialogs({"cmd2"});
    QTest::mouseClick(form->dayTab->cmdPreviousDay, Qt::LeftButton);
    QTRY_COMPARE(form->session->day().DayDate, Tuesday);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(form->session->day().DayEditState, int(Unchanged));
}

void TestDayTab::closingAsksAboutEdits_data() {
    QTest::addColumn<int>("state");
    // The length of this list is also the number of windows expected, so an empty list means that
    // closing has to ask nothing.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("databaseLocked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Yes saves") << int(Changed) << QStringList{"cmd1"} << false << true << true;
    QTest::newRow("No writes nothing")
        << int(Changed) << QStringList{"cmd2"} << false << true << false;
    QTest::newRow("failed save stays open")
        << int(Changed) << QStringList{"cmd1", QString()} << true << false << false;
    // A row with too many shifts cannot be saved, so there is nothing to ask: the window closes
    // and the edits are lost.
    QTest::newRow("two-shift lock asks nothing")
        << int(ShiftLimitError) << QStringList{} << false << true << false;
}

void TestDayTab::closingAsksAboutEdits() {
    QFETCH(int, state);
    QFETCH(QStringList, answers);
    QFETCH(bool, databaseLocked);
    QFETCH(bool, closed);
    QFETCH(bool, stored);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterDayTab(*form);
    showDay(*form, Tuesday);
    editRow(*form, 0, 8, 12);
    if (state != Changed) {
        form->session->day().DayEditState = EditState(state);
        form->RefreshCurrentTab();
    }

    QSqlQuery lock(db);
    if (databaseLocked)
        QVERIFY(lock.exec("BEGIN IMMEDIATE"));
    const DialogAnswerer dialogs(answers);
    QCOMPARE(form->close(), closed);
    if (databaseLocked)
        QVERIFY(lock.exec("ROLLBACK"));

    QCOMPARE(dialogs.count(), answers.size());
    if (!answers.isEmpty())
        QCOMPARE(dialogs.at(0).message, SaveQuestion);
    if (databaseLocked) {
        QCOMPARE(dialogs.at(1).title, QString("Error"));
        QCOMPARE(form->session->day().DayEditState, int(Changed));
        QCOMPARE(fullHours(form->session->day().DayMap, 0), hourRange(8, 12));
    }
    QCOMPARE(FindWeekRecord(db, "e1", TuesdaysSunday).has_value(), stored);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDayTab)
#include "tst_daytab.moc"
