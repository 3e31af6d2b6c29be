#include "app/databasecheck.h"
#include "app/frmschedule.h"
#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/rowversions.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "data/templatestore.h"
#include "demodata.h"
#include "tabs/day/daytab.h"
#include "tabs/employees/employeestab.h"
#include "tabs/reports/reportstab.h"
#include "tabs/template/templatetab.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testserver.h"
#include "testsupport.h"
#include "weekrowtext.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

namespace {

// The build has to define the macro as a string literal holding the path of the program; the last
// two tests start it.
const QString ProgramPath = QStringLiteral(KESTRANE_PATH);

// Presses cmd1, the button that confirms a delete in the tests below.
DialogAnswer Yes() {
    return DialogAnswer("cmd1");
}

// Fills the database at address with the demo data of today, as kestrane-db demo does.
void writeDemo(const QString& address) {
    // Connection names are global to the process, so the address is made part of the name to keep
    // the server's connection and the file's apart.
    const QString connection = "demo-" + address;
    {
        // The block ends the life of the db handle before removeDatabase runs; Qt warns that a
        // connection is still in use if a handle to it remains.
        QString error;
        QVERIFY2(OpenScheduleDb(address, &error, connection), qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection);
        QVERIFY2(WriteDemoData(db, QDate::currentDate(), &error), qPrintable(error));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// Answers the export's file dialog as a user does: types the name and presses Enter.
DialogAnswer SaveAs(const QString& path) {
    return [path](QDialog* dialog) {
        QVERIFY(qobject_cast<QFileDialog*>(dialog));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    };
}

// QVERIFY returns without a value and so cannot stand in a function that returns one. Problems are
// written as warnings instead, and the form is handed back even when it failed to open, which is
// why callers check ok() before they use it.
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
    void templateRenameAnotherPlannerChangedIsRefusedWithTheEditsKept();
    void templateDeleteAnotherPlannerRenamedIsRefusedOnce();
    void templateFilterFollowsAnotherPlannersTemplates();
    void templateFilterFollowsAnotherPlannersTemplatesDuringEdits();
    void dayLoadedBeforeTheWeekReloadedIsCheckedAgainstItsOwnLoad();
    void loginThatMayOnlyReadLooksAndExports();
    void loginThatMayOnlyReadIsRefusedEachChange();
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
    // Another planner's program on the same database runs work with its connection.
    void otherPlannerRuns(const std::function<void(QSqlDatabase&)>& work);
    // Opens the template named Early on the Template tab and paints Monday 12:00 to 17:00 into
    // it, unsaved.
    void openAndEditEarly(frmSchedule& form);
    // Adds a login that may only select from the tables and opens the window as it, the
    // start-up message answered and checked; readOnly becomes the sentence of its refusals.
    std::unique_ptr<frmSchedule> openReadingOnly(QString* readOnly);
    // The rows of the three tables, as the server gives them.
    QStringList storedRows();
};

// Runs work to its end before returning, so the caller may go straight on to wait for the window
// to react. The handle passed to work must not be kept beyond the call, because the connection is
// closed and removed afterwards.
void ServerWindowTest::otherPlannerRuns(const std::function<void(QSqlDatabase&)>& work) {
    const QString connection = "other-planner";
    {
        QString error;
        QVERIFY2(OpenScheduleDb(url, &error, connection), qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection);
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void ServerWindowTest::openAndEditEarly(frmSchedule& form) {
    ClickTab(form.tabSchedule, TemplateTabIndex);
    QListWidget* list = form.templateTab->lstSchedules;
    QTRY_VERIFY(!list->findItems("Early", Qt::MatchExactly).isEmpty());
    list->setCurrentItem(list->findItems("Early", Qt::MatchExactly).first());
    QTRY_COMPARE(form.session->templates().TemplateMode, TemplateMode::Editing);
    const int c = form.session->templates().TemplateCellsPerHour;
    PaintCells(form.templateTab->grid, 1, 12 * c, 17 * c - 1);
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
}

void ServerWindowTest::initTestCase() {
    START_TEST_SERVER(server);
}

void ServerWindowTest::init() {
    // Counting up gives window1, window2 and so on, so rows stored by one test cannot turn up in
    // the next.
    name = QString("window%1").arg(++databases);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    url = server.url(name);
    QString error;
    // Given a server address here, not a file path. It follows createDatabase, since the database
    // must exist before it can be filled, and comes before any window opens it.
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    unexpectedDialogs = std::make_unique<DialogAnswerer>();
}

void ServerWindowTest::cleanup() {
    unexpectedDialogs.reset();
    // The false keeps Qt from opening the connection just to close it, and a test that never made
    // check gets an invalid handle, on which close does nothing. The temporary handle is gone by
    // the next statement, so the connection can be removed and the next test can use the name for
    // another database.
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
    // Only a file's pages are checked for damage.
    QVERIFY(onFile->findChild<DatabaseFileCheck*>());
    QVERIFY(!onServer->findChild<DatabaseFileCheck*>());
    for (frmSchedule* form : {onServer.get(), onFile.get()}) {
        ClickTab(form->tabSchedule, WeekTabIndex);
        QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(QDate::currentDate()));
    }
    QCOMPARE(onServer->session->week().WeekTable, onFile->session->week().WeekTable);
    for (frmSchedule* form : {onServer.get(), onFile.get()}) {
        ClickTab(form->tabSchedule, DayTabIndex);
        QTRY_COMPARE(form->session->day().DayDate, QDate::currentDate());
    }
    for (int row = 0; row < onFile->session->Employees.size(); ++row)
        QCOMPARE(WorkedRuns(onServer->session->day().DayMap, row),
                 WorkedRuns(onFile->session->day().DayMap, row));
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
    QTRY_COMPARE(form->session->week().WeekDate, week);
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

// Ann comes first in the window's list, so row 0 of the week table and of the day map is hers in
// the tests that use this; Bo is row 1.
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
        WeekTableRows table;
        QVector<bool> changed;
        const QDate week = WeekStartDate(QDate::currentDate());
        LoadWeekSchedule(db, employees, week, table, employees.size(), changed);
        SetCellText(table[0], column, cell);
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
    QTRY_COMPARE(form->session->week().WeekDate, week);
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
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString("08:00 - 12:00"));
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
    QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(QDate::currentDate()));
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString());
    otherPlannerSaves(0, "07:00 - 15:00");
    QTRY_COMPARE(form->session->week().WeekTable[0].text(0), QString("07:00 - 15:00"));
    QVERIFY(!form->cmdSave->isEnabled());

