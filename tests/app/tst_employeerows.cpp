#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/weektable.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "shiftgrid/shiftgrid.h"
#include "statementtrace.h"
#include "tabs/day/daytab.h"
#include "tabs/employees/employeestab.h"
#include "tabs/week/weektab.h"
#include "tabs/week/weekundo.h"
#include "testsupport.h"
#include "weekrowtext.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>

namespace {

// init opens the connection under this name and cleanup removes it by the same name, so each data
// row starts with a connection of its own.
const QString CheckConnection = QStringLiteral("employeerows-check");

// Fills only shift 1 of days 0 to 6 and leaves the other shifts as a new record has them:
// everyDay(6, 14) gives 06:00 to 14:00 on all seven days.
ShiftRecord everyDay(int inHour, int outHour) {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        record.in(day, 1) = QTime(inHour, 0);
        record.out(day, 1) = QTime(outHour, 0);
    }
    return record;
}

// Types into the employee dialog's boxes as the user does, then clicks OK.
DialogAnswer TypeEmployee(const QString& id, const QString& name) {
    // The lambda runs later, when the dialog is up, so it captures id and name by value;
    // references to the parameters would be dangling by then.
    return [=](QDialog* dialog) {
        auto* txtUID = dialog->findChild<QLineEdit*>("txtUID");
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtUID && txtName);
        for (auto [box, text] : {std::pair{txtUID, id}, std::pair{txtName, name}}) {
            box->selectAll();
            // Emptying the box first makes the typed text replace what an edited employee's dialog
            // already shows.
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        DialogAnswer("cmdOK")(dialog);
    };
}

// The hours of a DayMap row as text, quarter by quarter.
QString dayRowText(const ShiftMap& map, int row) {
    // Each cell is written in hexadecimal without a separator, which turns a whole row into one
    // string that a failed comparison can print.
    QString text;
    for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
        text += QString::number(map.cell(hour, row), 16);
    return text;
}

} // namespace

// After an employee is added, edited, deleted or given a template on the Employees tab, the
// rows of the loaded day and week are what loading them in full gives, without a full load:
// one row moves, and only that employee's row is read. What could be undone is forgotten, as
// after a reload.
class TestEmployeeRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsEqualAFullLoad_data();
    void rowsEqualAFullLoad();

private:
    void selectEmployee(const QString& userid);
    void enterTab(int index);
    // The traced reads of a week's override rows of every employee.
    QStringList fullLoads();
    void compareWithFullLoad();

    std::unique_ptr<WindowFixture> window;
    // A second connection to the window's file, which reads what is stored there independently of
    // the rows the window keeps.
    QSqlDatabase check;
    // The id of the template "Early", set by init and needed to build the filter query expected
    // for it.
    qint64 early = 0;
};

void TestEmployeeRows::initTestCase() {
    StartStatementTrace();
}

void TestEmployeeRows::init() {
    window = std::make_unique<WindowFixture>();
    const QDate sunday = WeekStartDate(QDate::currentDate());
    ArrangeFixture(window->path, [&](QSqlDatabase& db) {
        // Each source has hours of its own: the templates 6 to 14 and 14 to 22, the week rows 9 to
        // 11, 1 to 3 and 17 to 19. A row filled from the wrong template or the wrong employee
        // therefore differs from the right one.
        early = InsertTemplate(db, "Early", everyDay(6, 14));
        const qint64 late = InsertTemplate(db, "Late", everyDay(14, 22));
        AddFixtureEmployee(db, "E1", "Zoë", early, late);
        AddFixtureEmployee(db, "E2", "Émile", 0, 0);
        AddFixtureEmployee(db, "E3", "Ann", late, early);
        AddFixtureEmployee(db, "E4", "Bob", early, early);
        AddFixtureEmployee(db, "E5", "Eve", late, late);
        AddFixtureEmployee(db, "E6", "Åsa", early, 0);
        StoreWeekRecord(db, {"E3", sunday, everyDay(9, 11)});
        StoreWeekRecord(db, {"E5", sunday, everyDay(1, 3)});
        // A row of an id nobody has yet, which an added employee takes.
        StoreWeekRecord(db, {"E9", sunday, everyDay(17, 19)});
    });
    QString error;
    QVERIFY2(OpenScheduleDb(window->path, &error, CheckConnection), qPrintable(error));
    check = QSqlDatabase::database(CheckConnection);
}

