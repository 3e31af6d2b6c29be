#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/datetext.h"
#include "data/records.h"
#include "data/schema.h"
#include "tabs/day/daytab.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "weekrowtext.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

const QString SaveQuestion = QStringLiteral("Do you want to save the current schedules?");
const QDate Wednesday(1996, 6, 5);
// The Sunday that starts the week of Wednesday above. This week lies far from today, so a wait for
// it cannot be met by the current week that enterWeekTab() has just shown.
const QDate JuneSunday(1996, 6, 2);

// Builds the expected label text with the default locale's short format, so the date checks do not
// depend on one country's way of writing dates.
QString shortDate(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

// The captions from left to right as cmdDay holds them. They tell which three days are in view: a
// scroll value of 3 gives Wednesday, Thursday, Friday.
QStringList captions(const WeekTab* week) {
    QStringList texts;
    for (const QPushButton* button : week->cmdDay)
        texts << button->text();
    return texts;
}

QStringList dayDates(const WeekTab* week) {
    QStringList texts;
    for (const QLabel* label : week->lblDDate)
        texts << label->text();
    return texts;
}

// A template record with one shift on days 1 to 5, Monday to Friday, and nothing on days 0 and 6
// or in shift 2. An outHour of 24 becomes 00:00 through the remainder, because QTime(24, 0) would
// be an invalid time; midnight as an end is stored as 00:00.
ShiftRecord weekdays(int inHour, int outHour) {
    ShiftRecord record;
    for (int day = 1; day <= 5; ++day) {
        record.in(day, 1) = QTime(inHour, 0);
        record.out(day, 1) = QTime(outHour % 24, 0);
    }
    return record;
}

// Dark pixels of a picture as the rectangle around them, within a part of it.
QRect DarkBounds(const QImage& image, const QRect& within) {
    // Starts as a null rectangle, which a union ignores, so the first dark pixel sets the bounds
    // alone. With no dark pixel the result stays null and equals QRect(), which is how a test
    // checks that a cell is empty. The area given must lie inside the image, as pixel() needs
    // valid coordinates.
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The week grid's frame as it shows, with the grid and the cell editor in it.
QImage GrabGridFrame(frmSchedule& form) {
    return form.findChild<QFrame*>("picWeekUnder")->grab().toImage();
}

// A cell's place in the grid's frame: from its top left line to the lines below and right of
// it, which lie outside the cell.
QRect CellInFrame(frmSchedule& form, int column, int row) {
    WeekGridPicture* grid = form.weekTab->picWeekTable;
    QWidget* frame = form.findChild<QFrame*>("picWeekUnder");
    // The two-point constructor of QRect includes both corners. So right() and bottom() are
    // exactly the lines where the next column and row begin, and left() and top() are the cell's
    // own lines. Near the edge of the view these can fall outside the frame, and the caller then
    // has to clamp them.
    return QRect(grid->mapTo(frame, QPoint(grid->pixelX(column), grid->pixelY(row))),
                 grid->mapTo(frame, QPoint(grid->pixelX(column + 1), grid->pixelY(row + 1))));
}

} // namespace

// The Week Schedule tab on the real widgets: its controls, the week shown by a date, the
// scroll bars, the week and day buttons, Cancel, and the cell editor typed into as a user does.
class WeekScheduleTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each data row as well as around each plain test, so
    // rows of one table cannot see each other's saved weeks.
    void init();
    void cleanup();

    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void startsWithMondayToWednesday();
    void dataLabelsAreReadByTheirText();
    void firstEntryShowsTheCurrentWeek();
    void typedDateShowsItsWeek();
    void cellsShowTheSameInEitherHourFormat_data();
    void cellsShowTheSameInEitherHourFormat();
    void lateDaysShowThursdayToSaturday_data();
    void lateDaysShowThursdayToSaturday();
    void nextAndPreviousWeek();
    void weekButtonsStopAtTheCalendarsEnds();
    void lastSaturdayOfTheCalendarIsNoDay();
    void invalidDateEmptiesTheViewOnly();
    void newWeekAfterASaveIsUnchanged();
    void dayDateCarriedToTheWeek();
    void verticalMaximum_data();
    void verticalMaximum();
    void scrollBarsMoveThePictures();
    void namesAndTextsArePainted();
    void dayButtonAsksThenShowsTheDay_data();
    void dayButtonAsksThenShowsTheDay();
    void cancelEmptiesTheWeek();
    void reloadWithoutAWeekStaysEmpty();
    void pressWithoutAWeekDoesNothing();

    void typedCell_data();
    void typedCell();
    void secondShiftMovesIntoEmptyFirst();
    void shiftsMerge_data();
    void shiftsMerge();
    void enterMovesAndScrolls();
    void enterAtTheLastCellWraps();
    void digitsEnableSaveEnterAloneDoesNot();
    void keypadDigitsMarkTheRowChanged();
    void keysThatChangeTheCellMarkTheRow_data();
    void keysThatChangeTheCellMarkTheRow();
    void filledCellReachedByKeyTakesTyping_data();
    void filledCellReachedByKeyTakesTyping();
    void typedCellKeptThroughSave();
    void editedCellKeepsItsBorders_data();
    void editedCellKeepsItsBorders();
    void editorTextStandsWhereTheCellShowsIt();
    void saveTakesALeftEditorAway_data();
    void saveTakesALeftEditorAway();
    void typedCellKeptThroughClosing();
    void savedWeekIsWhatTheDayTabShows();
    void savedDayReloadsTheWeekAtEveryEntry();
    void failingSaveKeepsTheEdits();
    void failedSaveBeforeAnotherWeekKeepsTheWeek_data();
    void failedSaveBeforeAnotherWeekKeepsTheWeek();
    void failedReadKeepsTheWeekShown();
    void tenThousandEmployeesScrollSmoothly();

private:
    // Most of these helpers contain QTRY or QVERIFY macros, which on failure return from the
    // helper only. The test that called it is marked failed but runs on, so later failures in the
    // same test may just follow from the first.
    std::unique_ptr<frmSchedule> openForm();
    void enterWeekTab(frmSchedule& form);
    void showWeek(frmSchedule& form, const QDate& date);
    void typeWeekDate(frmSchedule& form, const QString& digits);
    void pressCell(frmSchedule& form, int column, int row);
    void typeCell(frmSchedule& form, int column, int row, const QString& digits);
    std::unique_ptr<frmSchedule> openStaffWeek(int employees);
    QSqlDatabase fixture();

    // Owns the folder that holds the database at path. It has to outlive the form and the
    // connection that use the file, so it is released last, in cleanup().
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QString fixtureName;
    // Raised once per init(), which gives the connection names weekschedule-fixture-1, -2 and so
    // on. Qt keeps connections in one list for the whole process, so a name used twice would
    // replace an earlier connection.
    int fixtureNumber = 0;
};

void WeekScheduleTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = CreateFixtureDatabase(*dir);
    fixtureName = QString("weekschedule-fixture-%1").arg(++fixtureNumber);
}

void WeekScheduleTest::cleanup() {
    // A test that never called fixture() may have no connection of this name, hence the check. The
    // connection is closed through a temporary handle because removeDatabase() warns and leaves
    // queries unusable while a handle is still alive; the handles local to a test are gone by now.
    if (QSqlDatabase::contains(fixtureName)) {
        QSqlDatabase::database(fixtureName).close();
        QSqlDatabase::removeDatabase(fixtureName);
    }
    // Deletes the folder with the database in it. This comes after the connection is closed, since
    // some platforms refuse to delete a file that is still open.
    dir.reset();
}

QSqlDatabase WeekScheduleTest::fixture() {
    return FixtureConnection(path, fixtureName);
}

std::unique_ptr<frmSchedule> WeekScheduleTest::openForm() {
    // A function that returns a value cannot use QVERIFY, whose failure path is a plain return.
    // Problems are therefore only logged here and the form is returned all the same; the test then
    // fails at its own checks, with the warning above them in the log.
    auto form = std::make_unique<frmSchedule>(path);
    if (!form->ok())
        qWarning("form did not open: %s", qPrintable(form->error()));
    if (!ShowActive(form.get()))
        qWarning("form not active");
    return form;
}