    ClickTab(form->tabSchedule, DayTabIndex);
    const QDate today = QDate::currentDate();
    QTRY_COMPARE(form->session->day().DayDate, today);
    QVERIFY(WorkedRuns(form->session->day().DayMap, 0) != "09:00-17:00");
    otherPlannerSaves(2 * (today.dayOfWeek() % 7), "09:00 - 17:00");
    QTRY_COMPARE(WorkedRuns(form->session->day().DayMap, 0), QString("09:00-17:00"));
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
    QTRY_COMPARE(form->session->templates().TemplateMode, TemplateMode::Editing);
    QCOMPARE(WorkedRuns(form->session->templates().TemplateMap, 1), QString());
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
    QTRY_COMPARE(WorkedRuns(form->session->templates().TemplateMap, 1), QString("06:00-14:00"));
    QCOMPARE(form->session->templates().TemplateMode, TemplateMode::Editing);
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
    QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(QDate::currentDate()));
    auto* names = form->findChild<QScrollBar*>("vscWeekNames");
    QVERIFY(names && names->maximum() >= 10);
    names->setValue(10);
    otherPlannerSaves(0, "07:00 - 15:00");
    QTRY_COMPARE(form->session->week().WeekTable[0].text(0), QString("07:00 - 15:00"));
    QCOMPARE(names->value(), 10);
    QVERIFY(!form->cmdSave->isEnabled());
}

