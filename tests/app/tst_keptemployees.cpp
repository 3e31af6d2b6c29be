#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/datetext.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "statementtrace.h"
#include "tabs/day/daytab.h"
#include "tabs/employees/employeestab.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

namespace {

const QString CheckConnection = QStringLiteral("keptemployees-check");
// Used by the rows in which another program writes to the file; the window and the check
// connection take no part in that write.
const QString OtherConnection = QStringLiteral("keptemployees-other");

// Accents, case and equal names, in an order other than the names'. E3, E4 and E8 are all
// "Ann", told apart by their row ids; E1, E6 and E7 have the template "Early".
struct Staff {
    const char* userid;
    const char* name;
    // True gives the employee the template "Early" as the first of the two template ids; the
    // second is 0 for all of them.
    bool early;
};
const Staff Employees[] = {
    {"E1", "Zoë", true},  {"E2", "Émile", false}, {"E3", "Ann", false}, {"E4", "ann", false},
    {"E5", "Eve", false}, {"E6", "Åsa", true},    {"E7", "Bob", true},  {"E8", "ANN", false},
};

// Types into the employee dialog's boxes as the user does, then clicks OK.
DialogAnswer TypeEmployee(const QString& id, const QString& name) {
    // The texts are captured by value because the answer runs only when the dialog opens, after
    // this function has returned.
    return [=](QDialog* dialog) {
        auto* txtUID = dialog->findChild<QLineEdit*>("txtUID");
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtUID && txtName);
        for (auto [box, text] : {std::pair{txtUID, id}, std::pair{txtName, name}}) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        DialogAnswer("cmdOK")(dialog);
    };
}

// Puts every compared field into one line, so a failed comparison shows the whole entry. An
// employee E1 named Zoë with row id 1 and templates 1 and 0 gives "1 E1 Zoë 1 0".
QStringList described(const QVector<EmployeeRecord>& employees) {
    QStringList lines;
    for (const EmployeeRecord& employee : employees)
        lines << QString("%1 %2 %3 %4 %5")
                     .arg(employee.rowId)
                     .arg(employee.userid, employee.name)
                     .arg(employee.week1)
                     .arg(employee.week2);
    return lines;
}

// Names alone cannot tell two employees spelled alike apart; where that matters the tests compare
// described() as well.
QStringList names(const QVector<EmployeeRecord>& employees) {
    QStringList result;
    for (const EmployeeRecord& employee : employees)
        result << employee.name;
    return result;
}

} // namespace

// The ordered list of all employees is read once at start-up and kept: entering the tabs reads
// it no more, and a change made on the Employees tab moves one entry in place, in the order
// the collation gives in SQL. A list written in the file by other means is read again.
class TestKeptEmployees : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpReadsTheListOnce();
    void tabEntriesReadNothing_data();
    void tabEntriesReadNothing();
    void aListWrittenMeanwhileIsReadAgain_data();
    void aListWrittenMeanwhileIsReadAgain();
    void changesMoveOneEntry_data();
    void changesMoveOneEntry();
    void templateChoiceKeepsTheEntry();

private:
    bool openWindow();
    // The employees as SQL orders them, with a template's filter when it is given.
    QVector<EmployeeRecord> inSqlOrder(qint64 templateId = 0);
    void selectEmployee(const QString& userid);
    // Shows a tab and waits for its first entry to be done.
    void enterTab(int index);
    QStringList listReads() { return EmployeeListReads(window->form->session->ScheduleDb); }

    std::unique_ptr<WindowFixture> window;
    QSqlDatabase check;
    // The id of "Early", by which the tests ask for the filtered list and recognise the chosen
    // template.
    qint64 early = 0;
};

void TestKeptEmployees::initTestCase() {
    StartStatementTrace();
}

void TestKeptEmployees::init() {
    window = std::make_unique<WindowFixture>();
    ArrangeFixture(window->path, [this](QSqlDatabase& db) {
        early = InsertTemplate(db, "Early", {});
        InsertTemplate(db, "Late", {});
        // Employees are added in array order, so E3, E4 and E8 get rising row ids, which decide
        // the order among the three equal names.
        for (const Staff& staff : Employees)
            AddFixtureEmployee(db, staff.userid, staff.name, staff.early ? early : 0, 0);
    });
    QString error;
    QVERIFY2(OpenScheduleDb(window->path, &error, CheckConnection), qPrintable(error));
    check = QSqlDatabase::database(CheckConnection);
    // Removes what filling the file and opening the check connection may have traced, so the
    // start-up test counts the window's reads alone.
    ClearStatementTrace();
}