void WeekScheduleTest::enterWeekTab(frmSchedule& form) {
    form.tabSchedule->setCurrentIndex(WeekTabIndex);
    QTRY_COMPARE(form.session->week().WeekDate, WeekStartDate(QDate::currentDate()));
}

// Types digits into the week date box as a user does, then leaves it with Tab.
void WeekScheduleTest::typeWeekDate(frmSchedule& form, const QString& digits) {
    MaskedEdit* box = form.weekTab->mebWeekDate;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // Selecting and deleting empties the places of the mask, and the cursor is then put at the
    // start so that the eight digits fill month, day and year in order. The mask brings its own
    // dashes: 06051996 reads 06-05-1996. Leaving the box with Tab is what commits the date, so the
    // wait at the end is for the focus to be gone, not for the week to be loaded.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->setCursorPosition(0);
    QTest::keyClicks(box, digits);
    QTest::keyClick(box, Qt::Key_Tab);
    QTRY_VERIFY(!box->hasFocus());
}

void WeekScheduleTest::showWeek(frmSchedule& form, const QDate& date) {
    typeWeekDate(form, date.toString("MMddyyyy"));
    QTRY_COMPARE(form.session->week().WeekDate, WeekStartDate(date));
}

void WeekScheduleTest::pressCell(frmSchedule& form, int column, int row) {
    WeekGridPicture* grid = form.weekTab->picWeekTable;
    // The events go straight to the grid widget at the cell's centre, so the press is addressed by
    // column and row and not by a place on the screen. After the editor has the focus,
    // processEvents() lets work queued by the press finish, so that digits typed next meet a
    // settled editor. filledCellReachedByKeyTakesTyping() avoids this helper in its pressed row
    // for that very reason.
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(column, row));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(column, row));
    QTRY_VERIFY(form.weekTab->mebPicHour->hasFocus());
    QCoreApplication::processEvents();
}

// A press on the cell, the digits typed, and Enter.
void WeekScheduleTest::typeCell(frmSchedule& form, int column, int row, const QString& digits) {
    // On a filled cell the text is selected after the press, so the digits replace it. Enter then
    // writes the cell to WeekTable and moves the editor to the next cell, which means the editor
    // is still open when this returns. Empty digits just pass through the cell and leave its text
    // alone.
    pressCell(form, column, row);
    QTest::keyClicks(form.weekTab->mebPicHour, digits);
    QTest::keyClick(form.weekTab->mebPicHour, Qt::Key_Return);
}

void WeekScheduleTest::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    // A null string marks a control without a caption to compare; isNull() in the test tells it
    // from an empty caption, which is compared.
    const QString none;
    auto row = [](const char* name, QRect twips, const QString& caption) {
        QTest::newRow(name) << QString(name) << twips << caption;
    };
    // Left, top, width and height in twips, 15 to a pixel. Label8 at 540, 405 with 1065 by 285
    // must come out as 36, 27 with 71 by 19 pixels.
    row("Label8", {540, 405, 1065, 285}, "Week of:");
    row("cmdPreviousWeek", {1935, 405, 420, 285}, "<<");
    row("mebWeekDate", {2475, 405, 1065, 285}, none);
    row("cmdNextWeek", {3600, 405, 390, 315}, ">>");
    row("lblDDate(0)", {1965, 780, 2055, 315}, "");
    row("lblDDate(1)", {4005, 780, 2055, 315}, "");
    row("lblDDate(2)", {6045, 780, 2055, 315}, "");
    row("cmdDay(0)", {1965, 1140, 2055, 315}, "Monday");
    row("cmdDay(1)", {4005, 1140, 2055, 315}, "Tuesday");
    row("cmdDay(2)", {6045, 1140, 2055, 315}, "Wednesday");
    row("Label6", {75, 1140, 1560, 315}, "Name");
    row("picWSContainer", {75, 1470, 1560, 2520}, none);
    row("vscWeekNames", {1620, 1500, 255, 2505}, none);
    row("picWeekUnder", {1905, 1470, 6225, 2520}, none);
    row("hscWeekHours", {1935, 4050, 6135, 255}, none);
}

void WeekScheduleTest::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    auto form = openForm();
    QWidget* canvas = form->tabCanvas(WeekTabIndex);
    QWidget* control = canvas->findChild<QWidget*>(name);
    QVERIFY(control);
    // Geometry is relative to the parent, so the numbers only mean something if the control sits
    // directly on the tab's canvas and not inside another container.
    QCOMPARE(control->parentWidget(), canvas);
    QCOMPARE(control->geometry(),
             QRect(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0), qRound(twips.width() / 15.0),
                   qRound(twips.height() / 15.0)));
    if (caption.isNull())
        return;
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), caption);
    else
        QCOMPARE(qobject_cast<QPushButton*>(control)->text(), caption);
}

// Before its first entry the tab shows Monday to Wednesday, and the day scroll bar says so.
void WeekScheduleTest::startsWithMondayToWednesday() {
    auto form = openForm();
    WeekTab* week = form->weekTab;
    QCOMPARE(week->hscWeekHours->value(), 1);
    QCOMPARE(captions(week), QStringList({"Monday", "Tuesday", "Wednesday"}));
    // This is a starting place of its own, not the one the scroll bar gives: by the formula of the
    // other tests a value of 1 would put the grid at -2070 - 50 = -2120 twips. The first move of
    // the bar or the first week shown places the grid by that formula.
    QCOMPARE(week->picWeekTable->pos(), QPoint(Px(-810), Px(-30)));
    QCOMPARE(week->picWSNames->pos(), QPoint(Px(-60), Px(-60)));
    QVERIFY(week->mebPicHour->isHidden());
    QCOMPARE(week->mebPicHour->size(), QSize(Px(1050), Px(315)));
    // The editor is parked at negative coordinates while hidden, so it lies over no cell before
    // the first press.
    QVERIFY(week->mebPicHour->x() < 0 && week->mebPicHour->y() < 0);
}

void WeekScheduleTest::dataLabelsAreReadByTheirText() {
    {
        // The block ends this handle before the form opens. The connection itself stays registered
        // under fixtureName until cleanup().
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, Wednesday);
    for (QLabel* label : form->weekTab->lblDDate) {
        QVERIFY(label->accessibleName().isEmpty());
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        QVERIFY(reader);
        // With no accessible name set, a screen reader gets the label's own text. A fixed name on
        // these labels would hide the date from it, which is why the name has to stay empty.
        QCOMPARE(reader->text(QAccessible::Name), label->text());
        QVERIFY(!label->text().isEmpty());
    }
    QVERIFY(form->dayTab->lblDay->accessibleName().isEmpty());
    QCOMPARE(form->weekTab->cmdPreviousWeek->accessibleName(), QString("Previous week"));
    QCOMPARE(form->weekTab->cmdNextWeek->accessibleName(), QString("Next week"));
    // The name follows the caption as the view scrolls: the week was opened for a Wednesday, so
    // the first button is Wednesday.
    QCOMPARE(form->weekTab->cmdDay[0]->accessibleName(), QString("Wednesday"));
    // Every other control of the tab has a name of its own, none shared with another.
    QStringList names;
    for (QWidget* control : form->tabCanvas(WeekTabIndex)->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control) && control->accessibleName().isEmpty())
            continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        // Widgets whose object name ends in Inside need a name too, but may share it, so they stay
        // out of the comparison below. There the set drops duplicates, and a smaller set than list
        // means two controls are called the same.
        if (!control->objectName().endsWith("Inside"))
            names << control->accessibleName();
    }
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

void WeekScheduleTest::firstEntryShowsTheCurrentWeek() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    const DialogAnswerer none;
    enterWeekTab(*form);
    const QDate sunday = WeekStartDate(QDate::currentDate());
    QCOMPARE(form->weekTab->mebWeekDate->maskedText(), DateText(sunday));
    QCOMPARE(form->session->week().WeekLoaded, 3);
    QCOMPARE(form->session->week().WeekEditState, int(Unchanged));
    QVERIFY(form->weekTab->picWeekTable->drawn());
    QVERIFY(!form->cmdSave->isEnabled() && !form->cmdCancel->isEnabled());
    QVERIFY(form->cboSchedules->isVisible() && !form->chkHours->isVisible());
}

