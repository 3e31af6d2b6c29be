#include "app/frmschedule.h"
#include "core/datetext.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "tabs/reports/reportstab.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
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
    std::unique_ptr<WindowFixture> dayTabWith(int employees);
};

namespace {

constexpr int ManyEmployees = 200;

// Controls that Tab may reach now: shown, enabled, taking the focus by Tab and not handing it
// to another widget; of a group of option buttons only the chosen one.
QSet<QWidget*> TabReachable(QWidget* window) {
    QSet<QWidget*> reachable;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        auto* option = qobject_cast<QRadioButton*>(widget);
        if (option && !option->isChecked())
            continue;
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy())
            reachable.insert(widget);
    }
    return reachable;
}

// The Reports tab shows its date box with the day report.
void ShowDateBox(frmSchedule& form, int tab) {
    if (tab == ReportsTabIndex)
        form.reportsTab->optType[1]->click();
}

void SendWheel(QWidget* target, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

MaskedEdit* DateBoxOf(frmSchedule& form, int tab) {
    switch (tab) {
    case DayTabIndex:
        return form.dayTab->mebDate;
    case WeekTabIndex:
        return form.weekTab->mebWeekDate;
    default:
        return form.reportsTab->mebPrintDate;
    }
}

} // namespace

std::unique_ptr<WindowFixture> UsabilityTest::dayTabWith(int employees) {
    auto fixture = OpenWindowWithEmployees(employees);
    if (!fixture)
        return nullptr;
    ClickTab(fixture->form->tabSchedule, DayTabIndex);
    if (!QTest::qWaitFor([&] { return fixture->form->state.DayDate == QDate::currentDate(); }))
        return nullptr;
    return fixture;
}

void UsabilityTest::tabVisitsEveryControlAndComesBack_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("Template") << int(TemplateTabIndex);
    QTest::newRow("Day Schedule") << int(DayTabIndex);
    QTest::newRow("Week Schedule") << int(WeekTabIndex);
    QTest::newRow("Reports") << int(ReportsTabIndex);
    QTest::newRow("Employees") << int(EmployeesTabIndex);
}

void UsabilityTest::tabVisitsEveryControlAndComesBack() {
    QFETCH(int, tab);
    auto fixture = OpenWindowWithEmployees(3);
    QVERIFY(fixture);
    frmSchedule& form = *fixture->form;
    if (tab != EmployeesTabIndex)
        ClickTab(form.tabSchedule, tab);
    QTRY_COMPARE(form.tabSchedule->currentIndex(), tab);
    // The first entry's date commit settles before the tour starts.
    if (tab == DayTabIndex || tab == WeekTabIndex || tab == ReportsTabIndex)
        QTRY_VERIFY(!DateBoxOf(form, tab)->maskedText().contains('_'));
    QWidget* first = form.tabSchedule->tabBar();
    first->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    const QSet<QWidget*> expected = TabReachable(&form);
    QVERIFY(expected.contains(first));

    QSet<QWidget*> visited;
    QStringList order;
    for (int press = 0; press < expected.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        order << focused->objectName();
        visited.insert(focused);
    }
    QCOMPARE(QApplication::focusWidget(), first);
    QStringList missed;
    for (QWidget* control : expected)
        if (!visited.contains(control))
            missed << control->objectName();
    QVERIFY2(missed.isEmpty(),
             qPrintable("missed " + missed.join(", ") + " in " + order.join(" > ")));
}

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
        overGrid ? static_cast<QWidget*>(day.grid->picture) : day.lstNames->viewport();
    for (int notch = 0; notch < std::abs(notches); ++notch)
        SendWheel(target, QPoint(0, notches > 0 ? -120 : 120));
    QCOMPARE(day.vscNames->value(), topRow);
    QCOMPARE(day.lstNames->item(0)->text(), fixture->form->state.Employees[topRow].name);
    const int rowTwips = fixture->form->state.DayRowTwips;
    QCOMPARE(day.grid->picture->y(), Px(-topRow * rowTwips - 30));
    QCOMPARE(day.grid->ScrollValue(), 0);
}

void UsabilityTest::shiftWheelOverTheGridMovesTheHours() {
    auto fixture = dayTabWith(ManyEmployees);
    QVERIFY(fixture);
    DayTab& day = *fixture->form->dayTab;
    SendWheel(day.grid->picture, QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(day.grid->ScrollValue(), 1);
    SendWheel(day.grid->picture, QPoint(-120, 0));
    QCOMPARE(day.grid->ScrollValue(), 2);
    QCOMPARE(day.vscNames->value(), 0);
    // Over the names a horizontal wheel has no hours to move.
    SendWheel(day.lstNames->viewport(), QPoint(-120, 0));
    QCOMPARE(day.grid->ScrollValue(), 2);
}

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
             fixture->form->state.Employees[expectedEmployee].name);
    QVERIFY(day.lstNames->currentItem()->isSelected());
    QCOMPARE(day.grid->picture->y(), Px(-expectedTop * fixture->form->state.DayRowTwips - 30));
}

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
    QTRY_VERIFY(!box->maskedText().contains('_'));
    if (focusedBefore) {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->setCursorPosition(box->maskedText().size());
    }
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    QTRY_VERIFY(box->hasFocus());
    QTRY_VERIFY(box->hasSelectedText());
    QTest::keyClicks(box, "03051996");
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
    QTRY_COMPARE(fixture->form->state.DayDate, QDate(1996, 3, 5));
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
    box->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QTRY_COMPARE(box->selectedText(), box->displayText());
}

QTEST_MAIN(UsabilityTest)
#include "tst_usability.moc"