void ServerWindowTest::templateRenameAnotherPlannerChangedIsRefusedWithTheEditsKept() {
    {
        QSqlDatabase db = server.connect(name, "check");
        InsertTemplate(db, "Early", ShiftRecord());
    }
    auto form = openWindow(url);
    QVERIFY(form->ok());
    openAndEditEarly(*form);
    otherPlannerRuns([](QSqlDatabase& db) {
        QVERIFY(OpenTemplateNamed(db, "Early"));
        const auto sunday = [](ShiftRecord& shifts) {
            shifts.in(0, 1) = QTime(6, 0);
            shifts.out(0, 1) = QTime(14, 0);
        };
        QCOMPARE(StoreTemplateShifts(db, "Early", sunday).outcome, TemplateChange::Stored);
    });
    QLineEdit* box = form->templateTab->txtTempName;
    {
        DialogAnswerer script({DialogAnswer("")});
        form->activateWindow();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, "Dawn");
        form->templateTab->lstDays->setFocus();
        QTRY_VERIFY(script.allAnswered());
        QCOMPARE(script.seen().first().message,
                 QString("The template Early was changed by someone else; open it again to see "
                         "their changes, or rename it again to rename it all the same."));
    }
    QSqlDatabase db = QSqlDatabase::database("check");
    QCOMPARE(TemplateNamesByName(db), QStringList{"Early"});
    QCOMPARE(form->session->templates().CurrentTemplateName, QString("Early"));
    QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
    QCOMPARE(WorkedRuns(form->session->templates().TemplateMap, 1), QString("12:00-17:00"));

    // Renamed again, the name is this planner's; the unsaved shifts are still to be saved.
    {
        form->activateWindow();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, "Dawn");
        form->templateTab->lstDays->setFocus();
        QTRY_COMPARE(form->session->templates().CurrentTemplateName, QString("Dawn"));
    }
    QCOMPARE(TemplateNamesByName(db), QStringList{"Dawn"});
    QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QTRY_VERIFY(!form->cmdSave->isEnabled());
    QCOMPARE(FindTemplateByName(db, "Dawn")->shifts.in(1, 1), QTime(12, 0));
}

void ServerWindowTest::templateDeleteAnotherPlannerRenamedIsRefusedOnce() {
    {
        QSqlDatabase db = server.connect(name, "check");
        InsertTemplate(db, "Early", ShiftRecord());
    }
    auto form = openWindow(url);
    QVERIFY(form->ok());
    openAndEditEarly(*form);
    otherPlannerRuns([](QSqlDatabase& db) {
        QCOMPARE(RenameTemplateNamed(db, "Early", "Morning").outcome, TemplateChange::Stored);
    });
    QSqlDatabase db = QSqlDatabase::database("check");
    {
        DialogAnswerer script({Yes(), DialogAnswer("")});
        form->templateTab->cmdDelete->click();
        QTRY_VERIFY(script.allAnswered());
        QCOMPARE(script.seen()[1].message,
                 QString("The template Early was changed by someone else; open it again to see "
                         "their changes, or delete it again to delete it all the same."));
    }
    QCOMPARE(TemplateNamesByName(db), QStringList{"Morning"});
    QCOMPARE(form->session->templates().TemplateMode, TemplateMode::Editing);
    QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
    {
        DialogAnswerer script({Yes()});
        form->templateTab->cmdDelete->click();
        QTRY_VERIFY(script.allAnswered());
    }
    QCOMPARE(TemplateNamesByName(db), QStringList());
    QCOMPARE(form->session->templates().TemplateMode, TemplateMode::None);
}

void ServerWindowTest::templateFilterFollowsAnotherPlannersTemplates() {
    {
        QSqlDatabase db = server.connect(name, "check");
        const qint64 early = InsertTemplate(db, "Early", ShiftRecord());
        AddFixtureEmployee(db, "A1", "Ann", early, early);
        AddFixtureEmployee(db, "B2", "Bo");
    }
    auto form = openWindow(url);
    QVERIFY(form->ok());
    ClickTab(form->tabSchedule, DayTabIndex);
    QComboBox* filter = form->cboSchedules;
    QTRY_COMPARE(ItemTexts(filter), (QStringList{"All", "Early"}));
    filter->setCurrentIndex(1);
    QTRY_COMPARE(form->session->Employees.size(), 1);

    otherPlannerRuns([](QSqlDatabase& db) {
        QCOMPARE(AddTemplate(db, "Late", [](ShiftRecord&) {}).outcome, TemplateChange::Stored);
    });
    QTRY_COMPARE(ItemTexts(filter), (QStringList{"All", "Early", "Late"}));
    QCOMPARE(filter->currentText(), QString("Early"));
    QCOMPARE(form->session->Employees.size(), 1);

    otherPlannerRuns([](QSqlDatabase& db) {
        QCOMPARE(RenameTemplateNamed(db, "Late", "Night").outcome, TemplateChange::Stored);
    });
    QTRY_COMPARE(ItemTexts(filter), (QStringList{"All", "Early", "Night"}));
    QCOMPARE(filter->currentText(), QString("Early"));

    // The chosen template gone, the filter lists everyone, as after a delete here.
    otherPlannerRuns([](QSqlDatabase& db) {
        QCOMPARE(DeleteTemplateNamed(db, "Early").outcome, TemplateChange::Stored);
    });
    QTRY_COMPARE(ItemTexts(filter), (QStringList{"All", "Night"}));
    QCOMPARE(filter->currentIndex(), 0);
    QTRY_COMPARE(form->session->Employees.size(), 2);
    QVERIFY(!form->cmdSave->isEnabled());
}