void TestKeptEmployees::cleanup() {
    window.reset();
    check = QSqlDatabase();
    // Most tests never open OtherConnection. For a name that does not exist, database() gives an
    // invalid handle, and closing it or removing the name does nothing. check is reset before the
    // loop because a connection should have no handles left when it is removed.
    for (const QString& name : {CheckConnection, OtherConnection}) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

bool TestKeptEmployees::openWindow() {
    return window->open();
}

QVector<EmployeeRecord> TestKeptEmployees::inSqlOrder(qint64 templateId) {
    return templateId ? QueryEmployeesOfTemplate(check, templateId)
                      : QueryEmployees(check, AllEmployeesQuery);
}

void TestKeptEmployees::selectEmployee(const QString& userid) {
    EmployeesTab& tab = *window->form->employeesTab;
    const QVector<EmployeeRecord>& listed = tab.ListedEmployees();
    for (int row = 0; row < listed.size(); ++row) {
        if (listed[row].userid == userid) {
            QListWidgetItem* item = tab.lstENames->item(row);
            QVERIFY(item);
            // Clicking by index is right only while the list box and the records run in step, so
            // the item's text is compared with the record's name first.
            QCOMPARE(item->text(), listed[row].name);
            tab.lstENames->scrollToItem(item);
            QTest::mouseClick(tab.lstENames->viewport(), Qt::LeftButton, {},
                              tab.lstENames->visualItemRect(item).center());
            QCOMPARE(tab.lstENames->currentRow(), row);
            return;
        }
    }
    QFAIL(qPrintable("no employee " + userid + " listed"));
}

void TestKeptEmployees::enterTab(int index) {
    frmSchedule& form = *window->form;
    ClickTab(form.tabSchedule, index);
    QTRY_COMPARE(form.tabSchedule->currentIndex(), index);
    if (index == DayTabIndex)
        QTRY_VERIFY(form.session->day().DayLoaded != 0);
    if (index == WeekTabIndex)
        QTRY_VERIFY(form.session->week().WeekLoaded != 0);
    if (index != EmployeesTabIndex && index != TemplateTabIndex)
        QTRY_COMPARE(ItemTexts(form.cboSchedules), QStringList({"All", "Early", "Late"}));
}

void TestKeptEmployees::startUpReadsTheListOnce() {
    QVERIFY(openWindow());
    QCOMPARE(listReads().size(), 1);
    const frmSchedule& form = *window->form;
    QCOMPARE(described(form.session->Employees), described(inSqlOrder()));
    QCOMPARE(ItemTexts(form.employeesTab->lstENames), names(inSqlOrder()));
    QCOMPARE(ItemTexts(form.employeesTab->lstENames),
             QStringList({"Ann", "ann", "ANN", "Åsa", "Bob", "Émile", "Eve", "Zoë"}));
}

void TestKeptEmployees::tabEntriesReadNothing_data() {
    // The tab entered first is the one that fills the filter, so each of the three gets a turn at
    // being first in a new window.
    QTest::addColumn<int>("first");
    QTest::newRow("Day Schedule") << int(DayTabIndex);
    QTest::newRow("Week Schedule") << int(WeekTabIndex);
    QTest::newRow("Reports") << int(ReportsTabIndex);
}

// The filter's first fill chooses "All", which lists the kept list; the Employees tab shows it
// again as it was.
void TestKeptEmployees::tabEntriesReadNothing() {
    QFETCH(int, first);
    QVERIFY(openWindow());
    ClearStatementTrace();
    enterTab(first);
    QCOMPARE(listReads(), QStringList());
    frmSchedule& form = *window->form;
    QCOMPARE(form.session->filter(), TemplateFilterChoice::All());
    QCOMPARE(described(form.session->Employees), described(inSqlOrder()));

    enterTab(EmployeesTabIndex);
    QCOMPARE(listReads(), QStringList());
    QCOMPARE(ItemTexts(form.employeesTab->lstENames), names(inSqlOrder()));
    for (int tab : {int(DayTabIndex), int(WeekTabIndex), int(EmployeesTabIndex)})
        enterTab(tab);
    QCOMPARE(listReads(), QStringList());
}

void TestKeptEmployees::aListWrittenMeanwhileIsReadAgain_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("sql");
    // How many list reads the first Day entry may make after the write: one if the write touched
    // UserInfo, none if it did not.
    QTest::addColumn<int>("reads");
    QTest::newRow("another program renames") << "other"
                                             << "Update UserInfo set Name = 'Aaron' where "
                                                "Userid = 'E1'"
                                             << 1;
    QTest::newRow("another program adds")
        << "other"
        << "Insert into UserInfo (Userid, Name) values ('E9', 'Adèle')" << 1;
    QTest::newRow("the window's connection renames")
        << "window"
        << "Update UserInfo set Name = 'Aaron' where Userid = 'E1'" << 1;
    QTest::newRow("the window's connection deletes")
        << "window"
        << "Delete from UserInfo where Userid = 'E7'" << 1;
    // This write goes to UserSchedule, which holds no employee data, so the kept list still stands
    // and must not be read again.
    QTest::newRow("the window's connection stores a week")
        << "window"
        << "Insert into UserSchedule (Userid, StartDate, MonIn1, MonOut1) "
           "values ('E1', '1996-06-02', '08:00:00', '12:00:00')"
        << 0;
}