void WeekScheduleTest::typedDateShowsItsWeek() {
    {
        QSqlDatabase db = fixture();
        const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
        AddFixtureEmployee(db, "e1", "Adam", early, early);
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, Wednesday);
    WeekTab* week = form->weekTab;
    QCOMPARE(week->mebWeekDate->maskedText(), QString("06-02-1996"));
    QCOMPARE(form->session->week().WeekDate, JuneSunday);
    QCOMPARE(week->hscWeekHours->value(), 3);
    QCOMPARE(captions(week), QStringList({"Wednesday", "Thursday", "Friday"}));
    QCOMPARE(dayDates(week),
             QStringList({shortDate(QDate(1996, 6, 5)), shortDate(QDate(1996, 6, 6)),
                          shortDate(QDate(1996, 6, 7))}));
    // The grid shows columns 6 to 11 (Wednesday to Friday) from its first row.
    QCOMPARE(week->picWeekTable->pos(), QPoint(Px(-2070 * 3 - 50), Px(-30)));
    QCOMPARE(form->session->week().WeekTable[0].text(6), QString("06:00 - 14:00"));
}

void WeekScheduleTest::cellsShowTheSameInEitherHourFormat_data() {
    QTest::addColumn<bool>("twentyFour");
    QTest::newRow("24 hour standard") << true;
    QTest::newRow("12 hour clock") << false;
}

// The grid and its editor write every time in 24 hours, whichever format the Day tab shows;
// a midnight end loaded reads 24:00, one typed 00:00.
void WeekScheduleTest::cellsShowTheSameInEitherHourFormat() {
    QFETCH(bool, twentyFour);
    {
        QSqlDatabase db = fixture();
        ShiftRecord late = weekdays(6, 14);
        late.in(2, 2) = QTime(18, 0);
        late.out(2, 2) = QTime(0, 0);
        const qint64 id = InsertTemplate(db, "Late", late);
        AddFixtureEmployee(db, "e1", "Adam", id, id);
    }
    auto form = openForm();
    const DialogAnswerer none;
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    QTRY_VERIFY(form->chkHours->isVisible());
    if (!twentyFour)
        QTest::mouseClick(form->chkHours, Qt::LeftButton);
    QCOMPARE(form->session->display().HourFormat, twentyFour ? 24 : 12);
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString("06:00 - 14:00"));
    QCOMPARE(form->session->week().WeekTable[0].text(5), QString("18:00 - 24:00"));
    pressCell(*form, 5, 0);
    QCOMPARE(form->weekTab->mebPicHour->maskedText(), QString("18:00 - 24:00"));
    typeCell(*form, 0, 0, "13302400");
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString("13:30 - 00:00"));
    pressCell(*form, 0, 0);
    QCOMPARE(form->weekTab->mebPicHour->maskedText(), QString("13:30 - 00:00"));
    QVERIFY(none.allAnswered());
}

void WeekScheduleTest::lateDaysShowThursdayToSaturday_data() {
    QTest::addColumn<QDate>("date");
    QTest::newRow("Friday") << QDate(1996, 6, 7);
    QTest::newRow("Saturday") << QDate(1996, 6, 8);
}

void WeekScheduleTest::lateDaysShowThursdayToSaturday() {
    QFETCH(QDate, date);
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, date);
    // Three days are in view, so 4 is the last useful value: it shows days 4, 5 and 6. Friday is
    // day 5 and Saturday day 6, and both stop at 4 instead of leaving blank days at the right.
    QCOMPARE(form->weekTab->hscWeekHours->value(), 4);
    QCOMPARE(captions(form->weekTab), QStringList({"Thursday", "Friday", "Saturday"}));
    QCOMPARE(dayDates(form->weekTab).last(), shortDate(QDate(1996, 6, 8)));
}

void WeekScheduleTest::nextAndPreviousWeek() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    QTest::mouseClick(week->cmdNextWeek, Qt::LeftButton);
    QTRY_COMPARE(form->session->week().WeekDate, QDate(1996, 6, 9));
    QCOMPARE(week->mebWeekDate->maskedText(), QString("06-09-1996"));
    QCOMPARE(captions(week), QStringList({"Sunday", "Monday", "Tuesday"}));
    QCOMPARE(week->lblDDate[0]->text(), shortDate(QDate(1996, 6, 9)));
    QTest::mouseClick(week->cmdPreviousWeek, Qt::LeftButton);
    QTRY_COMPARE(form->session->week().WeekDate, JuneSunday);
}

void WeekScheduleTest::weekButtonsStopAtTheCalendarsEnds() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    const DialogAnswerer none;
    showWeek(*form, QDate(9999, 12, 30));
    const QDate last = form->session->week().WeekDate;
    QTest::mouseClick(form->weekTab->cmdNextWeek, Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(form->session->week().WeekDate, last);
    QCOMPARE(form->weekTab->mebWeekDate->maskedText(), DateText(last));

    // The first Sunday of the calendar is 7 January 0001: no week begins before it.
    showWeek(*form, QDate(1, 1, 10));
    const QDate first = form->session->week().WeekDate;
    QCOMPARE(first, QDate(1, 1, 7));
    QTest::mouseClick(form->weekTab->cmdPreviousWeek, Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(form->session->week().WeekDate, first);
}

// 12-31-9999 is a Friday: the Saturday of the calendar's last week has no date to show or open.
void WeekScheduleTest::lastSaturdayOfTheCalendarIsNoDay() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, QDate(9999, 12, 31));
    WeekTab* week = form->weekTab;
    QCOMPARE(week->hscWeekHours->value(), 4);
    QCOMPARE(dayDates(week), QStringList({shortDate(QDate(9999, 12, 30)),
                                          shortDate(QDate(9999, 12, 31)), QString()}));
    const DialogAnswerer none;
    QTest::mouseClick(week->cmdDay[2], Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(form->CurrentTab(), int(WeekTabIndex));
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("__-__-____"));
    // The Friday before it is the calendar's last day, and opens.
    QTest::mouseClick(week->cmdDay[1], Qt::LeftButton);
    QCOMPARE(form->CurrentTab(), int(DayTabIndex));
    QTRY_COMPARE(form->session->day().DayDate, QDate(9999, 12, 31));
}

// Step 3 of the week date commit: no week, an empty box, no dates and no grid; the scroll bars
// and the day buttons stay as they were (ClearWeek belongs to Cancel and the first entry).
void WeekScheduleTest::invalidDateEmptiesTheViewOnly() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 20); });
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, Wednesday);
    WeekTab* week = form->weekTab;
    week->vscWeekNames->setValue(5);
    pressCell(*form, 6, 5);
    const DialogAnswerer none;
    typeWeekDate(*form, "02301996");
    QTRY_COMPARE(form->session->week().WeekDate, NoDate);
    QCOMPARE(form->session->week().WeekLoaded, 0);
    QCOMPARE(week->mebWeekDate->maskedText(), QString("__-__-____"));
    QCOMPARE(dayDates(week), QStringList({"", "", ""}));
    QVERIFY(!week->picWeekTable->drawn());
    QVERIFY(week->mebPicHour->isHidden());
    QCOMPARE(week->hscWeekHours->value(), 3);
    QCOMPARE(captions(week), QStringList({"Wednesday", "Thursday", "Friday"}));
    QCOMPARE(week->vscWeekNames->value(), 5);
    QVERIFY(!form->cmdSave->isEnabled() && !form->cmdCancel->isEnabled());
    // Nothing of the week can be edited now.
    WeekGridPicture* grid = week->picWeekTable;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCentre(6, 5));
    QVERIFY(week->mebPicHour->isHidden());
}

