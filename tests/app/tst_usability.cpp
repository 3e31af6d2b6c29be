#include "app/frmschedule.h"
#include "core/datetext.h"
#include "core/shiftrecord.h"
#include "data/records.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "tabs/employees/employeestab.h"
#include "tabs/reports/reportstab.h"
#include "tabs/template/templatetab.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

// The keyboard and the mouse wheel on the real window: every control reached by Tab, the
// rows scrolled by the wheel and the keys, dates typed over a filled date box.
class UsabilityTest : public QObject {
    Q_OBJECT
private slots:
    void tabVisitsEveryControlAndComesBack_data();
    void tabVisitsEveryControlAndComesBack();
    void wheelScrollsNamesAndGridTogether_data();
    void wheelScrollsNamesAndGridTogether();
    void shiftWheelOverTheGridMovesTheHours();
    void keysMovePastTheShownNames_data();
    void keysMovePastTheShownNames();
    void dateBoxTakesTypingAfterAClickAtItsEnd_data();
    void dateBoxTakesTypingAfterAClickAtItsEnd();
    void clickedDayDateLoadsTheTypedDay();
    void tabIntoADateBoxSelectsItsText_data();
    void tabIntoADateBoxSelectsItsText();

private:
    // Gives the scrolling tests a window on the Day tab; null means it did not get that far, and
    // callers must check.
    std::unique_ptr<WindowFixture> dayTabWith(int employees);
};

namespace {

// Far more than the 13 rows the Day tab shows, so there is room to scroll: the last top row is 200
// - 13 = 187.
constexpr int ManyEmployees = 200;

// Controls that Tab may reach now: shown, enabled, taking the focus by Tab and not handing it
// to another widget; of a group of option buttons only the chosen one.
QSet<QWidget*> TabReachable(QWidget* window) {
    QSet<QWidget*> reachable;
    // The search goes through all levels below the window, so controls inside tab pages and frames
    // are found too.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        auto* option = qobject_cast<QRadioButton*>(widget);
        if (option && !option->isChecked())
            continue;
        // Visibility and enabling take the parents into account, which drops the controls on tab
        // pages that are not in front. Testing the TabFocus bit also accepts the wider policies,
        // such as StrongFocus, that include it.
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy())
            reachable.insert(widget);
    }
    return reachable;
}

// The Reports tab shows its date box with the day report.
void ShowDateBox(frmSchedule& form, int tab) {
    // The other tabs have their date box in view already, so nothing is done for them.
    if (tab == ReportsTabIndex)
        form.reportsTab->optType[1]->click();
}

void SendWheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The wheel turns over the middle of the target. Angles are in eighths of a degree, 120 to a
    // notch, and a negative y turns the wheel down. sendEvent returns once the event has been
    // handled, so callers can check the result at once.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

MaskedEdit* DateBoxOf(frmSchedule& form, int tab) {
    // Any index other than Day and Week gives the box of the Reports tab, so callers pass none but
    // these three tabs.
    switch (tab) {
    case DayTabIndex:
        return form.dayTab->mebDate;
    case WeekTabIndex:
        return form.weekTab->mebWeekDate;
    default:
        return form.reportsTab->mebPrintDate;
    }
}

// A window in one state of one tab for a tour of the Tab key.
struct TourCase {
    const char* name;
    int tab;
    // Runs once the tab is in front and its date box, if it has one, is filled. It is called
    // without a test for null, so a case that changes nothing needs NoChange.
    void (*arrange)(frmSchedule& form);
    // The control Tab may leave to Shift+Tab in this state, if any.
    QWidget* (*leftToShiftTab)(frmSchedule& form) = nullptr;
    // Where the tours start and end, when not on the tab strip.
    QWidget* (*start)(frmSchedule& form) = nullptr;
    // The tour leaves the date box with unsaved edits, so the box asks its save question.
    bool asksToSave = false;
};

