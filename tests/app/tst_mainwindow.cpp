#include "app/frmschedule.h"
#include "data/records.h"
#include "tabs/day/daytab.h"
#include "tabs/template/templatetab.h"
#include "testsupport.h"
#include "widgets/listroutines.h"
#include "widgets/maskededit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// The main window as a whole: its size, the buttons of its bar and what every control tells a
// screen reader.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowHasItsDesignedSize();
    void everyControlHasAnAccessibleName();
    void aboutOpensTheAboutBox();
    void dialogNobodyExpectedFailsAtOnce();
    void exitClosesTheWindow();
    void tabFromSaveGoesToCancelWhenEnabled();
    // Qt Test pairs this slot with tabLeavesADateBox by its _data suffix and runs that test once
    // for each row; it is no test itself.
    void tabLeavesADateBox_data();
    void tabLeavesADateBox();
    void closingTakesATimeStillBeingTyped();
    void dayReloadsAfterATemplateSaveThoughTheTemplateTabWasEnteredAgain();

private:
    // Owns the window that init opens; form only borrows from it, so form may be used between init
    // and cleanup and not after.
    std::unique_ptr<WindowFixture> window;
    frmSchedule* form = nullptr;
};

void MainWindowTest::init() {
    window = OpenWindowFixture([](QSqlDatabase& db) { AddFixtureEmployee(db, "E1", "Ann"); },
                               WindowShown::Exposed);
    QVERIFY(window);
    form = window->form.get();
    QVERIFY(form->ok());
}

void MainWindowTest::cleanup() {
    // Cleared first, so that the borrowed pointer does not outlive the window destroyed next.
    form = nullptr;
    window.reset();
}

// At 15 twips to the pixel, 8490 by 5895 gives 566 by 393, and the corner 1215, 1410 gives 81, 94.
void MainWindowTest::windowHasItsDesignedSize() {
    // 8490 by 5895 twips outside at 1215, 1410; the offscreen platform draws no frame.
    QCOMPARE(form->frameGeometry(), QRect(81, 94, 566, 393));
}

void MainWindowTest::everyControlHasAnAccessibleName() {
    // Visit every tab, so that each tab's controls exist and are laid out.
    for (int tab = 0; tab < form->tabSchedule->count(); ++tab)
        form->tabSchedule->setCurrentIndex(tab);
    // Names are collected rather than checked one by one, so a single failure lists all unnamed
    // controls.
    QStringList unnamed;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QAbstractSlider*>(widget) ||
                             qobject_cast<QAbstractScrollArea*>(widget) ||
                             qobject_cast<QTabWidget*>(widget) || widget->inherits("GridPicture");
        // Parts of a compound control (a combo box's line edit, a list's scroll bars) take
        // the name of the control they belong to.
        const bool part = widget->objectName().isEmpty() || widget->objectName().startsWith("qt_");
        if (control && !part && widget->accessibleName().isEmpty())
            unnamed << widget->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

void MainWindowTest::aboutOpensTheAboutBox() {
    // Has to stand ready before the click, since a modal box can hold click() until it is
    // answered.
    auto seen = AnswerNextDialog("cmdOK");
    form->cmdAbout->click();
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("About Kestrane"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(form->isVisible());
}

void MainWindowTest::dialogNobodyExpectedFailsAtOnce() {
    // The mark applies to the next check that runs, which has to be one failing while the click
    // shows the box. Were none raised there, the QVERIFY after the click would take the mark and
    // pass, and Qt Test counts an unexpected pass as a failure.
    QEXPECT_FAIL("", "the window fixture has no answer for the About box", Continue);
    form->cmdAbout->click();
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(window->unexpectedDialogs.count(), 1);
    QCOMPARE(window->unexpectedDialogs.at(0).title, QString("About Kestrane"));
    QVERIFY(form->isVisible());
}

void MainWindowTest::exitClosesTheWindow() {
    // The answer is there only to record a question shown by mistake; the test requires that it
    // stays unused.
    auto seen = AnswerNextDialog("cmd2");
    form->cmdExit->click();
    QVERIFY(!form->isVisible());
    QVERIFY(!seen->seen); // nothing to save on the Employees tab
}

void MainWindowTest::tabFromSaveGoesToCancelWhenEnabled() {
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    // Nothing has been edited, so both buttons are enabled by hand; Tab skips a disabled widget.
    form->cmdSave->setEnabled(true);
    form->cmdCancel->setEnabled(true);
    form->cmdSave->setFocus();
    QTRY_VERIFY(form->cmdSave->hasFocus());
    QTest::keyClick(form->cmdSave, Qt::Key_Tab);
    QVERIFY(form->cmdCancel->hasFocus());
}

void MainWindowTest::tabLeavesADateBox_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    // The report date shows for the day and week reports only.
    QTest::addColumn<QString>("option");
    QTest::newRow("week date") << int(WeekTabIndex) << "mebWeekDate" << QString();
    QTest::newRow("report date") << int(ReportsTabIndex) << "mebPrintDate"
                                 << "optType(1)";
}

void MainWindowTest::tabLeavesADateBox() {
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, option);
    form->tabSchedule->setCurrentIndex(tab);
    if (!option.isEmpty())
        QTest::mouseClick(form->findChild<QAbstractButton*>(option), Qt::LeftButton);
    auto* date = form->findChild<MaskedEdit*>(box);
    QVERIFY(date && date->isVisible());
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Tab);
    QVERIFY(!date->hasFocus());
}