// Step 7 of the week date commit: a new week is Unchanged, also after Yes saved the last one;
// the Day tab still shows what that save wrote.
void WeekScheduleTest::newWeekAfterASaveIsUnchanged() {
    {
        QSqlDatabase db = fixture();
        const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
        AddFixtureEmployee(db, "e1", "Adam", early, early);
    }
    auto form = openForm();
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    form->dayTab->CommitDate("06-04-1996");
    QTRY_COMPARE(form->session->day().DayDate, QDate(1996, 6, 4));
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 0), QString("06:00-14:00"));
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    QTRY_COMPARE(form->session->week().WeekDate, JuneSunday);
    typeCell(*form, 4, 0, "07001500"); // Tuesday

    DialogAnswerer dialogs({"cmd1"});
    QTest::mouseClick(form->weekTab->cmdNextWeek, Qt::LeftButton);
    QTRY_COMPARE(form->session->week().WeekDate, QDate(1996, 6, 9));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QCOMPARE(form->session->week().WeekEditState, int(Unchanged));
    QVERIFY(!form->cmdSave->isEnabled() && !form->cmdCancel->isEnabled());
    QSqlDatabase db = fixture();
    QVERIFY(FindWeekRecord(db, "e1", JuneSunday));

    form->tabSchedule->setCurrentIndex(DayTabIndex);
    QCOMPARE(form->session->day().DayDate, QDate(1996, 6, 4));
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 0), QString("07:00-15:00"));
    QVERIFY(dialogs.allAnswered());
}

// Entering the Week tab takes the Day date when its week is not the one shown, with
// that day first in view; when it is, nothing new is loaded.
void WeekScheduleTest::dayDateCarriedToTheWeek() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    const DialogAnswerer none;
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    form->dayTab->CommitDate("06-04-1996");
    QTRY_COMPARE(form->session->day().DayDate, QDate(1996, 6, 4));
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    WeekTab* week = form->weekTab;
    QTRY_COMPARE(form->session->week().WeekDate, JuneSunday);
    QCOMPARE(week->mebWeekDate->maskedText(), QString("06-02-1996"));
    QCOMPARE(week->hscWeekHours->value(), 2);
    QCOMPARE(captions(week), QStringList({"Tuesday", "Wednesday", "Thursday"}));

    // The same week again: what the table holds stays, and so does the view.
    week->hscWeekHours->setValue(0);
    SetCellText(form->session->week().WeekTable[0], 0, "01:00 - 02:00");
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    QTest::qWait(20);
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString("01:00 - 02:00"));
    QCOMPARE(week->hscWeekHours->value(), 0);

    // Another week's day: that week, from the day's weekday.
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    form->dayTab->CommitDate("06-13-1996"); // a Thursday
    QTRY_COMPARE(form->session->day().DayDate, QDate(1996, 6, 13));
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    QTRY_COMPARE(form->session->week().WeekDate, QDate(1996, 6, 9));
    QCOMPARE(week->hscWeekHours->value(), 4);
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString());
}

void WeekScheduleTest::verticalMaximum_data() {
    QTest::addColumn<int>("employees");
    QTest::addColumn<int>("maximum");
    // The maximum is the number of employees less the 8 rows in view, and not below 0: 20 give 12,
    // and 5 fit without scrolling.
    QTest::newRow("5") << 5 << 0;
    QTest::newRow("20") << 20 << 12;
}

void WeekScheduleTest::verticalMaximum() {
    QFETCH(int, employees);
    QFETCH(int, maximum);
    ArrangeFixture(path, [&](QSqlDatabase& db) { AddNumberedEmployees(db, employees); });
    auto form = openForm();
    enterWeekTab(*form);
    QCOMPARE(form->weekTab->vscWeekNames->maximum(), maximum);
    QCOMPARE(form->weekTab->picWeekTable->height(), employees * Px(315));
    QCOMPARE(form->weekTab->picWSNames->height(), employees * Px(315));
}

void WeekScheduleTest::scrollBarsMoveThePictures() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 20); });
    auto form = openForm();
    enterWeekTab(*form);
    WeekTab* week = form->weekTab;
    // A drag moves both views live: the slider's moves change the value as they come.
    week->vscWeekNames->setSliderDown(true);
    // With the slider held down, its position becomes the value only if tracking is on; without it
    // the value would change on release and the pictures would still be in their old places. Five
    // rows of 315 twips and the offset of 30 make -1605 for both pictures, which have to stay
    // level so that each name stands beside its own row.
    week->vscWeekNames->setSliderPosition(5);
    QCOMPARE(week->picWeekTable->y(), Px(-315 * 5 - 30));
    QCOMPARE(week->picWSNames->y(), Px(-315 * 5 - 30));
    week->vscWeekNames->setSliderDown(false);
    week->hscWeekHours->setSliderDown(true);
    week->hscWeekHours->setSliderPosition(2);
    QCOMPARE(week->picWeekTable->x(), Px(-2070 * 2 - 50));
    QCOMPARE(captions(week), QStringList({"Tuesday", "Wednesday", "Thursday"}));
    week->hscWeekHours->setSliderDown(false);
}

void WeekScheduleTest::namesAndTextsArePainted() {
    {
        QSqlDatabase db = fixture();
        const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
        AddFixtureEmployee(db, "e1", "Adam", early, early);
        AddFixtureEmployee(db, "e2", "Beth");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    QCOMPARE(week->picWSNames->nameAt(0), QString("Adam"));
    QCOMPARE(week->picWSNames->nameAt(1), QString("Beth"));
    QCOMPARE(week->picWSNames->nameAt(2), QString());
    // Grabbing the grid widget itself draws it whole, including columns that the frame would cut
    // off, so cellRect() coordinates can be used in the image directly.
    const QImage grid = week->picWeekTable->grab().toImage();
    const QRect monday = week->picWeekTable->cellRect(2, 0);
    const QRect emptyCell = week->picWeekTable->cellRect(2, 1);
    // Lines above and left of every cell; the text inside its cell, none in an empty one.
    QCOMPARE(QColor(grid.pixel(monday.center().x(), monday.top())), QColor(Qt::black));
    QCOMPARE(QColor(grid.pixel(monday.left(), monday.center().y())), QColor(Qt::black));
    // Counts dark pixels inside the cell, leaving out its border lines. More than 20 in Adam's
    // Monday means text was drawn; Beth has no template, so her cell must count exactly 0.
    auto darkPixels = [&](const QRect& cell) {
        int dark = 0;
        for (int y = cell.top() + 2; y < cell.bottom(); ++y)
            for (int x = cell.left() + 2; x < cell.right(); ++x)
                dark += qGray(grid.pixel(x, y)) < 128;
        return dark;
    };
    QVERIFY(darkPixels(monday) > 20);
    QCOMPARE(darkPixels(emptyCell), 0);
    // The text fits in its cell: nothing spills over the right edge into column 3.
    int spill = 0;
    for (int y = monday.top() + 2; y < monday.bottom(); ++y)
        spill += qGray(grid.pixel(monday.right() + 2, y)) < 128;
    QCOMPARE(spill, 0);
}

void WeekScheduleTest::dayButtonAsksThenShowsTheDay_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Yes") << "cmd1" << true;
    QTest::newRow("No") << "cmd2" << false;
}

void WeekScheduleTest::dayButtonAsksThenShowsTheDay() {
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, Wednesday);
    typeCell(*form, 6, 0, "08001200");
    QCOMPARE(form->session->week().WeekEditState, int(Changed));

    DialogAnswerer dialogs({answer});
    QTest::mouseClick(form->weekTab->cmdDay[1], Qt::LeftButton); // Thursday 6 June
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QCOMPARE(form->CurrentTab(), int(DayTabIndex));
    QTRY_COMPARE(form->session->day().DayDate, QDate(1996, 6, 6));
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("06-06-1996"));
    QCOMPARE(form->dayTab->lblDay->text(), QString("Thursday"));
    QSqlDatabase db = fixture();
    QCOMPARE(FindWeekRecord(db, "e1", JuneSunday).has_value(), stored);
    QVERIFY(dialogs.allAnswered());
}

