#include "app/frmschedule.h"
#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "demodata.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testserver.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QListWidget>
#include <QProcess>
#include <QPushButton>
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
    void programStartsOnTheServer();
    void programRefusesAServerItCannotUse();

private:
    TestServer server;
    QTemporaryDir dir;
    int databases = 0;
    QString name;
    QString url;
    std::unique_ptr<DialogAnswerer> unexpectedDialogs;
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
