#include "app/frmschedule.h"
#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "data/templatestore.h"
#include "demodata.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testserver.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

namespace {

const QString ProgramPath = QStringLiteral(KESTRANE_PATH);

// Fills the database at address with the demo data of today, as kestrane-db demo does.
void writeDemo(const QString& address) {
    const QString connection = "demo-" + address;
    {
        QString error;
        QVERIFY2(OpenScheduleDb(address, &error, connection), qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection);
        QVERIFY2(WriteDemoData(db, QDate::currentDate(), &error), qPrintable(error));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

std::unique_ptr<frmSchedule> openWindow(const QString& address) {
    auto form = std::make_unique<frmSchedule>(address);
    if (!form->ok())
        qWarning("the window did not open: %s", qPrintable(form->error()));
    else if (!ShowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

} // namespace

// The main window on a database of a PostgreSQL server shows and saves what it does on a file.
class ServerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsWhatTheFileShows();
    void savesAWeekOnTheServer();
    void weekAnotherPlannerChangedIsRefusedWithTheEditsKept();
    void viewsWithoutEditsFollowAnotherPlannersSave();
    void openTemplateFollowsAnotherPlannersSave();
    void followingAnotherPlannerKeepsTheScrolledRows();
    void programStartsOnTheServer();
    void programRefusesAServerItCannotUse();

private:
    TestServer server;
    QTemporaryDir dir;
    int databases = 0;
    QString name;
    QString url;
    std::unique_ptr<DialogAnswerer> unexpectedDialogs;
    // Another planner's program on the same database, as its store functions save: a week
    // table cell of Ann (column 0 Sunday's first shift, 2 Monday's ...).
    void otherPlannerSaves(int column, const QString& cell);
    void arrangeAnnAndBo();
};

void ServerWindowTest::initTestCase() {
    START_TEST_SERVER(server);
}

void ServerWindowTest::init() {
    name = QString("window%1").arg(++databases);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    url = server.url(name);
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    unexpectedDialogs = std::make_unique<DialogAnswerer>();
}

void ServerWindowTest::cleanup() {
    unexpectedDialogs.reset();
    QSqlDatabase::database("check", false).close();
    QSqlDatabase::removeDatabase("check");
}

void ServerWindowTest::showsWhatTheFileShows() {
    writeDemo(url);
    const QString file = CreateFixtureDatabase(dir, "demo.mdb");
    writeDemo(file);
    auto onServer = openWindow(url);
    QVERIFY(onServer->ok());
    auto onFile = openWindow(file);
    QVERIFY(onFile->ok());
    const auto employees = [](frmSchedule& form) {
        return ItemTexts(form.findChild<QListWidget*>("lstENames"));
    };
    QVERIFY(employees(*onServer).size() >= 25);
    QCOMPARE(employees(*onServer), employees(*onFile));
    for (frmSchedule* form : {onServer.get(), onFile.get()}) {
        ClickTab(form->tabSchedule, WeekTabIndex);
        QTRY_COMPARE(form->state.WeekDate, WeekStartDate(QDate::currentDate()));
    }
    QCOMPARE(onServer->state.WeekTable, onFile->state.WeekTable);
    for (frmSchedule* form : {onServer.get(), onFile.get()}) {
        ClickTab(form->tabSchedule, DayTabIndex);
        QTRY_COMPARE(form->state.DayDate, QDate::currentDate());
    }
    for (int row = 0; row < onFile->state.Employees.size(); ++row)
        QCOMPARE(WorkedRuns(onServer->state.DayMap, row), WorkedRuns(onFile->state.DayMap, row));
}

void ServerWindowTest::savesAWeekOnTheServer() {
    server.connect(name, "check");
    {
        QSqlDatabase db = QSqlDatabase::database("check");
        AddFixtureEmployee(db, "A1", "Ann");
    }
    auto form = openWindow(url);
    QVERIFY(form->ok());
    ClickTab(form->tabSchedule, WeekTabIndex);
    const QDate week = WeekStartDate(QDate::currentDate());
    QTRY_COMPARE(form->state.WeekDate, week);
    WeekGridPicture* grid = form->weekTab->picWeekTable;
    // Sunday of Ann (the first column after the names): 08:00 to 12:00.
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(1, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(1, 0));
    QTRY_VERIFY(form->weekTab->mebPicHour->hasFocus());
    QTest::keyClicks(form->weekTab->mebPicHour, "08001200");
    QTest::keyClick(form->weekTab->mebPicHour, Qt::Key_Return);
    QTRY_VERIFY(form->cmdSave->isEnabled());
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QTRY_VERIFY(!form->cmdSave->isEnabled());
    QSqlDatabase db = QSqlDatabase::database("check");
    QSqlQuery stored(db);
    QVERIFY(stored.exec("Select Userid, StartDate, SunIn1, SunOut1, MonIn1 from UserSchedule"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), QString("A1"));
    QCOMPARE(stored.value(1).toString(), DateToStored(week));
    QCOMPARE(stored.value(2).toString(), QString("08:00:00"));
    QCOMPARE(stored.value(3).toString(), QString("12:00:00"));
    QVERIFY(stored.isNull(4));
    QVERIFY(!stored.next());
}

void ServerWindowTest::arrangeAnnAndBo() {
    QSqlDatabase db = server.connect(name, "check");
    AddFixtureEmployee(db, "A1", "Ann");
    AddFixtureEmployee(db, "B2", "Bo");
}

void ServerWindowTest::otherPlannerSaves(int column, const QString& cell) {
    const QString connection = "other-planner";
    {
        QString error;
        QVERIFY2(OpenScheduleDb(url, &error, connection), qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection);
        const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
        QVector<QStringList> table;
        QVector<bool> changed;
        const QDate week = WeekStartDate(QDate::currentDate());
        LoadWeekSchedule(db, employees, week, table, employees.size(), changed);
        table[0][column] = cell;
        changed[0] = true;
        QVERIFY2(SaveWeekSchedule(db, employees, week, table, changed, &error), qPrintable(error));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void ServerWindowTest::weekAnotherPlannerChangedIsRefusedWithTheEditsKept() {
    arrangeAnnAndBo();
    auto form = openWindow(url);
    QVERIFY(form->ok());
    ClickTab(form->tabSchedule, WeekTabIndex);
    const QDate week = WeekStartDate(QDate::currentDate());
    QTRY_COMPARE(form->state.WeekDate, week);
    WeekGridPicture* grid = form->weekTab->picWeekTable;
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(1, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(1, 0));
    QTRY_VERIFY(form->weekTab->mebPicHour->hasFocus());
    QTest::keyClicks(form->weekTab->mebPicHour, "08001200");
    QTest::keyClick(form->weekTab->mebPicHour, Qt::Key_Return);
    QTRY_VERIFY(form->cmdSave->isEnabled());

    otherPlannerSaves(0, "07:00 - 15:00");

    {
        const auto seen = AnswerNextDialog();
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QTRY_VERIFY(seen->seen);
        QCOMPARE(seen->message,
                 QString("The week of %1 of Ann was changed by someone else; reload it to see "
                         "their changes, or save again to replace them.")
                     .arg(week.toString("MM-dd-yyyy")));
    }
    QVERIFY(form->cmdSave->isEnabled());
    QCOMPARE(form->state.WeekTable[0][0], QString("08:00 - 12:00"));
    QSqlDatabase db = QSqlDatabase::database("check");
    QSqlQuery stored(db);
    QVERIFY(stored.exec("Select SunIn1 from UserSchedule where Userid = 'A1'"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), QString("07:00:00"));

    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QTRY_VERIFY(!form->cmdSave->isEnabled());
    QVERIFY(stored.exec("Select SunIn1 from UserSchedule where Userid = 'A1'"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), QString("08:00:00"));
}

void ServerWindowTest::viewsWithoutEditsFollowAnotherPlannersSave() {
    arrangeAnnAndBo();
    auto form = openWindow(url);
    QVERIFY(form->ok());
    ClickTab(form->tabSchedule, WeekTabIndex);
    QTRY_COMPARE(form->state.WeekDate, WeekStartDate(QDate::currentDate()));
    QCOMPARE(form->state.WeekTable[0][0], QString());
    otherPlannerSaves(0, "07:00 - 15:00");
    QTRY_COMPARE(form->state.WeekTable[0][0], QString("07:00 - 15:00"));
    QVERIFY(!form->cmdSave->isEnabled());

    ClickTab(form->tabSchedule, DayTabIndex);
    const QDate today = QDate::currentDate();
    QTRY_COMPARE(form->state.DayDate, today);
    QVERIFY(WorkedRuns(form->state.DayMap, 0) != "09:00-17:00");
    otherPlannerSaves(2 * (today.dayOfWeek() % 7), "09:00 - 17:00");
    QTRY_COMPARE(WorkedRuns(form->state.DayMap, 0), QString("09:00-17:00"));
}

void ServerWindowTest::openTemplateFollowsAnotherPlannersSave() {
    {
        QSqlDatabase db = server.connect(name, "check");
        InsertTemplate(db, "Early", ShiftRecord());
    }
    auto form = openWindow(url);
    QVERIFY(form->ok());
    ClickTab(form->tabSchedule, TemplateTabIndex);
    auto* list = form->findChild<QListWidget*>("lstSchedules");
    QTRY_COMPARE(ItemTexts(list), QStringList{"Early"});
    list->setCurrentRow(0);
    QTRY_COMPARE(form->state.TemplateMode, TemplateMode::Editing);
    QCOMPARE(WorkedRuns(form->state.TemplateMap, 1), QString());
    const QString connection = "other-planner";
    {
        QString error;
        QVERIFY2(OpenScheduleDb(url, &error, connection), qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection);
        QVERIFY(OpenTemplateNamed(db, "Early"));
        const auto monday = [](ShiftRecord& shifts) {
            shifts.in(1, 1) = QTime(6, 0);
            shifts.out(1, 1) = QTime(14, 0);
        };
        QCOMPARE(StoreTemplateShifts(db, "Early", monday).outcome, TemplateChange::Stored);
        QCOMPARE(AddTemplate(db, "Late", monday).outcome, TemplateChange::Stored);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    QTRY_COMPARE(ItemTexts(list), (QStringList{"Early", "Late"}));
    QTRY_COMPARE(WorkedRuns(form->state.TemplateMap, 1), QString("06:00-14:00"));
    QCOMPARE(form->state.TemplateMode, TemplateMode::Editing);
    QCOMPARE(list->currentItem()->text(), QString("Early"));
    QVERIFY(!form->cmdSave->isEnabled());
}

void ServerWindowTest::followingAnotherPlannerKeepsTheScrolledRows() {
    {
        QSqlDatabase db = server.connect(name, "check");
        AddNumberedEmployees(db, 30);
    }
    auto form = openWindow(url);
    QVERIFY(form->ok());
    ClickTab(form->tabSchedule, WeekTabIndex);
    QTRY_COMPARE(form->state.WeekDate, WeekStartDate(QDate::currentDate()));
    auto* names = form->findChild<QScrollBar*>("vscWeekNames");
    QVERIFY(names && names->maximum() >= 10);
    names->setValue(10);
    otherPlannerSaves(0, "07:00 - 15:00");
    QTRY_COMPARE(form->state.WeekTable[0][0], QString("07:00 - 15:00"));
    QCOMPARE(names->value(), 10);
    QVERIFY(!form->cmdSave->isEnabled());
}

// The built program opens the server database and keeps its connection while it runs.
void ServerWindowTest::programStartsOnTheServer() {
    writeDemo(url);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(ProgramPath, {"--database", url});
    QVERIFY(program.waitForStarted(60000));
    QSqlDatabase db = server.connect(name, "check");
    const auto programConnected = [&] {
        QSqlQuery query(db);
        return query.exec("Select count(*) from pg_stat_activity where application_name = "
                          "'kestrane' and datname = current_database()") &&
               query.next() && query.value(0).toInt() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(programConnected(), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(!err.contains("kestrane:"), err.constData());
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

// The program tells on standard error why it cannot use the server database; nobody can
// answer the message of another process, so the test ends the program then.
void ServerWindowTest::programRefusesAServerItCannotUse() {
    const QString missing = server.url("nosuchplan");
    QProcess program;
    program.start(ProgramPath, {"--database", missing});
    QVERIFY(program.waitForStarted(60000));
    QByteArray err;
    const QByteArray expected = "kestrane: Cannot connect to the database " + missing.toUtf8() +
                                ": connection to server at \"127.0.0.1\"";
    QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains(expected), 20000);
    QVERIFY2(err.contains("database \"nosuchplan\" does not exist"), err.constData());
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

QTEST_MAIN(ServerWindowTest)
#include "tst_serverwindow.moc"