// Three employees and two templates, the first worked on Monday mornings.
void AddTourFixture(QSqlDatabase& db) {
    // Ann gets the template's id in both places, Bob in the first and Cy in neither. The shift
    // ends at 10:00, which leaves the afternoon free for the shifts that the arrange functions
    // paint.
    ShiftRecord early;
    early.in(1, 1) = QTime(6, 0);
    early.out(1, 1) = QTime(10, 0);
    const qint64 id = InsertTemplate(db, "Early", early);
    InsertTemplate(db, "Late", ShiftRecord());
    AddFixtureEmployee(db, "E1", "Ann", id, id);
    AddFixtureEmployee(db, "E2", "Bob", id, 0);
    AddFixtureEmployee(db, "E3", "Cy", 0, 0);
}

void NoChange(frmSchedule&) {}

void ChooseDay(frmSchedule& form) {
    // Row 1 is Monday, counted from Sunday as 0, the same row that PaintTemplate paints.
    form.templateTab->lstDays->setCurrentRow(1);
}

void CreateTemplate(frmSchedule& form) {
    DialogAnswerer answers({[](QDialog* dialog) {
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtName);
        QTest::keyClicks(txtName, "Night");
        DialogAnswer("cmdOK")(dialog);
    }});
    form.templateTab->cmdNew->click();
    QVERIFY(answers.allAnswered());
    // The closed dialog hands the activation back.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.session->templates().TemplateMode, TemplateMode::Creating);
}

void OpenTemplate(frmSchedule& form) {
    form.templateTab->lstSchedules->setCurrentRow(0);
    QCOMPARE(form.session->templates().TemplateMode, TemplateMode::Editing);
}

// Paints Monday 12:00-14:00 on the Template grid.
void PaintTemplate(frmSchedule& form) {
    const int cells = form.session->templates().TemplateCellsPerHour;
    PaintCells(form.templateTab->grid, 1, 12 * cells, 14 * cells - 1);
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
}

void CreateAndChooseDay(frmSchedule& form) {
    CreateTemplate(form);
    ChooseDay(form);
}

void CreateAndPaint(frmSchedule& form) {
    CreateTemplate(form);
    PaintTemplate(form);
}

void OpenAndChooseDay(frmSchedule& form) {
    OpenTemplate(form);
    ChooseDay(form);
}

void OpenAndPaint(frmSchedule& form) {
    OpenTemplate(form);
    ChooseDay(form);
    PaintTemplate(form);
}

// Shifts of an hour painted into one row of a grid until it has more than two, and the
// message about it acknowledged.
void BreakShiftLimit(frmSchedule& form, ShiftGrid* grid, int row, int cellsPerHour,
                     const EditState& editState) {
    // Space acknowledges the message. It comes up while PaintCells is still running, so the answer
    // is queued before the loop.
    DialogAnswerer answers({Qt::Key_Space});
    // editState refers to the field in the form, so the condition sees what each painted shift has
    // done to it. Starting every two hours leaves a free hour between shifts, which keeps them
    // from joining. A Monday with the fixture's morning shift breaks the limit with the second one
    // painted, at 16:00; an empty row needs a third, at 18:00.
    for (int hour = 14; hour < 24 && editState != ShiftLimitError; hour += 2)
        PaintCells(grid, row, hour * cellsPerHour, (hour + 1) * cellsPerHour - 1);
    QVERIFY(answers.allAnswered());
    QCOMPARE(editState, int(ShiftLimitError));
    // The message took the activation, and the tour that follows needs the window to have it.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

void OpenAndBreakShiftLimit(frmSchedule& form) {
    OpenTemplate(form);
    ChooseDay(form);
    BreakShiftLimit(form, form.templateTab->grid, 1, form.session->templates().TemplateCellsPerHour,
                    form.session->templates().TemplateEditState);
}

QWidget* NewButton(frmSchedule& form) {
    // The table is built before any window exists, so it holds functions that look up a widget in
    // the form rather than the widget itself.
    return form.templateTab->cmdNew;
}

QWidget* NamesList(frmSchedule& form) {
    return form.dayTab->lstNames;
}

void ChooseName(frmSchedule& form) {
    QTRY_COMPARE(form.session->day().DayLoaded, 3);
    form.dayTab->lstNames->setCurrentRow(1);
}

void PaintDay(frmSchedule& form) {
    ChooseName(form);
    const int cells = form.session->day().DayCellsPerHour;
    PaintCells(form.dayTab->grid, 1, 12 * cells, 14 * cells - 1);
    QCOMPARE(form.session->day().DayEditState, int(Changed));
}

void BreakDayShiftLimit(frmSchedule& form) {
    ChooseName(form);
    BreakShiftLimit(form, form.dayTab->grid, 1, form.session->day().DayCellsPerHour,
                    form.session->day().DayEditState);
}

// Types a shift into a cell of the week grid.
void TypeWeekCell(frmSchedule& form) {
    QTRY_COMPARE(form.session->week().WeekLoaded, 3);
    WeekGridPicture* grid = form.weekTab->picWeekTable;
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCentre(2, 1));
    QTRY_VERIFY(form.weekTab->mebPicHour->hasFocus());
    QTest::keyClicks(form.weekTab->mebPicHour, "08001200");
    QCOMPARE(form.session->week().WeekEditState, int(Changed));
}