void WeekScheduleTest::cancelEmptiesTheWeek() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, Wednesday);
    typeCell(*form, 6, 0, "08001200");
    QVERIFY(form->cmdCancel->isEnabled());
    QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
    WeekTab* week = form->weekTab;
    QCOMPARE(week->mebWeekDate->maskedText(), QString("__-__-____"));
    QCOMPARE(dayDates(week), QStringList({"", "", ""}));
    QVERIFY(!week->picWeekTable->drawn());
    QCOMPARE(form->session->week().WeekTable[0].text(6), QString());
    QCOMPARE(captions(week), QStringList({"Monday", "Tuesday", "Wednesday"}));
    QCOMPARE(form->session->week().WeekLoaded, 0);
    QCOMPARE(form->session->week().WeekDate, NoDate);
    QVERIFY(!week->mebPicHour->isVisible());
    QVERIFY(!form->cmdSave->isEnabled() && !form->cmdCancel->isEnabled());
}

void WeekScheduleTest::reloadWithoutAWeekStaysEmpty() {
    {
        QSqlDatabase db = fixture();
        const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
        AddFixtureEmployee(db, "e1", "Adam", early, early);
    }
    auto form = openForm();
    enterWeekTab(*form);
    QTest::mouseClick(form->cmdCancel, Qt::LeftButton); // disabled: nothing happens
    form->weekTab->Cancel();
    form->weekTab->ReloadWeek();
    QCOMPARE(form->session->week().WeekLoaded, 0);
    QCOMPARE(form->session->week().WeekDate, NoDate);
    QCOMPARE(dayDates(form->weekTab), QStringList({"", "", ""}));
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString());
    QVERIFY(!form->weekTab->picWeekTable->drawn());
}

void WeekScheduleTest::pressWithoutAWeekDoesNothing() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    form->weekTab->Cancel();
    // Refreshing the tab after Cancel must not bring a week back. The press that follows finds no
    // loaded week, so the editor stays hidden and EditorColumn() keeps -1, its value for no cell.
    form->RefreshCurrentTab();
    WeekGridPicture* grid = form->weekTab->picWeekTable;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCentre(2, 0));
    QVERIFY(!form->weekTab->mebPicHour->isVisible());
    QCOMPARE(form->weekTab->EditorColumn(), -1);
}

void WeekScheduleTest::typedCell_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("stored");
    // Times are rounded after they are checked: 09:05 becomes 09:00 and 17:03 becomes 17:00. A
    // typed end of 24:00 is kept in the table as 00:00.
    QTest::newRow("rounded") << "09051703"
                             << "09:00 - 17:00";
    QTest::newRow("24:00 end") << "08002400"
                               << "08:00 - 00:00";
    QTest::newRow("whole day") << "00000000"
                               << "00:00 - 00:00";
    // 23:56 rounds up to midnight. As an end this closes the day and the shift is kept, while a
    // start that rounds up to midnight, as 23:55 below, would begin on the next day and empties
    // the cell.
    QTest::newRow("end rounds to midnight") << "22002356"
                                            << "22:00 - 00:00";
    QTest::newRow("end before start") << "17000900"
                                      << "";
    // The order of start and end is judged on the typed times, and 09:05 is before 09:07. Both
    // then round to 09:00, so the shift is kept with equal ends; checked after rounding it could
    // not be told from a wrong entry.
    QTest::newRow("valid before rounding") << "09050907"
                                           << "09:00 - 09:00";
    QTest::newRow("start rounds into the next day") << "23550000"
                                                    << "";
    QTest::newRow("incomplete") << "0900"
                                << "";
}

void WeekScheduleTest::typedCell() {
    QFETCH(QString, digits);
    QFETCH(QString, stored);
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    const DialogAnswerer none; // no message in any case
    typeCell(*form, 2, 0, digits);
    QCOMPARE(form->session->week().WeekTable[0].text(2), stored);
    QCOMPARE(form->weekTab->EditorColumn(), 3);
    QVERIFY(form->session->RowChanged[0]);
}

void WeekScheduleTest::secondShiftMovesIntoEmptyFirst() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    typeCell(*form, 3, 0, "09001700");
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString("09:00 - 17:00"));
    QCOMPARE(form->session->week().WeekTable[0].text(3), QString());
}

void WeekScheduleTest::shiftsMerge_data() {
    QTest::addColumn<QString>("shift1");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("earlier shift 2 swaps") << "13:00 - 17:00"
                                           << "08001200"
                                           << "08:00 - 12:00"
                                           << "13:00 - 17:00";
    // The end of one shift equals the start of the other, 12:00, and that is enough to join them
    // into 08:00 - 16:00; no overlap is needed.
    QTest::newRow("touching merges") << "08:00 - 12:00"
                                     << "12001600"
                                     << "08:00 - 16:00"
                                     << "";
    QTest::newRow("contained goes") << "08:00 - 12:00"
                                    << "09001000"
                                    << "08:00 - 12:00"
                                    << "";
    // A midnight end has to count as later than 22:00. Read as the hour 0 it would come before
    // both times, and 20:00 - 22:00 would not be found inside 18:00 - 24:00.
    QTest::newRow("after a midnight end") << "18:00 - 24:00"
                                          << "20002200"
                                          << "18:00 - 24:00"
                                          << "";
    // The joined end comes from the typed cell and is written 00:00, while the row above keeps the
    // 24:00 it started with. Both spellings occur in the table and mean the same end, so code that
    // reads WeekTable has to accept either.
    QTest::newRow("up to midnight") << "08:00 - 12:00"
                                    << "12002400"
                                    << "08:00 - 00:00"
                                    << "";
}

void WeekScheduleTest::shiftsMerge() {
    QFETCH(QString, shift1);
    QFETCH(QString, digits);
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    SetCellText(form->session->week().WeekTable[0], 2, shift1);
    typeCell(*form, 3, 0, digits);
    QTEST(form->session->week().WeekTable[0].text(2), "first");
    QTEST(form->session->week().WeekTable[0].text(3), "second");
}

void WeekScheduleTest::enterMovesAndScrolls() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    QCOMPARE(week->hscWeekHours->value(), 0);
    pressCell(*form, 4, 0);
    QTest::keyClick(week->mebPicHour, Qt::Key_Tab);
    QCOMPARE(week->EditorColumn(), 5);
    QCOMPARE(week->hscWeekHours->value(), 0);
    // Column 5 is the last in view: the next one scrolls the view a day right.
    QTest::keyClick(week->mebPicHour, Qt::Key_Return);
    QCOMPARE(week->EditorColumn(), 6);
    QCOMPARE(week->hscWeekHours->value(), 1);
    QVERIFY(week->mebPicHour->isVisible());
    QVERIFY(week->mebPicHour->hasFocus());
}

void WeekScheduleTest::enterAtTheLastCellWraps() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 20); });
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    // Scrolled to the far corner: rows 12 to 19 and columns 8 to 13 are in view, so cell 13, 19 is
    // the last one on screen and in the table.
    week->vscWeekNames->setValue(12);
    week->hscWeekHours->setValue(4);
    pressCell(*form, 13, 19);
    QTest::keyClick(week->mebPicHour, Qt::Key_Return);
    QCOMPARE(week->EditorColumn(), 0);
    QCOMPARE(week->EditorRow(), 0);
    QCOMPARE(week->hscWeekHours->value(), 0);
    QCOMPARE(week->vscWeekNames->value(), 0);
    QCOMPARE(week->picWeekTable->pos(), QPoint(Px(-50), Px(-30)));
    QCOMPARE(week->picWSNames->y(), Px(-30));

    // Column 13 of a row above the last goes to column 0 of the next row; the last row in
    // view scrolls the names one row down.
    pressCell(*form, 13, 6);
    QTest::keyClick(week->mebPicHour, Qt::Key_Return);
    QCOMPARE(QList<int>({week->EditorColumn(), week->EditorRow()}), QList<int>({0, 7}));
    // Rows 0 to 7 were in view. Row 7 was already shown, yet the names move on as soon as the
    // editor reaches it.
    QCOMPARE(week->vscWeekNames->value(), 1);
}

void WeekScheduleTest::digitsEnableSaveEnterAloneDoesNot() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
        AddFixtureEmployee(db, "e2", "Beth");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    pressCell(*form, 0, 1);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(week->mebPicHour, Qt::Key_Return);
    QCOMPARE(form->session->week().WeekEditState, int(Unchanged));
    QVERIFY(!form->cmdSave->isEnabled());
    QTest::keyClick(week->mebPicHour, Qt::Key_0);
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QVERIFY(form->cmdSave->isEnabled() && form->cmdCancel->isEnabled());
    QVERIFY(form->session->RowChanged[1]);
    QVERIFY(!form->session->RowChanged[0]);
}

