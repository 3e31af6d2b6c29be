#include "app/frmschedule.h"
#include "core/datetext.h"
#include "core/shiftmap.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "tabs/template/templatetab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// The Day tab at the calendar's ends, after a reload, and names made of blanks.
class TestDayEdges : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dayButtonsStopAtCalendarEnds_data();
    void dayButtonsStopAtCalendarEnds();
    void discardedEditLeavesNoStaleTimes();
    void blankTemplateNameIsNoName();
    void lockedFileDuringScrollKeepsEdits();
    void failedReadKeepsTheDayShown();
    void refusedSaveWithoutWordsSaysWhatFailed();
    void lockedDayKeepsItsEditsThroughStaffChanges();

private:
    void showDay(const QDate& date);

    std::unique_ptr<WindowFixture> window;
    frmSchedule* form = nullptr;
};

void TestDayEdges::init() {
    window.reset();
    window = std::make_unique<WindowFixture>();
    ArrangeFixture(window->path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 20); });
    const bool shown = window->open();
    form = window->form.get();
    QVERIFY2(form->ok(), qPrintable(form->error()));
    QVERIFY(shown);
    ClickTab(form->tabSchedule, DayTabIndex);
    QTRY_COMPARE(form->session->day().DayDate, QDate::currentDate());
}

void TestDayEdges::showDay(const QDate& date) {
    form->dayTab->CommitDate(DateText(date));
    QTRY_COMPARE(form->session->day().DayDate, date);
}

void TestDayEdges::dayButtonsStopAtCalendarEnds_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("expected");

    QTest::newRow("last day, next") << QDate(9999, 12, 31) << "cmdNextDay" << QDate(9999, 12, 31);
    QTest::newRow("first day, previous") << QDate(1, 1, 1) << "cmdPreviousDay" << QDate(1, 1, 1);
    QTest::newRow("day before the last, next")
        << QDate(9999, 12, 30) << "cmdNextDay" << QDate(9999, 12, 31);
    QTest::newRow("second day, previous") << QDate(1, 1, 2) << "cmdPreviousDay" << QDate(1, 1, 1);
}

void TestDayEdges::dayButtonsStopAtCalendarEnds() {
    QFETCH(QDate, date);
    QFETCH(QString, button);
    QFETCH(QDate, expected);

    showDay(date);
    auto* step = form->findChild<QPushButton*>(button);
    QVERIFY(step);
    step->click();
    // The commit of a new date is queued behind the click.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QTRY_COMPARE(form->session->day().DayDate, expected);
    QCOMPARE(form->dayTab->mebDate->maskedText(), DateText(expected));
}

// A shift painted and then dropped by answering No must not come back through the time
// fields, which still showed it before the reload.
void TestDayEdges::discardedEditLeavesNoStaleTimes() {
    ShiftGrid* grid = form->dayTab->grid;
    form->dayTab->lstNames->setCurrentRow(1);
    PaintCells(grid, 1, 4 * 14 + 1, 4 * 16 - 1);
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 1), QString("14:15-16:00"));
    QCOMPARE(grid->From1()->maskedText(), QString("14:15"));
    QCOMPARE(form->session->day().DayEditState, int(Changed));

    {
        const DialogAnswerer no({"cmd2"});
        ClickTab(form->tabSchedule, TemplateTabIndex);
        QTRY_COMPARE(no.count(), 1);
    }
    ClickTab(form->tabSchedule, DayTabIndex);
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 1), QString());
    QCOMPARE(grid->From1()->maskedText(), QString("__:__"));
    QCOMPARE(grid->To1()->maskedText(), QString("__:__"));

    // Typing into a field rebuilds the row from what the fields show now. The question that
    // has just closed may still hold the activation for a moment.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    grid->To2()->setFocus();
    QTRY_VERIFY(grid->To2()->hasFocus());
    grid->To2()->setCursorPosition(0);
    QTest::keyClicks(grid->To2(), "1700");
    grid->From1()->setFocus();
    QTRY_VERIFY(grid->From1()->hasFocus());
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 1), QString());
}

void TestDayEdges::blankTemplateNameIsNoName() {
    ClickTab(form->tabSchedule, TemplateTabIndex);
    const DialogAnswerer dialogs({[](QDialog* dialog) {
                                      auto* name = dialog->findChild<QLineEdit*>("txtName");
                                      QVERIFY(name);
                                      QTest::keyClicks(name, "   ");
                                      dialog->findChild<QPushButton*>("cmdOK")->click();
                                  },
                                  QString()});
    form->templateTab->cmdNew->click();
    QTRY_COMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.at(1).message, QString("No template name was given!"));
    QCOMPARE(dialogs.at(1).title, QString("Error"));
    QCOMPARE(form->session->templates().TemplateMode, TemplateMode::None);
}

