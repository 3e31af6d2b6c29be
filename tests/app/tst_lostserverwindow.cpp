#include "app/frmschedule.h"
#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testserver.h"
#include "testsupport.h"
#include "weekrowtext.h"
#include "widgets/maskededit.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

namespace {

const QString SaveQuestion = QStringLiteral("Do you want to save the current schedules?");

} // namespace

// The main window on a server that stops and starts again: the edits on screen stay, what
// failed is told in words, and the next Save once the server is back writes them, checked
// against what another planner saved meanwhile.
class LostServerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keptWeekEditsAreSavedOnceTheServerIsBack_data();
    void keptWeekEditsAreSavedOnceTheServerIsBack();
    void failedLoadAfterNoShowsTheEditsAsChanged();

private:
    // Opens the window on the Week tab of this week and types a cell of Ann's row.
    void openAndType(const QString& digits);
    void type(int column, const QString& digits);
    // Ctrl+S, once the window is active again after a message.
    void pressSave();
    // Another planner's program, connected anew, saves a week table cell of a row (row 0 Ann,
    // 1 Bo; column 0 Sunday's first shift).
    void otherPlannerSaves(int row, int column, const QString& cell);
    // Ann's first shift of a day ("Sun", "Mon") as stored, read on a connection of the test's
    // own opened for it; empty without her row.
    QString stored(const QString& day);
    QString unreachable() const {
        return QString("The server 127.0.0.1:%1 cannot be reached; your changes are kept.")
            .arg(server.port());
    }

    TestServer server;
    int databases = 0;
    QString name;
    QString url;
    QDate week;
    std::unique_ptr<frmSchedule> form;
    std::unique_ptr<DialogAnswerer> unexpectedDialogs;
};

void LostServerWindowTest::initTestCase() {
    START_TEST_SERVER(server);
}

void LostServerWindowTest::init() {
    name = QString("lostwindow%1").arg(++databases);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    url = server.url(name);
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    {
        QSqlDatabase db = server.connect(name, "arrange");
        AddFixtureEmployee(db, "A1", "Ann");
        AddFixtureEmployee(db, "B2", "Bo");
        db.close();
    }
    QSqlDatabase::removeDatabase("arrange");
    week = WeekStartDate(QDate::currentDate());
    unexpectedDialogs = std::make_unique<DialogAnswerer>();
}

void LostServerWindowTest::cleanup() {
    form.reset();
    unexpectedDialogs.reset();
    // A test that failed with the server stopped leaves it running for the next.
    server.startAgain();
}

void LostServerWindowTest::type(int column, const QString& digits) {
    WeekGridPicture* grid = form->weekTab->picWeekTable;
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(column, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(column, 0));
    MaskedEdit* editor = form->weekTab->mebPicHour;
    QTRY_VERIFY(editor->hasFocus());
    // Typed over what the cell holds.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    editor->setCursorPosition(0);
    QTest::keyClicks(editor, digits);
    QTest::keyClick(form->weekTab->mebPicHour, Qt::Key_Return);
    QTRY_VERIFY(form->cmdSave->isEnabled());
}

void LostServerWindowTest::pressSave() {
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(KeyTarget(form.get()), Qt::Key_S, Qt::ControlModifier);
}

void LostServerWindowTest::openAndType(const QString& digits) {
    form = std::make_unique<frmSchedule>(url);
    QVERIFY2(form->ok(), qPrintable(form->error()));
    QVERIFY(ShowActive(form.get()));
    ClickTab(form->tabSchedule, WeekTabIndex);
    QTRY_COMPARE(form->session->week().WeekDate, week);
    type(1, digits);
}