// Writes between start-up and the first Day entry: one that can have changed the employees
// has the list read again, so the Day tab lists what the file holds.
void TestKeptEmployees::aListWrittenMeanwhileIsReadAgain() {
    QFETCH(QString, writer);
    QFETCH(QString, sql);
    QFETCH(int, reads);
    QVERIFY(openWindow());
    frmSchedule& form = *window->form;
    QSqlDatabase db = writer == "window" ? form.session->ScheduleDb
                                         : FixtureConnection(window->path, OtherConnection);
    QSqlQuery write(db);
    QVERIFY2(write.exec(sql), qPrintable(write.lastError().text()));
    ClearStatementTrace();

    enterTab(DayTabIndex);
    QCOMPARE(listReads().size(), reads);
    QCOMPARE(described(form.session->Employees), described(inSqlOrder()));
    QCOMPARE(ItemTexts(form.dayTab->lstNames), names(inSqlOrder()));
    enterTab(EmployeesTabIndex);
    QCOMPARE(listReads().size(), reads);
    QCOMPARE(ItemTexts(form.employeesTab->lstENames), names(inSqlOrder()));
}

void TestKeptEmployees::changesMoveOneEntry_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("filtered");
    // The names of the whole list after the change, also in the filtered rows, because the
    // Employees tab shows everyone whatever the filter is.
    QTest::addColumn<QStringList>("expected");

    // Èva compares as "eva", so it comes after Émile and before Eve, between two names that differ
    // from it by more than an accent.
    QTest::newRow("add beside its accent")
        << "add"
        << ""
        << "E9"
        << "Èva" << false
        << QStringList({"Ann", "ann", "ANN", "Åsa", "Bob", "Émile", "Èva", "Eve", "Zoë"});
    // The new employee has the highest row id, so "aNN" comes after all three equal names, however
    // it is spelled.
    QTest::newRow("add an equal name after the others")
        << "add"
        << ""
        << "E9"
        << "aNN" << false
        << QStringList({"Ann", "ann", "ANN", "aNN", "Åsa", "Bob", "Émile", "Eve", "Zoë"});
    QTest::newRow("add while a template is listed")
        << "add"
        << ""
        << "E9"
        << "Abe" << true
        << QStringList({"Abe", "Ann", "ann", "ANN", "Åsa", "Bob", "Émile", "Eve", "Zoë"});
    QTest::newRow("rename to the front")
        << "edit"
        << "E1"
        << "E1"
        << "Aaron" << false
        << QStringList({"Aaron", "Ann", "ann", "ANN", "Åsa", "Bob", "Émile", "Eve"});
    // E7 was added between E4 and E8, so as "ann" it belongs between them: E3, E4, E7, E8. The two
    // entries spelled "ann" look the same here; the comparison by described() tells which is
    // which.
    QTest::newRow("rename into equal names, by row id")
        << "edit"
        << "E7"
        << "E7"
        << "ann" << false
        << QStringList({"Ann", "ann", "ann", "ANN", "Åsa", "Émile", "Eve", "Zoë"});
    // The entry moves in two lists at once: from index 3 to 7 among all employees, and from 0 to 2
    // among the three who have "Early".
    QTest::newRow("rename to the end while a template is listed")
        << "edit"
        << "E6"
        << "E6"
        << "Zz" << true << QStringList({"Ann", "ann", "ANN", "Bob", "Émile", "Eve", "Zoë", "Zz"});
    // The order rests on name and row id, so a new Userid changes the entry but not its place.
    QTest::newRow("new id, same place")
        << "edit"
        << "E5"
        << "X5"
        << "Eve" << false
        << QStringList({"Ann", "ann", "ANN", "Åsa", "Bob", "Émile", "Eve", "Zoë"});
    QTest::newRow("delete one of equal names")
        << "delete"
        << "E4"
        << ""
        << "" << false << QStringList({"Ann", "ANN", "Åsa", "Bob", "Émile", "Eve", "Zoë"});
    QTest::newRow("delete while a template is listed")
        << "delete"
        << "E7"
        << ""
        << "" << true << QStringList({"Ann", "ann", "ANN", "Åsa", "Émile", "Eve", "Zoë"});
}