void ChooseReport(frmSchedule& form, int type) {
    // A click is used rather than setChecked, so that whatever the tab does on a click happens as
    // well.
    form.reportsTab->optType[type]->click();
    QVERIFY(form.reportsTab->optType[type]->isChecked());
}

void ChooseDayReport(frmSchedule& form) {
    ChooseReport(form, 1);
}

void ChooseWeekReport(frmSchedule& form) {
    ChooseReport(form, 2);
}

void ChooseEmployee(frmSchedule& form) {
    form.employeesTab->lstENames->setCurrentRow(1);
    // The enabled Delete button shows that the choice has taken effect, and it becomes one of the
    // controls the tour has to reach.
    QVERIFY(form.employeesTab->cmdEDelete->isEnabled());
}

// Members left out at the end of a row are null or false: such a tour starts on the tab strip and
// expects no question. NewButton stands where an opened template lets Tab pass over New; with
// three shifts in a row no control may be passed over.
const TourCase TourCases[] = {
    {"Template, none", TemplateTabIndex, NoChange, nullptr},
    {"Template, none, a day chosen", TemplateTabIndex, ChooseDay, nullptr},
    {"Template, new unchanged", TemplateTabIndex, CreateTemplate, nullptr},
    {"Template, new unchanged, a day chosen", TemplateTabIndex, CreateAndChooseDay, nullptr},
    {"Template, new changed", TemplateTabIndex, CreateAndPaint, nullptr},
    {"Template, template opened", TemplateTabIndex, OpenTemplate, NewButton},
    {"Template, template opened, a day chosen", TemplateTabIndex, OpenAndChooseDay, NewButton},
    {"Template, template opened, changed", TemplateTabIndex, OpenAndPaint, NewButton},
    {"Template, template opened, three shifts", TemplateTabIndex, OpenAndBreakShiftLimit, nullptr},
    {"Day Schedule, unchanged", DayTabIndex, NoChange, nullptr},
    {"Day Schedule, unchanged, a name chosen", DayTabIndex, ChooseName, nullptr},
    // From the names list Tab reaches Save before the date box's question drops the edits.
    {"Day Schedule, changed", DayTabIndex, PaintDay, nullptr, NamesList, true},
    {"Day Schedule, three shifts", DayTabIndex, BreakDayShiftLimit, nullptr},
    {"Week Schedule, unchanged", WeekTabIndex, NoChange, nullptr},
    {"Week Schedule, changed", WeekTabIndex, TypeWeekCell, nullptr, nullptr, true},
    {"Reports, template report", ReportsTabIndex, NoChange, nullptr},
    {"Reports, day report", ReportsTabIndex, ChooseDayReport, nullptr},
    {"Reports, week report", ReportsTabIndex, ChooseWeekReport, nullptr},
    {"Employees, none chosen", EmployeesTabIndex, NoChange, nullptr},
    {"Employees, an employee chosen", EmployeesTabIndex, ChooseEmployee, nullptr},
};

} // namespace

std::unique_ptr<WindowFixture> UsabilityTest::dayTabWith(int employees) {
    auto fixture = OpenWindowWithEmployees(employees);
    if (!fixture)
        return nullptr;
    ClickTab(fixture->form->tabSchedule, DayTabIndex);
    if (!QTest::qWaitFor(
            [&] { return fixture->form->session->day().DayDate == QDate::currentDate(); }))
        return nullptr;
    return fixture;
}