void MainWindowTest::closingTakesATimeStillBeingTyped() {
    InsertTemplate(form->session->ScheduleDb, "Early", {});
    form->tabSchedule->setCurrentIndex(TemplateTabIndex);
    QVERIFY(SelectListItem(form->templateTab->lstSchedules, "Early"));
    form->templateTab->lstDays->setCurrentRow(1);
    auto* from = form->findChild<MaskedEdit*>("mebTFrom1");
    auto* to = form->findChild<MaskedEdit*>("mebTTo1");
    QVERIFY(from && to && from->isEnabled());
    from->setFocus();
    QTRY_VERIFY(from->hasFocus());
    QTest::keyClicks(from, "0900");
    QTest::keyClick(from, Qt::Key_Tab);
    QTRY_VERIFY(to->hasFocus());
    QTest::keyClicks(to, "1700");

    auto seen = AnswerNextDialog("cmd1");
    QVERIFY(form->close());
    QVERIFY(seen->seen);
    QCOMPARE(seen->message, QString("Do you want to save the current template?"));
    const auto stored = FindTemplateByName(form->session->ScheduleDb, "Early");
    QVERIFY(stored);
    QCOMPARE(stored->shifts.in(1, 1), std::optional<QTime>(QTime(9, 0)));
    QCOMPARE(stored->shifts.out(1, 1), std::optional<QTime>(QTime(17, 0)));
}

void MainWindowTest::dayReloadsAfterATemplateSaveThoughTheTemplateTabWasEnteredAgain() {
    ShiftRecord early;
    early.in(1, 1) = QTime(6, 0);
    early.out(1, 1) = QTime(14, 0);
    const qint64 id = InsertTemplate(form->session->ScheduleDb, "Early", early);
    QSqlQuery(form->session->ScheduleDb)
        .exec(QString("Update UserInfo set SchTempIdWeek1 = %1, SchTempIdWeek2 = %1").arg(id));

    form->tabSchedule->setCurrentIndex(DayTabIndex);
    form->dayTab->CommitDate("06-03-1996"); // a Monday
    QTRY_COMPARE(form->session->day().DayDate, QDate(1996, 6, 3));
    QCOMPARE(form->session->day().DayMap.cell(6, 0), uint8_t(15));

    form->tabSchedule->setCurrentIndex(TemplateTabIndex);
    QVERIFY(SelectListItem(form->templateTab->lstSchedules, "Early"));
    ClearShiftMap(form->session->templates().TemplateMap, 24, 7);
    MarkShift(form->session->templates().TemplateMap, 1, 8, 0, 16, 0);
    form->session->templates().TemplateEditState = Changed; // as a paint leaves it
    form->RefreshCurrentTab();
    form->cmdSave->click();
    QCOMPARE(form->session->templates().TemplateEditState, int(Saved));

    // Entering the Template tab again sets its state back to Unchanged.
    form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    form->tabSchedule->setCurrentIndex(TemplateTabIndex);
    QCOMPARE(form->session->templates().TemplateEditState, int(Unchanged));
    form->tabSchedule->setCurrentIndex(DayTabIndex);
    QCOMPARE(form->session->day().DayMap.cell(6, 0), uint8_t(0));
    QCOMPARE(form->session->day().DayMap.cell(8, 0), uint8_t(15));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