// After an add, edit or delete on the Employees tab the kept list, the listed employees, the
// Employees tab's list and the Day tab's names are in the order SQL gives, with no list read.
void TestKeptEmployees::changesMoveOneEntry() {
    QFETCH(QString, action);
    QFETCH(QString, target);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, filtered);
    QFETCH(QStringList, expected);
    QVERIFY(openWindow());
    frmSchedule& form = *window->form;
    enterTab(WeekTabIndex);
    enterTab(DayTabIndex);
    if (filtered) {
        form.cboSchedules->setCurrentIndex(1);
        QCOMPARE(form.session->filter(), TemplateFilterChoice::Template(early));
    }
    enterTab(EmployeesTabIndex);
    ClearStatementTrace();

    DialogAnswerer answers;
    if (action == "add") {
        answers.then(TypeEmployee(id, name));
        QTest::mouseClick(form.employeesTab->cmdEAdd, Qt::LeftButton);
    } else {
        selectEmployee(target);
        QVERIFY(form.employeesTab->cmdEEdit->isEnabled());
        answers.then(action == "edit" ? TypeEmployee(id, name) : DialogAnswer("cmd1"));
        QTest::mouseClick(action == "edit" ? form.employeesTab->cmdEEdit
                                           : form.employeesTab->cmdEDelete,
                          Qt::LeftButton);
    }
    QVERIFY(answers.allAnswered());

    QCOMPARE(listReads(), QStringList());
    QCOMPARE(names(inSqlOrder()), expected);
    QCOMPARE(ItemTexts(form.employeesTab->lstENames), expected);
    QCOMPARE(described(form.employeesTab->ListedEmployees()), described(inSqlOrder()));
    QVERIFY(form.employeesTab->lstENames->selectedItems().isEmpty());
    const QVector<EmployeeRecord> listed = inSqlOrder(filtered ? early : 0);
    QCOMPARE(described(form.session->Employees), described(listed));

    enterTab(DayTabIndex);
    QCOMPARE(ItemTexts(form.dayTab->lstNames), names(listed));
    enterTab(WeekTabIndex);
    QStringList weekNames;
    for (int row = 0; row < form.weekTab->picWSNames->rows(); ++row)
        weekNames << form.weekTab->picWSNames->nameAt(row);
    QCOMPARE(weekNames, names(listed));
    enterTab(EmployeesTabIndex);
    QCOMPARE(ItemTexts(form.employeesTab->lstENames), expected);
    QCOMPARE(listReads(), QStringList());
}

// A template chosen for an employee changes the employee's entry where it is, which stays
// selected; a template's list, which the choice can change, is read again, the whole list not.
void TestKeptEmployees::templateChoiceKeepsTheEntry() {
    QVERIFY(openWindow());
    frmSchedule& form = *window->form;
    enterTab(DayTabIndex);
    form.cboSchedules->setCurrentIndex(1);
    enterTab(EmployeesTabIndex);
    ClearStatementTrace();
    EmployeesTab& tab = *form.employeesTab;
    selectEmployee("E2");
    const int row = tab.lstENames->currentRow();
    QVERIFY(tab.cboOddWeek->isEnabled());
    tab.cboOddWeek->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tab.cboOddWeek->hasFocus());
    QTest::keyClick(tab.cboOddWeek, Qt::Key_Down);
    QCOMPARE(tab.cboOddWeek->currentText(), QString("Early"));

    const QStringList reads = listReads();
    QCOMPARE(reads.size(), 1);
    QVERIFY2(reads.first().contains("where", Qt::CaseInsensitive), qPrintable(reads.first()));
    QCOMPARE(tab.lstENames->currentRow(), row);
    QCOMPARE(tab.ListedEmployees().at(row).userid, QString("E2"));
    QCOMPARE(tab.ListedEmployees().at(row).week1, early);
    QCOMPARE(described(tab.ListedEmployees()), described(inSqlOrder()));
    QCOMPARE(described(form.session->Employees), described(inSqlOrder(early)));
    QCOMPARE(form.session->Employees.size(), 4);
}

QTEST_MAIN(TestKeptEmployees)
#include "tst_keptemployees.moc"