// The column holds an index into TourCases, because a test table stores values of types known to
// the meta-type system and a row of function pointers is not one.
void UsabilityTest::tabVisitsEveryControlAndComesBack_data() {
    QTest::addColumn<int>("tourCase");
    for (int i = 0; i < int(std::size(TourCases)); ++i)
        QTest::newRow(TourCases[i].name) << i;
}

// Tab from the tab strip goes round every control Tab can reach, the bar's among them, and
// back to the strip; Shift+Tab goes round all of them too, also the one button that Tab may
// leave out where New and Delete both lead into the template list.
void UsabilityTest::tabVisitsEveryControlAndComesBack() {
    QFETCH(int, tourCase);
    const TourCase& tour = TourCases[tourCase];
    auto fixture = OpenWindowFixture(AddTourFixture);
    QVERIFY(fixture);
    frmSchedule& form = *fixture->form;
    // The window opens on the Employees tab, so there is nothing to click for it.
    if (tour.tab != EmployeesTabIndex)
        ClickTab(form.tabSchedule, tour.tab);
    QTRY_COMPARE(form.tabSchedule->currentIndex(), tour.tab);
    // The first entry's date commit settles before the tour starts.
    if (tour.tab == DayTabIndex || tour.tab == WeekTabIndex || tour.tab == ReportsTabIndex)
        QTRY_VERIFY(!DateBoxOf(form, tour.tab)->maskedText().contains('_'));
    tour.arrange(form);
    // A check that fails inside an arrange function leaves just that function, so the failure has
    // to be asked for here before the tour goes on in a wrong state.
    if (QTest::currentTestFailed())
        return;
    // The tab bar inside the tab widget is what takes the focus, so the strip is compared as that
    // widget.
    QWidget* first = tour.start ? tour.start(form) : form.tabSchedule->tabBar();
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QWidget* leftOut = tour.leftToShiftTab ? tour.leftToShiftTab(form) : nullptr;

    // The second pass needs no new start: the first must end on the control it began with.
    for (const bool forward : {true, false}) {
        // The week grid's cell editor is part of the grid: a click puts it on a cell and its
        // Tab moves it to the next cell.
        QSet<QWidget*> expected = TabReachable(&form);
        expected.remove(form.weekTab->mebPicHour);
        // Guards the test itself: if the window were hidden, the set would be empty, no key would
        // be pressed and nothing could be missed.
        QVERIFY(expected.contains(form.tabSchedule->tabBar()));
        QVERIFY(expected.contains(form.cmdExit));
        QVERIFY(!leftOut || expected.contains(leftOut));
        DialogAnswerer answers;
        // cmd2 turns down saving, which drops the edits. That happens on the way forward, so the
        // way back must meet no question.
        if (forward && tour.asksToSave)
            answers.then(DialogAnswer("cmd2"));

        QSet<QWidget*> visited;
        QStringList order;
        // Going round n controls and back to the first takes n presses, so the number of expected
        // controls is the limit. Without it, a focus caught between two controls would keep the
        // loop running for ever.
        for (int press = 0; press < expected.size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
            // A question that came took the activation, which the window takes back.
            if (!QApplication::focusWidget()) {
                form.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&form));
            }
            QVERIFY(QApplication::focusWidget());
            QWidget* focused = QApplication::focusWidget();
            order << focused->objectName();
            visited.insert(focused);
            // Coming back early ends the pass too; what was skipped then shows up among the missed
            // controls.
            if (focused == first)
                break;
        }
        QVERIFY2(QApplication::focusWidget() == first,
                 qPrintable("no way back to " + first->objectName() + ": " + order.join(" > ")));
        // A tour marked as asking must really have raised its question, or the case would no
        // longer test what it is there for.
        QVERIFY(answers.allAnswered());
        // A control that a save question or a visit took out of the order is not missed.
        expected &= TabReachable(&form);
        QStringList missed;
        // The one control that may be left out is excused only on the way forward; Shift+Tab has
        // to reach it.
        for (QWidget* control : expected)
            if (!visited.contains(control) && !(forward && control == leftOut))
                missed << control->objectName();
        QVERIFY2(missed.isEmpty(), qPrintable(QString(forward ? "Tab" : "Shift+Tab") + " missed " +
                                              missed.join(", ") + " in " + order.join(" > ")));
    }
}