// What the numeric keypad types is an edit like any other, so it is saved.
void WeekScheduleTest::keypadDigitsMarkTheRowChanged() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
        AddFixtureEmployee(db, "e2", "Beth");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    pressCell(*form, 0, 1);
    QTest::keyClick(week->mebPicHour, Qt::Key_1, Qt::KeypadModifier);
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QVERIFY(form->session->RowChanged[1]);
    QVERIFY(!form->session->RowChanged[0]);
    QVERIFY(form->cmdSave->isEnabled());
}

void WeekScheduleTest::keysThatChangeTheCellMarkTheRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("byQuestion"); // saved by Yes to the question of ">>", else by Save
    QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::NoModifier) << true << true;
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << true << false;
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << true;
    QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << true << false;
    QTest::newRow("arrow") << int(Qt::Key_Right) << int(Qt::NoModifier) << false << true;
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::NoModifier) << false << true;
}

// Whatever key changes the cell's text is an edit: the row is saved with it, by Save or by the
// question before the week is left; a key that changes nothing marks nothing.
void WeekScheduleTest::keysThatChangeTheCellMarkTheRow() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, changes);
    QFETCH(bool, byQuestion);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    AddFixtureEmployee(db, "e2", "Beth", early, early);
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    pressCell(*form, 2, 1); // Beth's Monday, shift 1
    QTRY_COMPARE(week->mebPicHour->selectedText(), QString("06:00 - 14:00"));
    QTest::keyClick(week->mebPicHour, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(week->mebPicHour->maskedText() != "06:00 - 14:00", changes);
    QCOMPARE(form->session->week().WeekEditState, int(changes ? Changed : Unchanged));
    QCOMPARE(form->session->RowChanged[1], changes);
    QVERIFY(!form->session->RowChanged[0]);
    QCOMPARE(form->cmdSave->isEnabled(), changes);
    QTest::keyClick(week->mebPicHour, Qt::Key_Return);
    QCOMPARE(form->session->week().WeekTable[1].text(2),
             changes ? QString() : QString("06:00 - 14:00"));

    if (byQuestion) {
        // Only an edit has a question asked; Yes saves it before the next week loads.
        const DialogAnswerer question(changes ? QStringList{"cmd1"} : QStringList{});
        QTest::mouseClick(week->cmdNextWeek, Qt::LeftButton);
        QTRY_COMPARE(form->session->week().WeekDate, AddDays(JuneSunday, 7));
        QCOMPARE(question.count(), changes ? 1 : 0);
        if (changes)
            QCOMPARE(question.at(0).message, SaveQuestion);
    } else {
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QCOMPARE(form->session->week().WeekEditState, int(Saved));
    }
    const auto row = FindWeekRecord(db, "e2", JuneSunday);
    QCOMPARE(row.has_value(), changes);
    if (changes) {
        QCOMPARE(row->shifts.in(1, 1), std::optional<QTime>());
        QCOMPARE(row->shifts.out(1, 1), std::optional<QTime>());
        QCOMPARE(row->shifts.in(2, 1), std::optional<QTime>(QTime(6, 0)));
    }
    QVERIFY(!FindWeekRecord(db, "e1", JuneSunday));
}

void WeekScheduleTest::filledCellReachedByKeyTakesTyping_data() {
    QTest::addColumn<int>("key");     // 0: the filled cell is pressed
    QTest::addColumn<bool>("atOnce"); // typed before the window has run anything queued
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << false;
    QTest::newRow("Enter, typed at once") << int(Qt::Key_Return) << true;
    QTest::newRow("Tab, typed at once") << int(Qt::Key_Tab) << true;
    QTest::newRow("pressed, typed at once") << 0 << true;
}

// The editor moved onto a filled cell by Enter or Tab holds the cell's text selected, so the
// digits typed next replace it, however soon they come.
void WeekScheduleTest::filledCellReachedByKeyTakesTyping() {
    QFETCH(int, key);
    QFETCH(bool, atOnce);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    pressCell(*form, 1, 0); // Sunday's shift 2, empty; Monday's shift 1 follows
    if (key != 0) {
        QTest::keyClick(week->mebPicHour, Qt::Key(key));
    } else {
        WeekGridPicture* grid = week->picWeekTable;
        QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(2, 0));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(2, 0));
    }
    QCOMPARE(week->EditorColumn(), 2);
    if (!atOnce) {
        QTRY_VERIFY(week->mebPicHour->hasFocus());
        QTRY_COMPARE(week->mebPicHour->selectedText(), QString("06:00 - 14:00"));
    }
    QVERIFY(week->mebPicHour->hasFocus());
    QTest::keyClicks(week->mebPicHour, "07001500");
    QCOMPARE(week->mebPicHour->maskedText(), QString("07:00 - 15:00"));
    QTest::keyClick(week->mebPicHour, Qt::Key_Return);
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString("07:00 - 15:00"));
    QVERIFY(form->session->RowChanged[0]);
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
}

void WeekScheduleTest::typedCellKeptThroughSave() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    pressCell(*form, 4, 0); // Tuesday, shift 1
    QTest::keyClicks(form->weekTab->mebPicHour, "07051500");
    // Save as its shortcut does: the editor keeps the focus.
    form->cmdSave->click();
    QVERIFY(form->weekTab->mebPicHour->hasFocus());
    QCOMPARE(form->session->week().WeekEditState, int(Saved));
    QSqlDatabase db = fixture();
    const auto row = FindWeekRecord(db, "e1", JuneSunday);
    QVERIFY(row);
    QCOMPARE(row->shifts.in(2, 1), std::optional<QTime>(QTime(7, 0)));
    QCOMPARE(row->shifts.out(2, 1), std::optional<QTime>(QTime(15, 0)));
}