void TestEmployeeRows::cleanup() {
    // The window goes first, then the handle in check: Qt warns that a connection is still in use
    // if it is removed while a copy of it exists. Passing false keeps database() from opening the
    // connection again just to close it.
    window.reset();
    check = QSqlDatabase();
    QSqlDatabase::database(CheckConnection, false).close();
    QSqlDatabase::removeDatabase(CheckConnection);
}

void TestEmployeeRows::selectEmployee(const QString& userid) {
    EmployeesTab& tab = *window->form->employeesTab;
    // The index in ListedEmployees is also the row in lstENames, so the id is looked up in the
    // records and the click goes to the item with the same index.
    const QVector<EmployeeRecord>& listed = tab.ListedEmployees();
    for (int row = 0; row < listed.size(); ++row) {
        if (listed[row].userid == userid) {
            QListWidgetItem* item = tab.lstENames->item(row);
            QVERIFY(item);
            // The click is sent to a point of the viewport, so the item has to be scrolled into
            // view before its rectangle is taken.
            tab.lstENames->scrollToItem(item);
            QTest::mouseClick(tab.lstENames->viewport(), Qt::LeftButton, {},
                              tab.lstENames->visualItemRect(item).center());
            QCOMPARE(tab.lstENames->currentRow(), row);
            return;
        }
    }
    QFAIL(qPrintable("no employee " + userid + " listed"));
}

void TestEmployeeRows::enterTab(int index) {
    frmSchedule& form = *window->form;
    ClickTab(form.tabSchedule, index);
    QTRY_COMPARE(form.tabSchedule->currentIndex(), index);
    if (index == DayTabIndex)
        QTRY_VERIFY(form.session->day().DayLoaded != 0);
    if (index == WeekTabIndex)
        QTRY_VERIFY(form.session->week().WeekLoaded != 0);
}

QStringList TestEmployeeRows::fullLoads() {
    QStringList loads;
    for (const QString& sql : TracedStatements(window->form->session->ScheduleDb))
        if (sql.contains("from UserSchedule where StartDate", Qt::CaseInsensitive) &&
            !sql.contains(" in (", Qt::CaseInsensitive))
            loads << sql;
    return loads;
}

void TestEmployeeRows::compareWithFullLoad() {
    const frmSchedule& form = *window->form;
    const PlanSession& session = *form.session;
    QCOMPARE(WeekStartDate(session.day().DayDate), WeekStartDate(QDate::currentDate()));
    QCOMPARE(WeekStartDate(session.week().WeekDate), WeekStartDate(QDate::currentDate()));
    // A delete leaves the count as it was, an add counts again.
    QVERIFY(session.EmployeeCount >= CountRecords(check, UserInfoTable));
    ShiftMap dayMap;
    WeekTableRows weekTable;
    QVector<bool> rowChanged;
    const int listed = LoadDaySchedule(check, session.Employees, session.day().DayDate, dayMap,
                                       session.EmployeeCount, rowChanged);
    LoadWeekSchedule(check, session.Employees, session.week().WeekDate, weekTable,
                     session.EmployeeCount, rowChanged);
    QCOMPARE(listed, int(session.Employees.size()));
    QVERIFY(session.day().DayMap.rowCount() >= session.EmployeeCount + 1);
    QVERIFY(session.week().WeekTable.size() >= session.EmployeeCount + 1);
    QVERIFY(session.RowChanged.size() >= session.EmployeeCount + 1);
    for (int row = 0; row <= session.EmployeeCount; ++row) {
        const QString where =
            row < session.Employees.size() ? session.Employees[row].userid : QString("spare row");
        QCOMPARE(dayRowText(session.day().DayMap, row) + " " + where,
                 dayRowText(dayMap, row) + " " + where);
        QCOMPARE(WeekRowTexts(session.week().WeekTable[row]).join('|') + " " + where,
                 WeekRowTexts(weekTable[row]).join('|') + " " + where);
        QCOMPARE(session.RowChanged[row], false);
    }
}