// Filled anew without a choice that lists anyone anew, the filter follows at once; the edits
// and the employees listed stay.
void ServerWindowTest::templateFilterFollowsAnotherPlannersTemplatesDuringEdits() {
    {
        QSqlDatabase db = server.connect(name, "check");
        const qint64 early = InsertTemplate(db, "Early", ShiftRecord());
        AddFixtureEmployee(db, "A1", "Ann", early, early);
        AddFixtureEmployee(db, "B2", "Bo");
    }
    auto form = openWindow(url);
    QVERIFY(form->ok());
    ClickTab(form->tabSchedule, WeekTabIndex);
    QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(QDate::currentDate()));
    QComboBox* filter = form->cboSchedules;
    QTRY_COMPARE(ItemTexts(filter), (QStringList{"All", "Early"}));
    filter->setCurrentIndex(1);
    QTRY_COMPARE(form->session->Employees.size(), 1);
    WeekGridPicture* grid = form->weekTab->picWeekTable;
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(1, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(1, 0));
    QTRY_VERIFY(form->weekTab->mebPicHour->hasFocus());
    QTest::keyClicks(form->weekTab->mebPicHour, "08001200");
    QTest::keyClick(form->weekTab->mebPicHour, Qt::Key_Return);
    QTRY_VERIFY(form->cmdSave->isEnabled());

    otherPlannerRuns([](QSqlDatabase& db) {
        QCOMPARE(AddTemplate(db, "Late", [](ShiftRecord&) {}).outcome, TemplateChange::Stored);
    });
    QTRY_COMPARE(ItemTexts(filter), (QStringList{"All", "Early", "Late"}));
    QCOMPARE(filter->currentText(), QString("Early"));
    // The chosen template gone, listing everyone waits for the edits. The program hears of
    // the saves before this test does.
    int heard = 0;
    QObject context;
    FollowOtherSaves(form->session->ScheduleDb, &context, [&] { ++heard; });
    otherPlannerRuns([](QSqlDatabase& db) {
        QCOMPARE(DeleteTemplateNamed(db, "Late").outcome, TemplateChange::Stored);
        QCOMPARE(RenameTemplateNamed(db, "Early", "Dawn").outcome, TemplateChange::Stored);
        QCOMPARE(AddTemplate(db, "Night", [](ShiftRecord&) {}).outcome, TemplateChange::Stored);
    });
    QTRY_COMPARE(heard, 3);
    QCOMPARE(ItemTexts(filter), (QStringList{"All", "Early", "Late"}));
    QCOMPARE(filter->currentText(), QString("Early"));
    QCOMPARE(form->session->Employees.size(), 1);
    QVERIFY(form->cmdSave->isEnabled());
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString("08:00 - 12:00"));
    // Saved, the edits no longer hold back what the other planner did.
    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QTRY_COMPARE(ItemTexts(filter), (QStringList{"All", "Dawn", "Night"}));
    QCOMPARE(filter->currentIndex(), 0);
    QTRY_COMPARE(form->session->Employees.size(), 2);
    QVERIFY(!form->cmdSave->isEnabled());
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString("08:00 - 12:00"));
}