// A week of a staff longer than the rows shown, from Sunday on, everyone on the early
// template on weekdays.
std::unique_ptr<frmSchedule> WeekScheduleTest::openStaffWeek(int employees) {
    {
        QSqlDatabase db = fixture();
        const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
        // The number is padded to two digits, e00, e01 and so on, so that row i is employee i
        // whether sorted by id or by name. This holds for up to 100 employees.
        for (int i = 0; i < employees; ++i)
            AddFixtureEmployee(db, QString("e%1").arg(i, 2, 10, QChar('0')),
                               QString("Employee %1").arg(i, 2, 10, QChar('0')), early, early);
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    return form;
}

void WeekScheduleTest::editedCellKeepsItsBorders_data() {
    QTest::addColumn<int>("shownColumn"); // of the six columns shown
    QTest::addColumn<int>("shownRow");    // of the eight rows shown
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("topRow");
    QTest::newRow("top left") << 0 << 0 << 0 << 0;
    QTest::newRow("bottom row") << 2 << 7 << 0 << 0;
    QTest::newRow("last column") << 5 << 3 << 0 << 0;
    // With 12 employees the last top row is 12 - 8 = 4. First day 2 and shown column 5 give column
    // 2 * 2 + 5 = 9, and shown row 7 gives row 11, the last employee.
    QTest::newRow("bottom right, scrolled") << 5 << 7 << 2 << 4;
}

// The editor on a cell covers the cell's inside only: the lines around the cell, or the
// frame's line where the cell is at the edge of the view, stay drawn, and the editor shows
// whole, also on the last row shown.
void WeekScheduleTest::editedCellKeepsItsBorders() {
    QFETCH(int, shownColumn);
    QFETCH(int, shownRow);
    QFETCH(int, firstDay);
    QFETCH(int, topRow);
    auto form = openStaffWeek(12);
    WeekTab* week = form->weekTab;
    week->hscWeekHours->setValue(firstDay);
    week->vscWeekNames->setValue(topRow);
    const int column = 2 * firstDay + shownColumn;
    const int row = topRow + shownRow;
    pressCell(*form, column, row);
    QTest::keyClicks(week->mebPicHour, "09001700");

    QWidget* inside = form->findChild<QWidget*>("picWeekUnderInside");
    QVERIFY(inside);
    // The grid's place hides a few pixels of the first column and row under the frame's
    // edge; at the far edges nothing of the last row and column shown is hidden.
    const QRect editor(week->mebPicHour->mapTo(inside, QPoint(0, 0)), week->mebPicHour->size());
    QVERIFY2(editor.right() <= inside->rect().right() && editor.bottom() <= inside->rect().bottom(),
             qPrintable(QString("editor %1,%2 %3x%4 in %5x%6")
                            .arg(editor.x())
                            .arg(editor.y())
                            .arg(editor.width())
                            .arg(editor.height())
                            .arg(inside->width())
                            .arg(inside->height())));

    const QImage image = GrabGridFrame(*form);
    const QRect frame = image.rect();
    const QRect cell = CellInFrame(*form, column, row);
    // The grid is shifted 50 twips left and 30 up, so the lines of the first column and row lie
    // outside the frame. Clamping moves the point to the frame's edge, where the frame's own line
    // has to be dark instead. The middles come from the unclamped cell, so each point falls on the
    // middle of a side and away from the corners.
    const int left = std::max(cell.left(), frame.left());
    const int top = std::max(cell.top(), frame.top());
    const int right = std::min(cell.right(), frame.right());
    const int bottom = std::min(cell.bottom(), frame.bottom());
    const int middleX = (cell.left() + cell.right()) / 2;
    const int middleY = (cell.top() + cell.bottom()) / 2;
    const struct {
        const char* side;
        QPoint at;
    } borders[] = {{"top", {middleX, top}},
                   {"left", {left, middleY}},
                   {"right", {right, middleY}},
                   {"bottom", {middleX, bottom}}};
    for (const auto& border : borders)
        QVERIFY2(qGray(image.pixel(border.at)) < 64, qPrintable(QString("no %1 border at %2,%3")
                                                                    .arg(border.side)
                                                                    .arg(border.at.x())
                                                                    .arg(border.at.y())));
}

// Typing into a cell does not move its text: the editor shows it where the grid draws it
// once the editor has left.
void WeekScheduleTest::editorTextStandsWhereTheCellShowsIt() {
    auto form = openStaffWeek(3);
    pressCell(*form, 2, 1);
    QTest::keyClicks(form->weekTab->mebPicHour, "09001700");
    const QRect cell = CellInFrame(*form, 2, 1);
    // The start time only: the editor's cursor stands after the end time.
    const QRect startTime(cell.left() + 1, cell.top() + 1, cell.width() / 3, cell.height() - 1);
    const QRect typed = DarkBounds(GrabGridFrame(*form), startTime);
    pressCell(*form, 3, 2);
    QCOMPARE(form->session->week().WeekTable[1].text(2), QString("09:00 - 17:00"));
    const QRect drawn = DarkBounds(GrabGridFrame(*form), startTime);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(typed.top(), drawn.top());
    QCOMPARE(typed.bottom(), drawn.bottom());
    QVERIFY2(
        std::abs(typed.left() - drawn.left()) <= 1,
        qPrintable(QString("typed from %1, drawn from %2").arg(typed.left()).arg(drawn.left())));
}

void WeekScheduleTest::saveTakesALeftEditorAway_data() {
    QTest::addColumn<bool>("byQuestion");
    QTest::newRow("Save") << false;
    QTest::newRow("Yes on leaving the tab") << true;
}

// The editor moved on by Enter to an empty cell and left for Save shows no empty box over the
// saved week; the week stays shown and the saved text is drawn in its cell.
void WeekScheduleTest::saveTakesALeftEditorAway() {
    QFETCH(bool, byQuestion);
    auto form = openStaffWeek(3);
    WeekTab* week = form->weekTab;
    // Monday's first shift, after which Enter takes the editor to the empty second shift.
    typeCell(*form, 2, 2, "09001200");
    QVERIFY(week->mebPicHour->isVisible());
    QCOMPARE(week->EditorColumn(), 3);
    QCOMPARE(week->EditorRow(), 2);
    QCOMPARE(week->mebPicHour->maskedText(), QString("__:__ - __:__"));
    if (byQuestion) {
        DialogAnswerer answers{DialogAnswer("cmd1")};
        ClickTab(form->tabSchedule, EmployeesTabIndex);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.at(0).message, SaveQuestion);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        ClickTab(form->tabSchedule, WeekTabIndex);
        QTRY_COMPARE(form->tabSchedule->currentIndex(), int(WeekTabIndex));
    } else {
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    }
    QCOMPARE(form->session->week().WeekEditState, int(Saved));
    QVERIFY(week->mebPicHour->isHidden());
    QCOMPARE(form->session->week().WeekLoaded, 3);
    QCOMPARE(form->session->week().WeekTable[2].text(2), QString("09:00 - 12:00"));
    const QImage image = GrabGridFrame(*form);
    QVERIFY(!DarkBounds(image, CellInFrame(*form, 2, 2).adjusted(2, 2, -1, -1)).isEmpty());
    // Where the editor was, the empty cell shows nothing.
    QCOMPARE(DarkBounds(image, CellInFrame(*form, 3, 2).adjusted(2, 2, -1, -1)), QRect());
}

void WeekScheduleTest::typedCellKeptThroughClosing() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    pressCell(*form, 4, 0);
    QTest::keyClicks(form->weekTab->mebPicHour, "07001500");
    DialogAnswerer dialogs({"cmd1"});
    // The text is still in the editor when the window closes: no Enter and no Save came before.
    // The question must be asked for it, and Yes must store it together with the rest of the week.
    QVERIFY(form->close());
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    QSqlDatabase db = fixture();
    const auto row = FindWeekRecord(db, "e1", JuneSunday);
    QVERIFY(row);
    QCOMPARE(row->shifts.out(2, 1), std::optional<QTime>(QTime(15, 0)));
}

void WeekScheduleTest::savedWeekIsWhatTheDayTabShows() {
    {
        QSqlDatabase db = fixture();
        const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
        AddFixtureEmployee(db, "e1", "Adam", early, early);
    }
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    typeCell(*form, 4, 0, "10002400"); // Tuesday to midnight
    typeCell(*form, 9, 0, "");         // Thursday's shift 2 passed through, Friday next
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->week().WeekEditState, int(Saved));

    QSqlDatabase db = fixture();
    const auto row = FindWeekRecord(db, "e1", JuneSunday);
    QVERIFY(row);
    QCOMPARE(row->shifts.in(2, 1), std::optional<QTime>(QTime(10, 0)));
    QCOMPARE(row->shifts.out(2, 1), std::optional<QTime>(QTime(0, 0)));
    QCOMPARE(row->shifts.in(1, 1), std::optional<QTime>(QTime(6, 0)));

    const DialogAnswerer none;
    form->weekTab->hscWeekHours->setValue(0);
    QTest::mouseClick(form->weekTab->cmdDay[2], Qt::LeftButton); // Tuesday 4 June
    QTRY_COMPARE(form->session->day().DayDate, QDate(1996, 6, 4));
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 0), QString("10:00-24:00"));
    // And back: the week loaded again shows what was stored.
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    form->weekTab->ReloadWeek();
    QCOMPARE(form->session->week().WeekTable[0].text(4), QString("10:00 - 24:00"));
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString("06:00 - 14:00"));
}

// A save on the Day tab reloads the week at every entry of the Week tab while the Day tab
// stands by it (its edit state stays Saved), not only at the first.
void WeekScheduleTest::savedDayReloadsTheWeekAtEveryEntry() {
    {
        QSqlDatabase db = fixture();
        AddFixtureEmployee(db, "e1", "Adam");
    }
    auto form = openForm();
    const DialogAnswerer none;
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    form->dayTab->CommitDate("06-04-1996");
    QTRY_COMPARE(form->session->day().DayLoaded, LoadedState);
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    QTRY_COMPARE(form->session->week().WeekDate, JuneSunday);
    QTRY_COMPARE(form->session->week().WeekLoaded, LoadedState);

    form->tabSchedule->setCurrentIndex(DayTabIndex);
    form->dayTab->lstNames->setCurrentRow(0);
    PaintCells(form->dayTab->grid, 0, 8 * 4, 12 * 4 - 1);
    QCOMPARE(form->session->day().DayEditState, Changed);
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->day().DayEditState, Saved);
    for (const char* pass : {"first entry", "second entry"}) {
        form->tabSchedule->setCurrentIndex(WeekTabIndex);
        QVERIFY2(form->session->week().WeekTable[0].text(4) == "08:00 - 12:00", pass);
        // What only the table holds is gone once the week is loaded again.
        SetCellText(form->session->week().WeekTable[0], 4, "01:00 - 02:00");
        form->tabSchedule->setCurrentIndex(DayTabIndex);
        QCOMPARE(form->session->day().DayEditState, Saved);
    }
}