// One notch moves three rows, and negative notches turn the wheel up. The last row starts at the
// top, where a turn upwards must leave row 0 in place.
void UsabilityTest::wheelScrollsNamesAndGridTogether_data() {
    QTest::addColumn<bool>("overGrid");
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("topRow");
    QTest::newRow("names, one notch down") << false << 1 << 3;
    QTest::newRow("names, two notches down") << false << 2 << 6;
    QTest::newRow("grid, one notch down") << true << 1 << 3;
    QTest::newRow("names, back up past the top") << false << -1 << 0;
}

void UsabilityTest::wheelScrollsNamesAndGridTogether() {
    QFETCH(bool, overGrid);
    QFETCH(int, notches);
    QFETCH(int, topRow);
    auto fixture = dayTabWith(ManyEmployees);
    QVERIFY(fixture);
    DayTab& day = *fixture->form->dayTab;
    QWidget* target =
        overGrid ? static_cast<QWidget*>(day.grid->Picture()) : day.lstNames->viewport();
    for (int notch = 0; notch < std::abs(notches); ++notch)
        SendWheel(target, QPoint(0, notches > 0 ? -120 : 120));
    QCOMPARE(day.vscNames->value(), topRow);
    QCOMPARE(day.lstNames->item(0)->text(), fixture->form->session->Employees[topRow].name);
    const int rowTwips = fixture->form->session->day().DayRowTwips;
    QCOMPARE(day.grid->Picture()->y(), Px(-topRow * rowTwips - 30));
    QCOMPARE(day.grid->ScrollValue(), 0);
}

void UsabilityTest::shiftWheelOverTheGridMovesTheHours() {
    auto fixture = dayTabWith(ManyEmployees);
    QVERIFY(fixture);
    DayTab& day = *fixture->form->dayTab;
    // Over the grid, Shift turns the vertical wheel into a step of one hour. The sideways turn
    // below does the same without Shift, and neither may move the rows.
    SendWheel(day.grid->Picture(), QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(day.grid->ScrollValue(), 1);
    SendWheel(day.grid->Picture(), QPoint(-120, 0));
    QCOMPARE(day.grid->ScrollValue(), 2);
    QCOMPARE(day.vscNames->value(), 0);
    // Over the names a horizontal wheel has no hours to move.
    SendWheel(day.lstNames->viewport(), QPoint(-120, 0));
    QCOMPARE(day.grid->ScrollValue(), 2);
}

// The selected item is a place among the 13 shown names, 0 to 12, and the employee is that place
// plus the top row. Page Down from top row 0 on item 12 goes to top row 13 and employee 13 + 12 =
// 25, so the selection keeps its place. At top row 187 the list is at its end, and Down changes
// nothing.
void UsabilityTest::keysMovePastTheShownNames_data() {
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("selectedItem");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedTop");
    QTest::addColumn<int>("expectedEmployee");
    QTest::newRow("Down on the last shown") << 0 << 12 << int(Qt::Key_Down) << 1 << 13;
    QTest::newRow("Down inside the shown") << 0 << 3 << int(Qt::Key_Down) << 0 << 4;
    QTest::newRow("Up on the first shown") << 5 << 0 << int(Qt::Key_Up) << 4 << 4;
    QTest::newRow("Up at the very top") << 0 << 0 << int(Qt::Key_Up) << 0 << 0;
    QTest::newRow("Page Down") << 0 << 12 << int(Qt::Key_PageDown) << 13 << 25;
    QTest::newRow("Page Up") << 20 << 0 << int(Qt::Key_PageUp) << 7 << 7;
    QTest::newRow("Down on the very last") << 187 << 12 << int(Qt::Key_Down) << 187 << 199;
}

void UsabilityTest::keysMovePastTheShownNames() {
    QFETCH(int, topRow);
    QFETCH(int, selectedItem);
    QFETCH(int, key);
    QFETCH(int, expectedTop);
    QFETCH(int, expectedEmployee);
    auto fixture = dayTabWith(ManyEmployees);
    QVERIFY(fixture);
    DayTab& day = *fixture->form->dayTab;
    day.vscNames->setValue(topRow);
    day.lstNames->setCurrentRow(selectedItem);
    day.lstNames->setFocus();
    QTest::keyClick(day.lstNames, Qt::Key(key));
    QCOMPARE(day.vscNames->value(), expectedTop);
    QVERIFY(day.lstNames->currentItem());
    QCOMPARE(day.lstNames->currentRow() + expectedTop, expectedEmployee);
    QCOMPARE(day.lstNames->currentItem()->text(),
             fixture->form->session->Employees[expectedEmployee].name);
    QVERIFY(day.lstNames->currentItem()->isSelected());
    QCOMPARE(day.grid->Picture()->y(),
             Px(-expectedTop * fixture->form->session->day().DayRowTwips - 30));
}

// In the second Day row the box already has the focus when it is clicked, so gaining the focus
// cannot be what selects the text.
void UsabilityTest::dateBoxTakesTypingAfterAClickAtItsEnd_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("focusedBefore");
    QTest::newRow("Day, clicked into") << int(DayTabIndex) << false;
    QTest::newRow("Day, clicked again") << int(DayTabIndex) << true;
    QTest::newRow("Week, clicked into") << int(WeekTabIndex) << false;
    QTest::newRow("Reports, clicked into") << int(ReportsTabIndex) << false;
}