void TestEmployeeRows::rowsEqualAFullLoad_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("filtered");

    QTest::newRow("add to the front, taking a week row") << "add"
                                                         << ""
                                                         << "E9"
                                                         << "Abe" << false;
    QTest::newRow("add to the end") << "add"
                                    << ""
                                    << "E7"
                                    << "Zz" << false;
    QTest::newRow("rename down the list") << "edit"
                                          << "E3"
                                          << "E3"
                                          << "Yan" << false;
    QTest::newRow("rename up the list") << "edit"
                                        << "E1"
                                        << "E1"
                                        << "Al" << false;
    QTest::newRow("new id, its week row along") << "edit"
                                                << "E5"
                                                << "X5"
                                                << "Ève" << false;
    QTest::newRow("delete the first") << "delete"
                                      << "E3"
                                      << ""
                                      << "" << false;
    QTest::newRow("delete the last") << "delete"
                                     << "E1"
                                     << ""
                                     << "" << false;
    QTest::newRow("template chosen") << "template"
                                     << "E2"
                                     << ""
                                     << "" << false;
    QTest::newRow("template given up") << "untemplate"
                                       << "E6"
                                       << ""
                                       << "" << false;
    QTest::newRow("add while a template is listed") << "add"
                                                    << ""
                                                    << "E9"
                                                    << "Abe" << true;
    QTest::newRow("rename while a template is listed") << "edit"
                                                       << "E4"
                                                       << "E4"
                                                       << "Zed" << true;
    QTest::newRow("delete while a template is listed") << "delete"
                                                       << "E6"
                                                       << ""
                                                       << "" << true;
    QTest::newRow("template chosen while it is listed") << "template"
                                                        << "E2"
                                                        << ""
                                                        << "" << true;
    QTest::newRow("template given up while it is listed") << "untemplate"
                                                          << "E6"
                                                          << ""
                                                          << "" << true;
}

// The Day and Week tabs have loaded this week; the change is made on the Employees tab.
void TestEmployeeRows::rowsEqualAFullLoad() {
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, filtered);
    QVERIFY(window->open());
    frmSchedule& form = *window->form;
    enterTab(WeekTabIndex);
    enterTab(DayTabIndex);
    if (filtered) {
        form.cboSchedules->setCurrentIndex(1);
        QCOMPARE(form.session->filter(), TemplateFilterChoice::Template(early));
    }
    compareWithFullLoad();
    // Steps that name rows by index, which a reload forgets.
    form.dayTab->grid->UndoStack()->push(new QUndoCommand("day step"));
    form.weekTab->undo->Stack()->push(new QUndoCommand("week step"));
    enterTab(EmployeesTabIndex);
    ClearStatementTrace();

    EmployeesTab& tab = *form.employeesTab;
    DialogAnswerer answers;
    if (action == "add") {
        answers.then(TypeEmployee(id, name));
        QTest::mouseClick(tab.cmdEAdd, Qt::LeftButton);
    } else if (action == "edit" || action == "delete") {
        selectEmployee(target);
        answers.then(action == "edit" ? TypeEmployee(id, name) : DialogAnswer("cmd1"));
        QTest::mouseClick(action == "edit" ? tab.cmdEEdit : tab.cmdEDelete, Qt::LeftButton);
    } else {
        selectEmployee(target);
        tab.cboOddWeek->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tab.cboOddWeek->hasFocus());
        QTest::keyClick(tab.cboOddWeek, action == "template" ? Qt::Key_Down : Qt::Key_Home);
        QCOMPARE(tab.cboOddWeek->currentText(),
                 action == "template" ? QString("Early") : QString(""));
    }
    QVERIFY(answers.allAnswered());

    QCOMPARE(fullLoads(), QStringList());
    compareWithFullLoad();
    QCOMPARE(form.dayTab->grid->UndoStack()->count(), 0);
    QCOMPARE(form.weekTab->undo->Stack()->count(), 0);
    // The tabs show the rows as they are.
    enterTab(DayTabIndex);
    QCOMPARE(ItemTexts(form.dayTab->lstNames).size(),
             std::min<int>(form.session->Employees.size(), form.session->day().DayRowsShown));
    enterTab(WeekTabIndex);
    compareWithFullLoad();
}

QTEST_MAIN(TestEmployeeRows)
#include "tst_employeerows.moc"
