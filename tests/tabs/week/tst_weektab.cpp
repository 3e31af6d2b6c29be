#include "app/frmschedule.h"
#include "data/records.h"
#include "data/schema.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "weekrowtext.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The Week tab's Save, Cancel, leaving and closing on the week table the tab edits.
class WeekTabTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reloadTakesTheWeeksSundayAndTheTemplate();
    void leavingWithEditsAsks_data();
    void leavingWithEditsAsks();
    void closingWithNoWritesNothing();
    void saveButtonWritesAndCancelEmpties();

private:
    void editTuesday();
    int storedRows();

    std::unique_ptr<WindowFixture> window;
    // Borrowed from window, which owns the form, so it is valid only between init and cleanup.
    frmSchedule* form = nullptr;
};

void WeekTabTest::init() {
    window = OpenWindowFixture(
        [](QSqlDatabase& db) {
            ShiftRecord early;
            for (int day = 1; day <= 5; ++day) {
                early.in(day, 1) = QTime(6, 0);
                early.out(day, 1) = QTime(14, 0);
            }
            const qint64 id = InsertTemplate(db, "Early", early);
            AddFixtureEmployee(db, "E1", "Ann", id, id);
        },
        WindowShown::Exposed);
    QVERIFY(window);
    form = window->form.get();
    QVERIFY(form->ok());
    form->tabSchedule->setCurrentIndex(WeekTabIndex);
    form->session->week().WeekDate = QDate(1996, 6, 5); // a Wednesday
    form->weekTab->ReloadWeek();
}

void WeekTabTest::cleanup() {
    // The window goes before the connection is removed, because Qt warns about removing a
    // connection that is still in use.
    form = nullptr;
    window.reset();
    QSqlDatabase::removeDatabase("fixture");
}

void WeekTabTest::editTuesday() {
    // What the week cell editor leaves behind after a typed change.
    SetCellText(form->session->week().WeekTable[0], 4, "07:00 - 15:00");
    form->session->RowChanged[0] = true;
    form->session->week().WeekEditState = Changed;
    form->RefreshCurrentTab();
}

int WeekTabTest::storedRows() {
    QSqlDatabase db = FixtureConnection(window->path);
    return CountRecords(db, UserScheduleTable);
}

void WeekTabTest::reloadTakesTheWeeksSundayAndTheTemplate() {
    QCOMPARE(form->session->week().WeekDate, QDate(1996, 6, 2));
    QCOMPARE(form->session->week().WeekLoaded, 3);
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString("06:00 - 14:00"));
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString());
}

void WeekTabTest::leavingWithEditsAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("tuesday");
    QTest::addColumn<int>("state");
    QTest::newRow("Yes saves") << "cmd1" << 1 << "07:00 - 15:00" << int(Saved);
    // No leaves the table unwritten and brings back the template's hours in place of the edit.
    QTest::newRow("No reloads") << "cmd2" << 0 << "06:00 - 14:00" << int(Unchanged);
}

void WeekTabTest::leavingWithEditsAsks() {
    QFETCH(QString, answer);
    QFETCH(int, rows);
    QFETCH(QString, tuesday);
    QFETCH(int, state);
    editTuesday();
    QVERIFY(form->cmdSave->isEnabled() && form->cmdCancel->isEnabled());
    auto seen = AnswerNextDialog(answer);
    form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Warning"));
    QCOMPARE(seen->message, QString("Do you want to save the current schedules?"));
    QCOMPARE(form->session->week().WeekEditState, state);
    QCOMPARE(storedRows(), rows);
    QCOMPARE(form->session->week().WeekTable[0].text(4), tuesday);
}

void WeekTabTest::closingWithNoWritesNothing() {
    editTuesday();
    auto seen = AnswerNextDialog("cmd2");
    QVERIFY(form->close());
    QVERIFY(seen->seen);
    QCOMPARE(seen->message, QString("Do you want to save the current schedules?"));
    QCOMPARE(storedRows(), 0);
}

void WeekTabTest::saveButtonWritesAndCancelEmpties() {
    editTuesday();
    form->cmdSave->click();
    QCOMPARE(form->session->week().WeekEditState, int(Saved));
    QCOMPARE(storedRows(), 1);
    QVERIFY(!form->cmdSave->isEnabled());

    editTuesday();
    form->cmdCancel->click();
    QCOMPARE(form->session->week().WeekEditState, int(Unchanged));
    QCOMPARE(form->session->week().WeekDate, NoDate);
    QCOMPARE(form->session->week().WeekLoaded, 0);
    QCOMPARE(form->session->week().WeekTable[0].text(4), QString());
    QVERIFY(!form->cmdSave->isEnabled() && !form->cmdCancel->isEnabled());
    QCOMPARE(storedRows(), 1);
}

QTEST_MAIN(WeekTabTest)
#include "tst_weektab.moc"