// Another planner's save heard while the Week tab held edits reads nothing again; the edits
// discarded on leaving, the Week tab reads the week again, and the Day tab still shows the day
// it read before their save: its save is checked against that.
void ServerWindowTest::dayLoadedBeforeTheWeekReloadedIsCheckedAgainstItsOwnLoad() {
    arrangeAnnAndBo();
    auto form = openWindow(url);
    QVERIFY(form->ok());
    const QDate today = QDate::currentDate();
    ClickTab(form->tabSchedule, DayTabIndex);
    QTRY_COMPARE(form->session->day().DayDate, today);
    ClickTab(form->tabSchedule, WeekTabIndex);
    QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(today));
    WeekGridPicture* grid = form->weekTab->picWeekTable;
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(1, 1));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(1, 1));
    QTRY_VERIFY(form->weekTab->mebPicHour->hasFocus());
    QTest::keyClicks(form->weekTab->mebPicHour, "08001200");
    QTest::keyClick(form->weekTab->mebPicHour, Qt::Key_Return);
    QTRY_VERIFY(form->cmdSave->isEnabled());

    int heard = 0;
    QObject context;
    FollowOtherSaves(form->session->ScheduleDb, &context, [&] { ++heard; });
    const int todayColumn = 2 * (today.dayOfWeek() % 7);
    otherPlannerSaves(todayColumn, "09:00 - 17:00");
    QTRY_COMPARE(heard, 1);
    {
        DialogAnswerer script({DialogAnswer("cmd2")});
        ClickTab(form->tabSchedule, DayTabIndex);
        QTRY_VERIFY(script.allAnswered());
    }
    QTRY_COMPARE(form->tabSchedule->currentIndex(), int(DayTabIndex));
    QCOMPARE(form->session->week().WeekTable[0].text(todayColumn), QString("09:00 - 17:00"));
    QCOMPARE(WorkedRuns(form->session->day().DayMap, 0), QString());

    const int c = form->session->day().DayCellsPerHour;
    PaintCells(form->dayTab->grid, 0, 18 * c, 20 * c - 1);
    QTRY_VERIFY(form->cmdSave->isEnabled());
    {
        const auto seen = AnswerNextDialog();
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QTRY_VERIFY(seen->seen);
        QCOMPARE(seen->message,
                 QString("The week of %1 of Ann was changed by someone else; reload it to see "
                         "their changes, or save again to replace them.")
                     .arg(WeekStartDate(today).toString("MM-dd-yyyy")));
    }
    QVERIFY(form->cmdSave->isEnabled());
    QSqlDatabase db = server.connect(name, "check");
    const QVector<WeekRecord> stored = QueryWeekRecords(db, WeekStartDate(today));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().shifts.in(today.dayOfWeek() % 7, 1), QTime(9, 0));
    QCOMPARE(stored.first().shifts.in(today.dayOfWeek() % 7, 2), std::optional<QTime>());

    QTest::mouseClick(form->cmdSave, Qt::LeftButton);
    QTRY_VERIFY(!form->cmdSave->isEnabled());
    const WeekRecord replaced = QueryWeekRecords(db, WeekStartDate(today)).first();
    QCOMPARE(replaced.shifts.in(today.dayOfWeek() % 7, 1), QTime(18, 0));
    QCOMPARE(replaced.shifts.out(today.dayOfWeek() % 7, 1), QTime(20, 0));
}

// The built program opens the server database and keeps its connection while it runs.
std::unique_ptr<frmSchedule> ServerWindowTest::openReadingOnly(QString* readOnly) {
    const QString role = "viewer" + name;
    QSqlDatabase db = server.connect(name, "check");
    QSqlQuery query(db);
    if (!server.addLogin(role) ||
        !query.exec("Grant select on UserInfo, ScheduleTemplate, UserSchedule, Absence to " +
                    role)) {
        qWarning("the login %s could not be made", qPrintable(role));
        return nullptr;
    }
    *readOnly = "The user " + role +
                " may only read this database: the plan can be looked at, printed and exported, "
                "but no change can be saved.";
    DialogAnswerer startUp{""};
    auto form = openWindow(QString(url).replace("kestrane@", role + "@"));
    if (!form->ok())
        return form;
    [&] {
        QTRY_VERIFY(startUp.allAnswered());
        QCOMPARE(startUp.count(), 1);
        QCOMPARE(startUp.at(0).title, QString("Warning"));
        QCOMPARE(startUp.at(0).message, *readOnly);
        // Back to the window, as the user does once the message is closed.
        QVERIFY(ShowActive(form.get()));
    }();
    return QTest::currentTestFailed() ? nullptr : std::move(form);
}

QStringList ServerWindowTest::storedRows() {
    QSqlDatabase db = server.connect(name, "check");
    QStringList rows;
    for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable}) {
        QSqlQuery query(db);
        if (query.exec("Select coalesce(string_agg(t::text, ';' order by t::text), '') from " +
                       table + " t") &&
            query.next())
            rows << query.value(0).toString();
    }
    return rows;
}