void UsabilityTest::dateBoxTakesTypingAfterAClickAtItsEnd() {
    QFETCH(int, tab);
    QFETCH(bool, focusedBefore);
    auto fixture = OpenWindowWithEmployees(3);
    QVERIFY(fixture);
    frmSchedule& form = *fixture->form;
    ClickTab(form.tabSchedule, tab);
    ShowDateBox(form, tab);
    MaskedEdit* box = DateBoxOf(form, tab);
    // An underscore marks a place in the mask that is still empty; the box is ready once its date
    // has been filled in.
    QTRY_VERIFY(!box->maskedText().contains('_'));
    if (focusedBefore) {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // The cursor goes to the end with nothing selected, which is how a user leaves the box
        // after typing.
        box->setCursorPosition(box->maskedText().size());
    }
    // Three pixels from the right edge lies at the end of the box, where a click would normally
    // put the cursor behind the last digit.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    QTRY_VERIFY(box->hasFocus());
    // The click must select the text, so that the first digit typed replaces the old date; with
    // the cursor behind a full mask there would be no place for it.
    QTRY_VERIFY(box->hasSelectedText());
    QTest::keyClicks(box, "03051996");
    // The digits alone were typed; the mask supplies the hyphens.
    QCOMPARE(box->maskedText(), QStringLiteral("03-05-1996"));
}

void UsabilityTest::clickedDayDateLoadsTheTypedDay() {
    auto fixture = dayTabWith(3);
    QVERIFY(fixture);
    MaskedEdit* box = fixture->form->dayTab->mebDate;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    QTRY_VERIFY(box->hasSelectedText());
    QTest::keyClicks(box, "03051996");
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(fixture->form->session->day().DayDate, QDate(1996, 3, 5));
    QCOMPARE(fixture->form->dayTab->lblDay->text(), QStringLiteral("Tuesday"));
}

void UsabilityTest::tabIntoADateBoxSelectsItsText_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("Day") << int(DayTabIndex);
    QTest::newRow("Week") << int(WeekTabIndex);
    QTest::newRow("Reports") << int(ReportsTabIndex);
}

void UsabilityTest::tabIntoADateBoxSelectsItsText() {
    QFETCH(int, tab);
    auto fixture = OpenWindowWithEmployees(3);
    QVERIFY(fixture);
    frmSchedule& form = *fixture->form;
    ClickTab(form.tabSchedule, tab);
    ShowDateBox(form, tab);
    MaskedEdit* box = DateBoxOf(form, tab);
    QTRY_VERIFY(!box->maskedText().contains('_'));
    // The reason tells the box that the focus came by Tab and not by a click, so this checks
    // selection without any mouse event.
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // The whole text must be selected, separators included. The check is repeated for a while, as
    // the selection may follow the focus a little later.
    QTRY_COMPARE(box->selectedText(), box->displayText());
}

QTEST_MAIN(UsabilityTest)
#include "tst_usability.moc"