void LostServerWindowTest::otherPlannerSaves(int row, int column, const QString& cell) {
    const QString connection = "other-planner";
    {
        QString error;
        QVERIFY2(OpenScheduleDb(url, &error, connection), qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection);
        const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
        WeekTableRows table;
        QVector<bool> changed;
        LoadWeekSchedule(db, employees, week, table, employees.size(), changed);
        SetCellText(table[row], column, cell);
        changed[row] = true;
        QVERIFY2(SaveWeekSchedule(db, employees, week, table, changed, &error), qPrintable(error));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

QString LostServerWindowTest::stored(const QString& day) {
    QString shift;
    {
        QSqlDatabase db = server.connect(name, "check");
        QSqlQuery query(db);
        if (!query.exec(
                QString("Select %1In1, %1Out1 from UserSchedule where Userid = 'A1'").arg(day)))
            qFatal("%s", qPrintable(query.lastError().text()));
        if (query.next())
            shift = query.value(0).toString() + "-" + query.value(1).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase("check");
    return shift;
}

void LostServerWindowTest::keptWeekEditsAreSavedOnceTheServerIsBack_data() {
    QTest::addColumn<QString>("theirs"); // Ann's Sunday as another planner saves it meanwhile
    QTest::newRow("nobody else saved") << "";
    QTest::newRow("another planner saved") << "07:00 - 15:00";
}

void LostServerWindowTest::keptWeekEditsAreSavedOnceTheServerIsBack() {
    QFETCH(QString, theirs);
    openAndType("08001200");
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QTRY_VERIFY(!form->cmdSave->isEnabled());
    QCOMPARE(stored("Sun"), QString("08:00:00-12:00:00"));

    type(3, "09001300");
    QVERIFY2(server.stopServer(), qPrintable(server.error()));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DialogAnswerer told({QString()});
        pressSave();
        QTRY_VERIFY(told.allAnswered());
        QCOMPARE(told.at(0).title, QString("Error"));
        QCOMPARE(told.at(0).message, unreachable());
        QVERIFY(form->cmdSave->isEnabled());
        QCOMPARE(form->session->week().WeekEditState, int(Changed));
        QCOMPARE(form->session->week().WeekTable[0].text(2), QString("09:00 - 13:00"));
    }
    QVERIFY2(server.startAgain(), qPrintable(server.error()));

    if (!theirs.isEmpty()) {
        otherPlannerSaves(0, 0, theirs);
        const DialogAnswerer told({QString()});
        pressSave();
        QTRY_VERIFY(told.allAnswered());
        QCOMPARE(told.at(0).message,
                 QString("The week of %1 of Ann was changed by someone else; reload it to see "
                         "their changes, or save again to replace them.")
                     .arg(week.toString("MM-dd-yyyy")));
        QCOMPARE(stored("Sun"), QString("07:00:00-15:00:00"));
        QVERIFY(form->cmdSave->isEnabled());
    }
    pressSave();
    QTRY_VERIFY(!form->cmdSave->isEnabled());
    QCOMPARE(stored("Mon"), QString("09:00:00-13:00:00"));

    // The window listens again: with no edits held, another planner's save is shown.
    otherPlannerSaves(1, 0, "10:00 - 14:00");
    QTRY_COMPARE(form->session->week().WeekTable[1].text(0), QString("10:00 - 14:00"));
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString("09:00 - 13:00"));
    QVERIFY(unexpectedDialogs->allAnswered());
}

// ">>" with No to the save question while the server is away: the next week cannot be read,
// so the tab goes on showing the edits as edits, and Save writes them once the server is back.
void LostServerWindowTest::failedLoadAfterNoShowsTheEditsAsChanged() {
    openAndType("08001200");
    QVERIFY2(server.stopServer(), qPrintable(server.error()));
    {
        const DialogAnswerer dialogs({"cmd2", QString()});
        QTest::mouseClick(form->weekTab->cmdNextWeek, Qt::LeftButton);
        QTRY_VERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(dialogs.at(0).message, SaveQuestion);
        QCOMPARE(dialogs.at(1).message, unreachable());
    }
    QCOMPARE(form->session->week().WeekDate, week);
    QCOMPARE(form->weekTab->mebWeekDate->maskedText(), week.toString("MM-dd-yyyy"));
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QVERIFY(form->cmdSave->isEnabled());
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString("08:00 - 12:00"));

    QVERIFY2(server.startAgain(), qPrintable(server.error()));
    QCOMPARE(stored("Sun"), QString());
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QTRY_VERIFY(!form->cmdSave->isEnabled());
    QCOMPARE(stored("Sun"), QString("08:00:00-12:00:00"));
    QVERIFY(unexpectedDialogs->allAnswered());
}

QTEST_MAIN(LostServerWindowTest)
#include "tst_lostserverwindow.moc"