// A login granted nothing but select: the window says so once, refuses each save with the same
// sentence and keeps the edits, and exports what is stored.
void ServerWindowTest::loginThatMayOnlyReadLooksAndExports() {
    arrangeAnnAndBo();
    otherPlannerSaves(0, "07:00 - 15:00");
    QString readOnly;
    auto form = openReadingOnly(&readOnly);
    QVERIFY(form && form->ok());
    QSqlDatabase db = QSqlDatabase::database("check");
    QSqlQuery query(db);

    ClickTab(form->tabSchedule, WeekTabIndex);
    const QDate week = WeekStartDate(QDate::currentDate());
    QTRY_COMPARE(form->session->week().WeekDate, week);
    WeekGridPicture* grid = form->weekTab->picWeekTable;
    // Sunday of Bo, the second row.
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(1, 1));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(1, 1));
    QTRY_VERIFY(form->weekTab->mebPicHour->hasFocus());
    QTest::keyClicks(form->weekTab->mebPicHour, "08001200");
    QTest::keyClick(form->weekTab->mebPicHour, Qt::Key_Return);
    QTRY_VERIFY(form->cmdSave->isEnabled());
    const auto keptEdits = [&] {
        QCOMPARE(form->session->week().WeekEditState, int(Changed));
        QVERIFY(form->cmdSave->isEnabled());
        QCOMPARE(form->session->week().WeekTable[1].text(0), QString("08:00 - 12:00"));
        QCOMPARE(form->session->week().WeekTable[0].text(0), QString("07:00 - 15:00"));
        QVERIFY(query.exec("Select count(*) from UserSchedule where Userid = 'B2'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    };
    {
        DialogAnswerer refused{""};
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QTRY_VERIFY(refused.allAnswered());
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).title, QString("Error"));
        QCOMPARE(refused.at(0).message, readOnly);
    }
    keptEdits();
    {
        // Yes to the save question on leaving: refused, and the tab stays with its edits.
        DialogAnswerer leaving{Yes(), ""};
        ClickTab(form->tabSchedule, EmployeesTabIndex);
        QTRY_VERIFY(leaving.allAnswered());
        QCOMPARE(leaving.at(1).message, readOnly);
        QCOMPARE(form->CurrentTab(), int(WeekTabIndex));
    }
    keptEdits();
    {
        DialogAnswerer leaving{"cmd2"};
        ClickTab(form->tabSchedule, EmployeesTabIndex);
        QTRY_VERIFY(leaving.allAnswered());
        QCOMPARE(form->CurrentTab(), int(EmployeesTabIndex));
    }
    {
        // Refused before the dialog asks for the new employee.
        DialogAnswerer adding{""};
        QTest::mouseClick(form->employeesTab->cmdEAdd, Qt::LeftButton);
        QTRY_VERIFY(adding.allAnswered());
        QCOMPARE(adding.count(), 1);
        QCOMPARE(adding.at(0).message, readOnly);
    }

    QVERIFY(ShowActive(form.get()));
    ClickTab(form->tabSchedule, ReportsTabIndex);
    QTest::mouseClick(form->reportsTab->optType[2], Qt::LeftButton);
    QVERIFY(form->reportsTab->optType[2]->isChecked());
    MaskedEdit* box = form->reportsTab->mebPrintDate;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    box->setText(week.toString("MM-dd-yyyy"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(form->session->day().DayDate, week);
    const QString file = dir.filePath(name + "-week.csv");
    {
        DialogAnswerer exporting{SaveAs(file)};
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                        Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(exporting.allAnswered());
    }
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    QVERIFY2(text.contains("A1,Ann," + week.toString(Qt::ISODate).toUtf8() + ",07:00,15:00,8.00"),
             text.constData());
}

// The changes of the Employees and the Template tab: those a dialog asks for are refused
// before it, the others as they are made; what was edited stays, nothing is written.
void ServerWindowTest::loginThatMayOnlyReadIsRefusedEachChange() {
    {
        QSqlDatabase db = server.connect(name, "check");
        ShiftRecord early;
        early.in(1, 1) = QTime(7, 0);
        early.out(1, 1) = QTime(15, 0);
        const qint64 id = InsertTemplate(db, "Early", early);
        AddFixtureEmployee(db, "A1", "Ann", id, id);
    }
    const QStringList stored = storedRows();
    QCOMPARE(stored.size(), 3);
    QString readOnly;
    auto form = openReadingOnly(&readOnly);
    QVERIFY(form && form->ok());
    const auto refused = [&](const QString& what, const std::function<void()>& change) {
        DialogAnswerer message{""};
        change();
        QTRY_VERIFY2(message.allAnswered(), qPrintable(what));
        QCOMPARE(message.count(), 1);
        QCOMPARE(what + ": " + message.at(0).message, what + ": " + readOnly);
        QCOMPARE(storedRows(), stored);
        QVERIFY(ShowActive(form.get()));
    };

    EmployeesTab* employees = form->employeesTab;
    QListWidget* names = employees->lstENames;
    QTRY_COMPARE(names->count(), 1);
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {},
                      names->visualItemRect(names->item(0)).center());
    QCOMPARE(names->currentRow(), 0);
    for (QPushButton* button : {employees->cmdEEdit, employees->cmdEDelete})
        refused(button->objectName(), [&] { QTest::mouseClick(button, Qt::LeftButton); });
    QCOMPARE(employees->cboOddWeek->currentText(), QString("Early"));
    refused("odd week's template", [&] {
        employees->cboOddWeek->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(employees->cboOddWeek->hasFocus());
        QTest::keyClick(employees->cboOddWeek, Qt::Key_Up);
    });
    QCOMPARE(employees->cboOddWeek->currentText(), QString("Early"));

    openAndEditEarly(*form);
    refused("template saved", [&] { QTest::mouseClick(form->cmdSave, Qt::LeftButton); });
    QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
    QVERIFY(form->cmdSave->isEnabled());
    QLineEdit* templateName = form->templateTab->txtTempName;
    refused("template renamed", [&] {
        templateName->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(templateName->hasFocus());
        templateName->setText("Dawn");
        form->templateTab->cmdDelete->setFocus(Qt::TabFocusReason);
    });
    QCOMPARE(templateName->text(), QString("Early"));
    refused("template deleted",
            [&] { QTest::mouseClick(form->templateTab->cmdDelete, Qt::LeftButton); });
    QCOMPARE(form->session->templates().TemplateEditState, int(Changed));
    QCOMPARE(form->session->templates().CurrentTemplateName, QString("Early"));
}

// The built program opens the server database and keeps its connection while it runs.
void ServerWindowTest::programStartsOnTheServer() {
    writeDemo(url);
    QProcess program;
    // Passes the program's standard output on to that of the test, but leaves standard error to be
    // read below.
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(ProgramPath, {"--database", url});
    QVERIFY(program.waitForStarted(60000));
    QSqlDatabase db = server.connect(name, "check");
    const auto programConnected = [&] {
        // Asks the server itself which sessions are open. The program is known by its application
        // name, and the count is limited to this test's database because other databases are on
        // the same server.
        QSqlQuery query(db);
        return query.exec("Select count(*) from pg_stat_activity where application_name = "
                          "'kestrane' and datname = current_database()") &&
               query.next() && query.value(0).toInt() == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(programConnected(), 30000);
    // Being connected is not enough, as the program could still have ended with an error right
    // after; it must be running and have written no message with its own prefix.
    QCOMPARE(program.state(), QProcess::Running);
    const QByteArray err = program.readAllStandardError();
    QVERIFY2(!err.contains("kestrane:"), err.constData());
    // The program would go on until someone closed its window, so it is killed, and its end is
    // awaited before the QProcess object is destroyed.
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

// The program tells on standard error why it cannot use the server database; nobody can
// answer the message of another process, so the test ends the program then.
void ServerWindowTest::programRefusesAServerItCannotUse() {
    // No test makes a database of this name; those made by init are called window and a number.
    const QString missing = server.url("nosuchplan");
    QProcess program;
    program.start(ProgramPath, {"--database", missing});
    QVERIFY(program.waitForStarted(60000));
    QByteArray err;
    const QByteArray expected = "kestrane: Cannot connect to the database " + missing.toUtf8() +
                                ": connection to server at \"127.0.0.1\"";
    // Output may come in pieces, so each try adds what has arrived since and searches the whole;
    // one piece alone might hold only half the message.
    QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains(expected), 20000);
    // Shows that the server was reached and refused for the missing database, rather than not
    // answering at all.
    QVERIFY2(err.contains("database \"nosuchplan\" does not exist"), err.constData());
    program.kill();
    QVERIFY(program.waitForFinished(30000));
}

QTEST_MAIN(ServerWindowTest)
#include "tst_serverwindow.moc"