void WeekScheduleTest::failingSaveKeepsTheEdits() {
    QSqlDatabase db = fixture();
    AddFixtureEmployee(db, "e1", "Adam");
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    typeCell(*form, 4, 0, "07001500");

    QSqlQuery lock(db);
    QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
    const DialogAnswerer dialogs({QString()});
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QVERIFY(lock.exec("ROLLBACK"));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).title, QString("Error"));
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QVERIFY(form->cmdSave->isEnabled());
    QCOMPARE(form->session->week().WeekTable[0].text(4), QString("07:00 - 15:00"));
    QVERIFY(!FindWeekRecord(db, "e1", JuneSunday));

    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->week().WeekEditState, int(Saved));
    QVERIFY(FindWeekRecord(db, "e1", JuneSunday));
}

void WeekScheduleTest::failedSaveBeforeAnotherWeekKeepsTheWeek_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow(">>") << ">>";
    QTest::newRow("<<") << "<<";
    QTest::newRow("date box") << "date box";
}

// Another week asked for while this one's save cannot be written: the week shown stays, with
// its date and its edits, still unsaved, and is saved once the file is free.
void WeekScheduleTest::failedSaveBeforeAnotherWeekKeepsTheWeek() {
    QFETCH(QString, way);
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, Wednesday);
    WeekTab* week = form->weekTab;
    const QStringList shownDates = dayDates(week);
    typeCell(*form, 6, 0, "07001500"); // Tuesday, shift 1
    QCOMPARE(form->session->week().WeekEditState, int(Changed));

    {
        QSqlQuery lock(db);
        QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
        const DialogAnswerer dialogs({"cmd1", QString()});
        if (way == ">>")
            QTest::mouseClick(week->cmdNextWeek, Qt::LeftButton);
        else if (way == "<<")
            QTest::mouseClick(week->cmdPreviousWeek, Qt::LeftButton);
        else
            typeWeekDate(*form, "07041996");
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(), 2, 20000);
        QVERIFY(lock.exec("ROLLBACK"));
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.at(0).message, SaveQuestion);
        QCOMPARE(dialogs.at(1).title, QString("Error"));
    }
    // Whatever was still queued has run by now.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCoreApplication::processEvents();
    QCOMPARE(form->session->week().WeekTable[0].text(6), QString("07:00 - 15:00"));
    QCOMPARE(form->session->week().WeekTable[0].text(4), QString("06:00 - 14:00"));
    QVERIFY(form->session->RowChanged[0]);
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QVERIFY(form->cmdSave->isEnabled());
    QCOMPARE(form->session->week().WeekDate, JuneSunday);
    QCOMPARE(week->mebWeekDate->maskedText(), QString("06-02-1996"));
    QCOMPARE(dayDates(week), shownDates);
    QVERIFY(!FindWeekRecord(db, "e1", JuneSunday));

    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QCOMPARE(form->session->week().WeekEditState, int(Saved));
    const auto row = FindWeekRecord(db, "e1", JuneSunday);
    QVERIFY(row);
    QCOMPARE(row->shifts.in(3, 1), std::optional<QTime>(QTime(7, 0)));
    QCOMPARE(row->shifts.out(3, 1), std::optional<QTime>(QTime(15, 0)));
}

// A week that cannot be read while another program holds the file is reported once; the week
// shown stays, with its date and its days, not editable, and it loads on the next entry.
void WeekScheduleTest::failedReadKeepsTheWeekShown() {
    QSqlDatabase db = fixture();
    const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, Wednesday);
    WeekTab* week = form->weekTab;
    const QStringList shownDates = dayDates(week);
    {
        QSqlQuery lock(db);
        QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
        const DialogAnswerer error({QString()});
        typeWeekDate(*form, "06121996");
        QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, 20000);
        QVERIFY(lock.exec("ROLLBACK"));
        QCOMPARE(error.at(0).title, QString("Error"));
        QCOMPARE(error.at(0).message, LockedFileMessage(path));
    }
    QCOMPARE(form->session->week().WeekDate, JuneSunday);
    QCOMPARE(week->mebWeekDate->maskedText(), QString("06-02-1996"));
    QCOMPARE(week->hscWeekHours->value(), 3);
    QCOMPARE(captions(week), QStringList({"Wednesday", "Thursday", "Friday"}));
    QCOMPARE(dayDates(week), shownDates);
    QCOMPARE(form->session->week().WeekTable[0].text(6), QString("06:00 - 14:00"));
    QCOMPARE(form->session->week().WeekLoaded, 0);
    WeekGridPicture* grid = week->picWeekTable;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCentre(6, 0));
    QVERIFY(week->mebPicHour->isHidden());

    // Once the file is free, entering the tab again loads the week shown.
    form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    QCOMPARE(form->session->week().WeekLoaded, 3);
    QCOMPARE(form->session->week().WeekDate, JuneSunday);
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCentre(6, 0));
    QVERIFY(!week->mebPicHour->isHidden());
    QCOMPARE(week->EditorColumn(), 6);
}

void WeekScheduleTest::tenThousandEmployeesScrollSmoothly() {
    constexpr int Staff = 10000;
    ArrangeFixture(path, [](QSqlDatabase& db) {
        const qint64 early = InsertTemplate(db, "Early", weekdays(6, 14));
        QSqlQuery query(db);
        // One prepared statement is run for each employee. Both template columns get the same
        // template, so it does not matter which of the two applies to the week shown. The
        // five-digit padding keeps the order by id and by name the same as the order of i.
        query.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                      "values (?, ?, ?, ?)");
        for (int i = 0; i < Staff; ++i) {
            query.addBindValue(QString("E%1").arg(i, 5, 10, QChar('0')));
            query.addBindValue(QString("Employee %1").arg(i, 5, 10, QChar('0')));
            query.addBindValue(early);
            query.addBindValue(early);
            // qFatal() ends the whole test program, since a half-filled table would make the later
            // checks meaningless.
            if (!query.exec())
                qFatal("%s", qPrintable(query.lastError().text()));
        }
    });
    auto form = openForm();
    enterWeekTab(*form);
    showWeek(*form, JuneSunday);
    WeekTab* week = form->weekTab;
    QCOMPARE(week->vscWeekNames->maximum(), Staff - 8);
    for (int step = 0; step < 50; ++step) {
        // Steps of 197 rows spread 50 positions over the list; the last is 49 * 197 = 9653, below
        // the maximum of 9992. repaint() draws immediately, where update() would let several steps
        // merge into one drawing, so the running time covers real painting at each position.
        week->vscWeekNames->setValue(step * 197);
        week->picWeekUnder->repaint();
        week->picWSContainer->repaint();
        QCOMPARE(week->picWSNames->nameAt(step * 197),
                 QString("Employee %1").arg(step * 197, 5, 10, QChar('0')));
    }
    week->vscWeekNames->setValue(Staff - 8);
    QCOMPARE(week->picWSNames->nameAt(Staff - 1), QString("Employee 09999"));
    // At the far end of the list the grabbed picture must still contain text. This catches a names
    // picture that scrolls to the right place but no longer draws there, which nameAt() alone
    // would not show.
    const QImage names = week->picWSContainer->grab().toImage();
    int dark = 0;
    for (int y = 0; y < names.height(); ++y)
        for (int x = 0; x < names.width(); ++x)
            dark += qGray(names.pixel(x, y)) < 128;
    QVERIFY(dark > 100);
}

// Makes the main function with a QApplication, which the widgets need. The moc output is included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(WeekScheduleTest)
#include "tst_weekschedule.moc"