namespace {

// Another program holding the file: no one else may read or write it until it lets go.
class FileLock {
public:
    explicit FileLock(const QString& path)
        : db(FixtureConnection(path, "locker " + path)), query(db) {
        locked = query.exec("BEGIN EXCLUSIVE");
    }
    ~FileLock() { release(); }
    void release() {
        if (locked)
            query.exec("ROLLBACK");
        locked = false;
    }
    bool locked = false;

private:
    QSqlDatabase db;
    QSqlQuery query;
};

} // namespace

void TestDayEdges::lockedFileDuringScrollKeepsEdits() {
    ShiftGrid* grid = form->dayTab->grid;
    PaintCells(grid, 0, 4 * 2, 4 * 4 - 1);
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    {
        FileLock lock(window->path);
        QVERIFY(lock.locked);
        QScrollBar* names = form->dayTab->vscNames;
        for (int step = 0; step < 3; ++step)
            names->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(names->value(), 3);
        QCOMPARE(form->dayTab->lstNames->item(0)->text(), QString("Employee 03"));
        names->triggerAction(QAbstractSlider::SliderToMinimum);
    }
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 0), QString("02:00-04:00"));
    QCOMPARE(form->session->day().DayEditState, int(Changed));

    form->cmdSave->click();
    QCOMPARE(form->session->day().DayEditState, int(Saved));
    QSqlDatabase db = FixtureConnection(window->path, "check " + window->path);
    QSqlQuery stored(db);
    QVERIFY(stored.exec("SELECT count(*) FROM UserSchedule WHERE Userid = 'E00'"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toInt(), 1);
}

// A day that cannot be read while another program holds the file is reported once; the day
// shown stays with its date, and it loads once the file is free again.
void TestDayEdges::failedReadKeepsTheDayShown() {
    const QDate today = QDate::currentDate();
    const QDate other = today.addDays(today.day() > 15 ? -3 : 3);
    {
        FileLock lock(window->path);
        QVERIFY(lock.locked);
        const DialogAnswerer error({QString()});
        form->dayTab->CommitDate(DateText(other));
        QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, 20000);
        QCOMPARE(error.at(0).title, QString("Error"));
        QCOMPARE(error.at(0).message, LockedFileMessage(window->path));
        QCOMPARE(form->session->day().DayDate, today);
        QCOMPARE(form->dayTab->mebDate->maskedText(), DateText(today));
        QCOMPARE(form->session->day().DayLoaded, 0);
    }
    showDay(other);
    QCOMPARE(form->session->day().DayLoaded, int(LoadedState));
    QCOMPARE(form->dayTab->lblDay->text(), other.toString("dddd"));
}

// The engine refuses the day's row without a word of its own: Save says what failed and keeps
// the edits.
void TestDayEdges::refusedSaveWithoutWordsSaysWhatFailed() {
    ArrangeFixture(window->path, [](QSqlDatabase& db) {
        QSqlQuery trigger(db);
        QVERIFY(trigger.exec("Create trigger refuse before insert on UserSchedule "
                             "begin select raise(abort, ''); end"));
    });
    PaintCells(form->dayTab->grid, 0, 4 * 2, 4 * 4 - 1);
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    const DialogAnswerer error({QString()});
    form->cmdSave->click();
    QVERIFY(error.allAnswered());
    QCOMPARE(error.at(0).title, QString("Error"));
    QCOMPARE(error.at(0).message, QString("The day schedule could not be saved."));
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 0), QString("02:00-04:00"));
}

// A day locked by a third shift leaves only the Employees tab to go to; a change of the staff
// there would load the day again over its unsaved edits, so it is refused with a message.
void TestDayEdges::lockedDayKeepsItsEditsThroughStaffChanges() {
    ShiftGrid* grid = form->dayTab->grid;
    PaintCells(grid, 2, 4, 7);
    PaintCells(grid, 2, 12, 15);
    {
        const DialogAnswerer limit({QString()});
        PaintCells(grid, 2, 20, 23);
        QTRY_COMPARE(limit.count(), 1);
        QCOMPARE(limit.at(0).message, QString("There can only be 2 shifts per day"));
    }
    QCOMPARE(form->session->day().DayEditState, int(ShiftLimitError));
    const QString painted = WorkedRuns(form->session->day().DayMap, 2);
    QCOMPARE(painted, QString("01:00-02:00,03:00-04:00,05:00-06:00"));

    ClickTab(form->tabSchedule, EmployeesTabIndex);
    QCOMPARE(form->tabSchedule->currentIndex(), int(EmployeesTabIndex));
    {
        const DialogAnswerer refused({QString()});
        form->findChild<QPushButton*>("cmdEAdd")->click();
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).title, QString("Error"));
        QVERIFY2(refused.at(0).message.contains("more than 2 shifts"),
                 qPrintable(refused.at(0).message));
    }
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 2), painted);
    QCOMPARE(form->session->Employees.size(), 20);
    QVERIFY(form->session->RowChanged[2]);
}

QTEST_MAIN(TestDayEdges)
#include "tst_dayedges.moc"
