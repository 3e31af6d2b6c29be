#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/datetext.h"
#include "core/weektable.h"
#include "data/records.h"
#include "tabs/day/daytab.h"
#include "tabs/employees/employeestab.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// The Fixture destructor removes the connection by this name, so only one Fixture should be alive
// at a time.
const QString FixtureName = "employeestab-fixture";
const QString EmptyFields = QStringLiteral("One of the fields was left empty.");
// The two answers to the question asked before a delete: cmd1 deletes, cmd2 keeps the employee.
const DialogAnswer Yes("cmd1");
const DialogAnswer No("cmd2");
// Closes a message that offers no choice; in the tests it follows the answer that provoked the
// message.
const DialogAnswer AnyKey(Qt::Key_Space);
const DialogAnswer CancelEmployee("cmdCancel");
// 4 June 1996 lies in an odd week, 11 June in an even one.
const QDate OddTuesday(1996, 6, 4);
const QDate EvenTuesday(1996, 6, 11);

// What the employee dialog showed when it opened: caption, id box, name box.
struct EmployeeDialogSeen {
    QString caption, id, name;
};

// Replaces the texts of the employee dialog's boxes as the user types, then clicks OK.
DialogAnswer TypeEmployee(const QString& id, const QString& name,
                          EmployeeDialogSeen* seen = nullptr) {
    // The lambda runs later, when the dialog opens, so it takes copies of the texts. Of seen only
    // the pointer is copied: the struct must live until the dialog has been answered, which is why
    // the tests declare it before their DialogAnswerer.
    return [=](QDialog* dialog) {
        auto* txtUID = dialog->findChild<QLineEdit*>("txtUID");
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtUID && txtName);
        // Read before any typing, since the loop below overwrites the texts that the dialog opened
        // with.
        if (seen)
            *seen = {dialog->windowTitle(), txtUID->text(), txtName->text()};
        for (auto [box, text] : {std::pair{txtUID, id}, std::pair{txtName, name}}) {
            // The edit dialog opens with both boxes filled, so the old text is selected and
            // deleted first. The Delete key matters most for an empty text: keyClicks then types
            // nothing, and the old content would stay.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        DialogAnswer("cmdOK")(dialog);
    };
}

// Gives the same first shift to all seven days, so a test may show any date of the week and find
// hours there. Both hours must lie between 0 and 23, as QTime(24, 0) is not a valid time.
ShiftRecord everyDay(int inHour, int outHour) {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        record.in(day, 1) = QTime(inHour, 0);
        record.out(day, 1) = QTime(outHour, 0);
    }
    return record;
}

// The hours of a DayMap row that are worked in full.
QVector<int> fullHours(const ShiftMap& map, int row) {
    // The hours come out in ascending order, so the result compares directly with hourRange: a
    // shift from 08:00 to 12:00 gives 8, 9, 10, 11. An hour with any other cell value is left out,
    // so an empty result means no full hour rather than a blank row.
    QVector<int> hours;
    for (int hour = 0; hour < 24; ++hour)
        if (map.cell(hour, row) == 15)
            hours << hour;
    return hours;
}

// The end is excluded, as in a shift's leaving time: hourRange(6, 14) gives the eight hours 6 to
// 13. Equal bounds give an empty list.
QVector<int> hourRange(int from, int to) {
    QVector<int> hours;
    for (int hour = from; hour < to; ++hour)
        hours << hour;
    return hours;
}

// A fixture database with its own connection, and the main window, which opens on the
// Employees tab.
struct Fixture {
    // The order of these members matters. They are initialised from top to bottom, so the folder
    // exists before the database file is made in it and the path is known before the connection
    // opens. They are destroyed in reverse, so the folder goes last.
    QTemporaryDir dir;
    QString path;
    QSqlDatabase db;
    std::unique_ptr<frmSchedule> form;

    Fixture() : path(CreateFixtureDatabase(dir)), db(FixtureConnection(path, FixtureName)) {}
    ~Fixture() {
        // The window goes first, while the database file still exists, and only then is the test's
        // own connection closed.
        form.reset();
        db.close();
        // QSqlDatabase is a shared handle, and removeDatabase warns that the connection is still
        // in use while a copy exists. Assigning an empty one lets go of this copy first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FixtureName);
    }

    // Rows that the window should list from the start have to be stored before this call. The
    // form's own error is checked before the window is shown, so a failed start reports its cause.
    void openWindow() {
        form = std::make_unique<frmSchedule>(path);
        QVERIFY2(form->ok(), qPrintable(form->error()));
        QVERIFY(ShowActive(form.get()));
        QCOMPARE(form->tabSchedule->currentIndex(), int(EmployeesTabIndex));
    }

    EmployeesTab& tab() const { return *form->employeesTab; }
    QListWidget* list() const { return tab().lstENames; }

    // Runs on the test's connection and not on the window's. That is what lets
    // heldLockReportedOnce hold a lock that the window runs into.
    void exec(const QString& sql) {
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }

    // UserInfo as "userid:name:week1:week2" in row order.
    QStringList employeeRows() {
        // Row order is the order of insertion, not of names, so a renamed employee keeps its place
        // here while it moves in the list. A null would read as an empty text, so an expected
        // "AB1:Ann:0:0" also shows that 0 is stored for no template.
        QSqlQuery query("Select Userid, Name, SchTempIdWeek1, SchTempIdWeek2 from UserInfo "
                        "Order by rowid",
                        db);
        QStringList rows;
        while (query.next())
            rows << QStringList{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toString(), query.value(3).toString()}
                        .join(':');
        return rows;
    }

    // UserSchedule as "userid@YYYY-MM-DD", by id and date.
    QStringList overrideRows() {
        QSqlQuery query("Select Userid, StartDate from UserSchedule Order by Userid, StartDate",
                        db);
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + "@" + query.value(1).toString();
        return rows;
    }

    // The date must be the first day of a week: callers pass a WeekStartDate or a date whole weeks
    // after one.
    void addOverride(const QString& userid, const QDate& sunday, int inHour, int outHour) {
        StoreWeekRecord(db, {userid, sunday, everyDay(inHour, outHour)});
    }

    // Clicks a name in lstENames as the user does.
    void click(int row) {
        QListWidgetItem* item = list()->item(row);
        QVERIFY(item);
        // The rectangle of a row that is scrolled out of view lies outside the viewport, and a
        // click at its centre would hit nothing. largeListFindsClickedEmployee relies on this for
        // row 7919.
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(item).center());
        QCOMPARE(list()->currentRow(), row);
    }

    void clickButton(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Chooses a template box's entry with the keyboard, as the user does.
    void choose(QComboBox* box, Qt::Key key) {
        // The key must not be sent before the focus has arrived, because the tab tracks the focus
        // of its boxes in flags such as OddComboFocused.
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, key);
    }

    // Shows a day on the Day tab, then comes back to the Employees tab.
    void showDay(const QDate& date) {
        const bool firstEntry = form->session->day().DayFirstEntry;
        form->tabSchedule->setCurrentIndex(DayTabIndex);
        // The first entry loads today first.
        if (firstEntry)
            QTRY_COMPARE(form->session->day().DayDate, QDate::currentDate());
        form->dayTab->CommitDate(DateText(date));
        QTRY_COMPARE(form->session->day().DayDate, date);
        form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    }

    // After every change: the list in name order with nothing selected, and only Add enabled.
    void checkListRefilled(const QStringList& names) {
        QCOMPARE(ItemTexts(list()), names);
        QVERIFY(list()->selectedItems().isEmpty());
        QVERIFY(tab().cmdEAdd->isEnabled());
        // The casts give the braced list one element type; buttons and combo boxes have different
        // pointer types, from which the loop could not deduce one.
        for (QWidget* control :
             {static_cast<QWidget*>(tab().cmdEDelete), static_cast<QWidget*>(tab().cmdEEdit),
              static_cast<QWidget*>(tab().cboOddWeek), static_cast<QWidget*>(tab().cboEvenWeek)})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        // An index of -1 means that nothing is shown. It differs from 0, which is the empty entry
        // and stands for an employee without a template.
        for (QComboBox* box : {tab().cboOddWeek, tab().cboEvenWeek})
            QCOMPARE(box->currentIndex(), -1);
    }

    // Makes the change that control starts for the employee of row 1, as the user does (Add,
    // Edit and Delete clicked and their dialogs answered, the first week's template chosen
    // with the keyboard), and answers the message that follows; seen gets what the dialogs
    // showed.
    void change(const QString& control, QList<SeenDialog>* seen) {
        QList<DialogAnswer> answers;
        if (control == "cmdEDelete")
            answers << Yes;
        else if (control == "cmdEAdd")
            answers << TypeEmployee("EF3", "Cy");
        else if (control == "cmdEEdit")
            answers << TypeEmployee("CD2", "Bee");
        answers << AnyKey;
        DialogAnswerer dialogs(answers);
        if (control == "cboOddWeek")
            choose(tab().cboOddWeek, Qt::Key_Down);
        else
            clickButton(form->findChild<QPushButton*>(control));
        *seen = dialogs.seen();
        QVERIFY(dialogs.allAnswered());
    }

    // The names the Day tab lists, from the kept employee list.
    QStringList dayNames() const {
        QStringList names;
        for (const EmployeeRecord& employee : form->session->Employees)
            names << employee.name;
        return names;
    }
};

} // namespace

class TestEmployeesTab : public QObject {
    Q_OBJECT
private slots:
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void startShowsEveryEmployeeByName();
    void firstEmployeeIntoEmptyTable();
    void addRefused_data();
    void addRefused();
    void cancelledDialogChangesNothing_data();
    void cancelledDialogChangesNothing();
    void failingAddKeepsTableAndList();
    void heldLockReportedOnce_data();
    void heldLockReportedOnce();
    void refusalWithoutWordsSaysWhatFailed_data();
    void refusalWithoutWordsSaysWhatFailed();
    void renameResortsList();
    void idChangeCarriesOverrideRows();
    void editToTakenIdRefused_data();
    void editToTakenIdRefused();
    void deleteRemovesOnlyThatEmployeesRows();
    void deleteAnsweredNoKeepsEmployee();
    void templateBoxesListTemplatesInStoredOrder();
    void selectingShowsTheTemplatesAndWritesNothing_data();
    void selectingShowsTheTemplatesAndWritesNothing();
    void templateChoiceReloadsViews();
    void emptyTemplateEntryStoresZeroAndReloadsViews_data();
    void emptyTemplateEntryStoresZeroAndReloadsViews();
    void sameNamesClickedOneChanged_data();
    void sameNamesClickedOneChanged();
    void largeListFindsClickedEmployee();
};

void TestEmployeesTab::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips"); // inside the tab control
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    // The states are those of a window with nothing selected, so Delete, Edit and both template
    // boxes are off. An empty caption belongs to a control that is neither label nor button, and
    // it is not compared. The three buttons are 540 twips apart: 405 of height and 135 of gap.
    QTest::newRow("Label9") << "Label9" << QRect(240, 510, 2265, 315) << "Employees" << true;
    QTest::newRow("lstENames") << "lstENames" << QRect(240, 900, 2265, 3375) << "" << true;
    QTest::newRow("cmdEAdd") << "cmdEAdd" << QRect(2730, 930, 1155, 405) << "&Add" << true;
    QTest::newRow("cmdEDelete") << "cmdEDelete" << QRect(2730, 1470, 1155, 405) << "&Delete"
                                << false;
    QTest::newRow("cmdEEdit") << "cmdEEdit" << QRect(2730, 2010, 1155, 405) << "&Edit" << false;
    QTest::newRow("Label10") << "Label10" << QRect(2730, 2610, 2505, 285) << "First Week Template"
                             << true;
    QTest::newRow("cboOddWeek") << "cboOddWeek" << QRect(2730, 3000, 2505, 315) << "" << false;
    QTest::newRow("Label11") << "Label11" << QRect(2730, 3540, 2505, 285) << "Second Week Template"
                             << true;
    QTest::newRow("cboEvenWeek") << "cboEvenWeek" << QRect(2730, 3930, 2505, 315) << "" << false;
}

void TestEmployeesTab::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    DialogAnswerer answers;
    fixture.openWindow();
    QWidget* canvas = fixture.form->tabCanvas(EmployeesTabIndex);
    QWidget* control = canvas->findChild<QWidget*>(name);
    QVERIFY(control);
    // findChild also searches nested widgets, and a geometry is relative to the direct parent. The
    // rectangle below therefore means a place on the tab only if the canvas is that parent.
    QCOMPARE(control->parentWidget(), canvas);
    QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    QVERIFY(control->isVisible());
    QCOMPARE(control->isEnabled(), enabled);
    QVERIFY(!control->accessibleName().isEmpty());
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QVERIFY(label->frameShape() != QFrame::NoFrame);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QCOMPARE(button->text(), caption);
    }
    QVERIFY(answers.allAnswered());
}

void TestEmployeesTab::startShowsEveryEmployeeByName() {
    Fixture fixture;
    const qint64 early = InsertTemplate(fixture.db, "Early", everyDay(6, 14));
    // Stored out of name order, and with a lower-case "adam". Sorting by character code would put
    // "adam" after "Mia" and "Zoe", so the expected order shows that case is ignored.
    AddFixtureEmployee(fixture.db, "z1", "Zoe", early, early);
    AddFixtureEmployee(fixture.db, "a1", "adam");
    AddFixtureEmployee(fixture.db, "m1", "Mia", early, 0);
    DialogAnswerer answers;
    fixture.openWindow();
    fixture.checkListRefilled({"adam", "Mia", "Zoe"});
    const BarControls& bar = fixture.form->Bar();
    // isHidden is true only for a control that is itself hidden, and not for one that is merely
    // inside a parent that is not shown.
    for (QWidget* control :
         {static_cast<QWidget*>(bar.save), static_cast<QWidget*>(bar.cancel),
          static_cast<QWidget*>(bar.print), static_cast<QWidget*>(bar.templateZoom),
          static_cast<QWidget*>(bar.dayZoom), static_cast<QWidget*>(bar.hours),
          static_cast<QWidget*>(bar.templateFilter)})
        QVERIFY2(control->isHidden(), qPrintable(control->objectName()));
    fixture.click(1);
    for (QWidget* control : {static_cast<QWidget*>(fixture.tab().cmdEDelete),
                             static_cast<QWidget*>(fixture.tab().cmdEEdit),
                             static_cast<QWidget*>(fixture.tab().cboOddWeek),
                             static_cast<QWidget*>(fixture.tab().cboEvenWeek)})
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    // Row 1 is Mia, with a template for odd weeks and 0 for even ones. The even box must therefore
    // show its empty entry, index 0, and not stay at -1.
    QCOMPARE(fixture.tab().cboOddWeek->currentText(), QString("Early"));
    QCOMPARE(fixture.tab().cboEvenWeek->currentIndex(), 0);
    QVERIFY(answers.allAnswered());
}

void TestEmployeesTab::firstEmployeeIntoEmptyTable() {
    Fixture fixture;
    EmployeeDialogSeen seen;
    DialogAnswerer answers{TypeEmployee("AB1", "Ann", &seen)};
    fixture.openWindow();
    PlanSession& session = *fixture.form->session;
    QCOMPARE(session.EmployeeCount, 10);
    fixture.clickButton(fixture.tab().cmdEAdd);
    QVERIFY(answers.allAnswered());
    QCOMPARE(seen.caption, QString("Add Employee"));
    QCOMPARE(seen.id, QString());
    QCOMPARE(seen.name, QString());
    QCOMPARE(fixture.employeeRows(), QStringList{"AB1:Ann:0:0"});
    fixture.checkListRefilled({"Ann"});
    QCOMPARE(session.EmployeeCount, 1);
    QCOMPARE(session.day().DayMap.rowCount(), 2);
    QCOMPARE(session.RowChanged.size(), 2);
    QCOMPARE(session.week().WeekTable.size(), 2);
    QCOMPARE(fixture.dayNames(), QStringList{"Ann"});
    QCOMPARE(ItemTexts(fixture.form->dayTab->lstNames), QStringList{"Ann"});
}

void TestEmployeesTab::addRefused_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // A text of spaces alone is refused like an empty one, with the same message. The title tells
    // the two refusals apart: "Error!" for a field left empty, "Error" for an id that is taken.
    QTest::newRow("empty id") << ""
                              << "Bea"
                              << "Error!" << EmptyFields;
    QTest::newRow("blank id") << "   "
                              << "Bea"
                              << "Error!" << EmptyFields;
    QTest::newRow("empty name") << "CD2"
                                << ""
                                << "Error!" << EmptyFields;
    QTest::newRow("blank name") << "CD2"
                                << "  "
                                << "Error!" << EmptyFields;
    QTest::newRow("id taken") << "AB1"
                              << "Bea"
                              << "Error"
                              << "Userid AB1 already exists!";
    // Ids are compared without regard to case, yet the message repeats the id as it was typed,
    // "ab1", and not the stored "AB1".
    QTest::newRow("id taken in other case") << "ab1"
                                            << "Bea"
                                            << "Error"
                                            << "Userid ab1 already exists!";
}

void TestEmployeesTab::addRefused() {
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, message);
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    DialogAnswerer answers{TypeEmployee(id, name), AnyKey};
    fixture.openWindow();
    fixture.clickButton(fixture.tab().cmdEAdd);
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.at(1).title, title);
    QCOMPARE(answers.at(1).message, message);
    QCOMPARE(fixture.employeeRows(), QStringList{"AB1:Ann:0:0"});
    fixture.checkListRefilled({"Ann"});
    QCOMPARE(fixture.form->session->EmployeeCount, 1);
}

void TestEmployeesTab::cancelledDialogChangesNothing_data() {
    QTest::addColumn<bool>("edit");
    QTest::newRow("add") << false;
    QTest::newRow("edit") << true;
}

void TestEmployeesTab::cancelledDialogChangesNothing() {
    QFETCH(bool, edit);
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    // Something is typed before the cancel, so that there is a change to throw away; cancelling an
    // untouched dialog would prove little.
    DialogAnswerer answers{[](QDialog* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>("txtName"), " Typed");
        DialogAnswer("cmdCancel")(dialog);
    }};
    fixture.openWindow();
    // Edit is enabled only while an employee is selected, whereas Add works without a selection.
    if (edit)
        fixture.click(0);
    fixture.clickButton(edit ? fixture.tab().cmdEEdit : fixture.tab().cmdEAdd);
    QVERIFY(answers.allAnswered());
    QCOMPARE(fixture.employeeRows(), QStringList{"AB1:Ann:0:0"});
    QCOMPARE(ItemTexts(fixture.list()), QStringList{"Ann"});
}

void TestEmployeesTab::failingAddKeepsTableAndList() {
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    fixture.exec("Create trigger refuse before insert on UserInfo "
                 "begin select raise(abort, 'the disk is full'); end");
    DialogAnswerer answers{TypeEmployee("CD2", "Bea"), AnyKey, TypeEmployee("CD2", "Bea"), AnyKey};
    fixture.openWindow();
    fixture.click(0);
    fixture.clickButton(fixture.tab().cmdEAdd);
    QCOMPARE(answers.count(), 2);
    QCOMPARE(answers.at(1).title, QString("Error"));
    QVERIFY2(answers.at(1).message.contains("the disk is full"), qPrintable(answers.at(1).message));
    QCOMPARE(fixture.employeeRows(), QStringList{"AB1:Ann:0:0"});
    QCOMPARE(ItemTexts(fixture.list()), QStringList{"Ann"});
    QCOMPARE(fixture.form->session->EmployeeCount, 1);
    // The program goes on: the next add is tried, and refused, again.
    fixture.clickButton(fixture.tab().cmdEAdd);
    QVERIFY(answers.allAnswered());
    QCOMPARE(fixture.employeeRows(), QStringList{"AB1:Ann:0:0"});
}

void TestEmployeesTab::heldLockReportedOnce_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("Add") << "cmdEAdd";
    QTest::newRow("Edit") << "cmdEEdit";
    QTest::newRow("Delete") << "cmdEDelete";
    QTest::newRow("First Week Template") << "cboOddWeek";
}

// Another program holding the file locked (as while it writes, so that it cannot be read
// either): the change reports it once, in the words every tab uses for a file another program
// holds, and leaves the employees and the tab as they were.
void TestEmployeesTab::heldLockReportedOnce() {
    QFETCH(QString, control);
    Fixture fixture;
    InsertTemplate(fixture.db, "Early", everyDay(6, 14));
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    AddFixtureEmployee(fixture.db, "CD2", "Bea");
    fixture.openWindow();
    fixture.click(1);
    QList<SeenDialog> seen;
    fixture.exec("BEGIN EXCLUSIVE");
    fixture.change(control, &seen);
    fixture.exec("ROLLBACK");
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().title, QString("Error"));
    QCOMPARE(seen.last().message, LockedFileMessage(fixture.path));
    QCOMPARE(fixture.employeeRows(), QStringList({"AB1:Ann:0:0", "CD2:Bea:0:0"}));
    QCOMPARE(ItemTexts(fixture.list()), QStringList({"Ann", "Bea"}));
    QCOMPARE(fixture.list()->currentRow(), 1);
    QVERIFY(fixture.tab().cmdEEdit->isEnabled());
    QCOMPARE(fixture.tab().cboOddWeek->currentIndex(), 0);
}

void TestEmployeesTab::refusalWithoutWordsSaysWhatFailed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("refused"); // the change of UserInfo the engine refuses
    QTest::addColumn<QString>("message");
    QTest::newRow("Add") << "cmdEAdd"
                         << "insert"
                         << "The employee could not be added.";
    QTest::newRow("Edit") << "cmdEEdit"
                          << "update"
                          << "The employee could not be saved.";
    QTest::newRow("Delete") << "cmdEDelete"
                            << "delete"
                            << "The employee could not be deleted.";
    QTest::newRow("First Week Template") << "cboOddWeek"
                                         << "update"
                                         << "The employee's template could not be saved.";
}

// The engine refuses a change without a word of its own: the message says what failed.
void TestEmployeesTab::refusalWithoutWordsSaysWhatFailed() {
    QFETCH(QString, control);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    Fixture fixture;
    InsertTemplate(fixture.db, "Early", everyDay(6, 14));
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    AddFixtureEmployee(fixture.db, "CD2", "Bea");
    fixture.exec("Create trigger refuse before " + refused +
                 " on UserInfo begin select raise(abort, ''); end");
    fixture.openWindow();
    fixture.click(1);
    QList<SeenDialog> seen;
    fixture.change(control, &seen);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last().title, QString("Error"));
    QCOMPARE(seen.last().message, message);
    QCOMPARE(fixture.employeeRows(), QStringList({"AB1:Ann:0:0", "CD2:Bea:0:0"}));
    QCOMPARE(ItemTexts(fixture.list()), QStringList({"Ann", "Bea"}));
    QCOMPARE(fixture.tab().cboOddWeek->currentIndex(), 0);
}

void TestEmployeesTab::renameResortsList() {
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    AddFixtureEmployee(fixture.db, "CD2", "Bob");
    AddFixtureEmployee(fixture.db, "EF3", "Cid");
    EmployeeDialogSeen seen;
    DialogAnswerer answers{TypeEmployee("AB1", "Zed", &seen)};
    fixture.openWindow();
    fixture.click(0);
    fixture.clickButton(fixture.tab().cmdEEdit);
    QVERIFY(answers.allAnswered());
    QCOMPARE(seen.caption, QString("Edit Employee"));
    QCOMPARE(seen.id, QString("AB1"));
    QCOMPARE(seen.name, QString("Ann"));
    // In the table Zed keeps Ann's first place; only the list and the Day tab's names are sorted
    // anew.
    QCOMPARE(fixture.employeeRows(), (QStringList{"AB1:Zed:0:0", "CD2:Bob:0:0", "EF3:Cid:0:0"}));
    fixture.checkListRefilled({"Bob", "Cid", "Zed"});
    QCOMPARE(fixture.dayNames(), (QStringList{"Bob", "Cid", "Zed"}));
    // ListedEmployees follows the rows of the list, so the last record must be the employee now
    // shown last. Edit and Delete would otherwise act on somebody else.
    QCOMPARE(fixture.tab().ListedEmployees().last().userid, QString("AB1"));
}

void TestEmployeesTab::idChangeCarriesOverrideRows() {
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    AddFixtureEmployee(fixture.db, "CD2", "Bob");
    const QDate sunday = WeekStartDate(OddTuesday);
    fixture.addOverride("AB1", sunday, 8, 12);
    fixture.addOverride("AB1", sunday.addDays(7), 9, 13);
    fixture.addOverride("CD2", sunday, 14, 18);
    DialogAnswerer answers{TypeEmployee("XY9", "Ann")};
    fixture.openWindow();
    fixture.showDay(OddTuesday);
    QCOMPARE(fullHours(fixture.form->session->day().DayMap, 0), hourRange(8, 12));
    fixture.click(0);
    fixture.clickButton(fixture.tab().cmdEEdit);
    QVERIFY(answers.allAnswered());
    QCOMPARE(fixture.employeeRows(), (QStringList{"XY9:Ann:0:0", "CD2:Bob:0:0"}));
    QCOMPARE(fixture.overrideRows(),
             (QStringList{"CD2@1996-06-02", "XY9@1996-06-02", "XY9@1996-06-09"}));
    fixture.checkListRefilled({"Ann", "Bob"});
    // The day shown follows at once, still with the employee's own week.
    QCOMPARE(fixture.form->session->Employees.first().userid, QString("XY9"));
    QCOMPARE(fullHours(fixture.form->session->day().DayMap, 0), hourRange(8, 12));
    QCOMPARE(fullHours(fixture.form->session->day().DayMap, 1), hourRange(14, 18));
}

void TestEmployeesTab::editToTakenIdRefused_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("same case") << "CD2";
    QTest::newRow("other case") << "cD2";
}

void TestEmployeesTab::editToTakenIdRefused() {
    QFETCH(QString, id);
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    AddFixtureEmployee(fixture.db, "CD2", "Bob");
    fixture.addOverride("AB1", WeekStartDate(OddTuesday), 8, 12);
    // The name is changed along with the id, so the test also shows that a refused id discards the
    // whole edit: the row must still read "AB1:Ann:0:0".
    DialogAnswerer answers{TypeEmployee(id, "Anna"), AnyKey};
    fixture.openWindow();
    fixture.click(0);
    fixture.clickButton(fixture.tab().cmdEEdit);
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.at(1).title, QString("Error"));
    QCOMPARE(answers.at(1).message, "Userid " + id + " already exists!");
    QCOMPARE(fixture.employeeRows(), (QStringList{"AB1:Ann:0:0", "CD2:Bob:0:0"}));
    QCOMPARE(fixture.overrideRows(), QStringList{"AB1@1996-06-02"});
}

void TestEmployeesTab::deleteRemovesOnlyThatEmployeesRows() {
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    AddFixtureEmployee(fixture.db, "CD2", "Bob");
    const QDate sunday = WeekStartDate(OddTuesday);
    fixture.addOverride("AB1", sunday, 8, 12);
    fixture.addOverride("CD2", sunday, 14, 18);
    fixture.addOverride("CD2", sunday.addDays(7), 14, 18);
    DialogAnswerer answers{Yes};
    fixture.openWindow();
    fixture.showDay(OddTuesday);
    fixture.click(0);
    fixture.clickButton(fixture.tab().cmdEDelete);
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.at(0).title, QString("Warning"));
    QCOMPARE(answers.at(0).message, QString("Are you sure you want to delete Ann?"));
    QCOMPARE(fixture.employeeRows(), QStringList{"CD2:Bob:0:0"});
    QCOMPARE(fixture.overrideRows(), (QStringList{"CD2@1996-06-02", "CD2@1996-06-09"}));
    fixture.checkListRefilled({"Bob"});
    QCOMPARE(fixture.dayNames(), QStringList{"Bob"});
    QCOMPARE(fullHours(fixture.form->session->day().DayMap, 0), hourRange(14, 18));
}

void TestEmployeesTab::deleteAnsweredNoKeepsEmployee() {
    Fixture fixture;
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    fixture.addOverride("AB1", WeekStartDate(OddTuesday), 8, 12);
    DialogAnswerer answers{No};
    fixture.openWindow();
    fixture.click(0);
    fixture.clickButton(fixture.tab().cmdEDelete);
    QVERIFY(answers.allAnswered());
    QCOMPARE(fixture.employeeRows(), QStringList{"AB1:Ann:0:0"});
    QCOMPARE(fixture.overrideRows(), QStringList{"AB1@1996-06-02"});
    QCOMPARE(fixture.list()->currentRow(), 0);
}

void TestEmployeesTab::templateBoxesListTemplatesInStoredOrder() {
    Fixture fixture;
    // Zeta is stored before Alpha, so an alphabetical list would be noticed.
    InsertTemplate(fixture.db, "Zeta", everyDay(6, 14));
    InsertTemplate(fixture.db, "Alpha", everyDay(8, 16));
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    DialogAnswerer answers;
    fixture.openWindow();
    // The boxes are empty until an employee is selected. After that they hold one empty entry
    // ahead of the templates, so the first stored template has index 1.
    QCOMPARE(fixture.tab().cboOddWeek->count(), 0);
    fixture.click(0);
    for (QComboBox* box : {fixture.tab().cboOddWeek, fixture.tab().cboEvenWeek})
        QCOMPARE(ItemTexts(box), (QStringList{"", "Zeta", "Alpha"}));
    QVERIFY(answers.allAnswered());
}

void TestEmployeesTab::selectingShowsTheTemplatesAndWritesNothing_data() {
    QTest::addColumn<int>("oddSlot");  // 0 none, 1 Day shift, 2 Day, 3 a deleted template
    QTest::addColumn<int>("evenSlot"); // as oddSlot
    QTest::addColumn<int>("oddEntry");
    QTest::addColumn<int>("evenEntry");
    QTest::newRow("odd none") << 0 << 2 << 0 << 2;
    QTest::newRow("even none") << 1 << 0 << 1 << 0;
    // "Day" begins "Day shift", listed before it: the box still shows "Day".
    QTest::newRow("name that begins another") << 2 << 1 << 2 << 1;
    // Template id 99 is stored with the employee but matches no template. The box then shows
    // nothing, -1, rather than the empty entry, which would look like a deliberate choice of none.
    QTest::newRow("template gone") << 3 << 1 << -1 << 1;
}

void TestEmployeesTab::selectingShowsTheTemplatesAndWritesNothing() {
    QFETCH(int, oddSlot);
    QFETCH(int, evenSlot);
    QFETCH(int, oddEntry);
    QFETCH(int, evenEntry);
    Fixture fixture;
    // The index into this list is the slot number of the test data. The elements of a braced list
    // are evaluated from left to right, so "Day shift" is stored before "Day", as the row about
    // similar names needs.
    const QVector<qint64> ids{0, InsertTemplate(fixture.db, "Day shift", everyDay(6, 14)),
                              InsertTemplate(fixture.db, "Day", everyDay(8, 16)), 99};
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    AddFixtureEmployee(fixture.db, "CD2", "Bob", ids[oddSlot], ids[evenSlot]);
    // Any write to an employee would come back as an error message, which nobody expects.
    fixture.exec("Create trigger refuse before update on UserInfo "
                 "begin select raise(abort, 'written'); end");
    DialogAnswerer answers;
    fixture.openWindow();
    // Ann, who has no templates, is selected first, so the click on Bob has to move the boxes from
    // the empty entry. That change made by the program is what could be mistaken for a choice by
    // the user.
    fixture.click(0);
    fixture.click(1);
    QCOMPARE(fixture.tab().cboOddWeek->currentIndex(), oddEntry);
    QCOMPARE(fixture.tab().cboEvenWeek->currentIndex(), evenEntry);
    // A box that has the focus while the program selects in it writes nothing either.
    fixture.tab().cboOddWeek->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(fixture.tab().OddComboFocused);
    fixture.form->RefreshCurrentTab();
    QCOMPARE(fixture.tab().cboOddWeek->currentIndex(), oddEntry);
    QVERIFY(answers.allAnswered());
    // Checked besides the trigger: the stored ids are the original ones, even the 99 for which the
    // box shows nothing.
    QCOMPARE(fixture.employeeRows()[1],
             QString("CD2:Bob:%1:%2").arg(ids[oddSlot]).arg(ids[evenSlot]));
}

void TestEmployeesTab::templateChoiceReloadsViews() {
    Fixture fixture;
    const qint64 early = InsertTemplate(fixture.db, "Early", everyDay(6, 14));
    InsertTemplate(fixture.db, "Late", everyDay(14, 22));
    AddFixtureEmployee(fixture.db, "AB1", "Ann");
    DialogAnswerer answers;
    fixture.openWindow();
    fixture.showDay(OddTuesday);
    PlanSession& session = *fixture.form->session;
    session.week().WeekDate = WeekStartDate(OddTuesday);
    session.week().WeekLoaded = LoadedState;
    QVERIFY(fullHours(session.day().DayMap, 0).isEmpty());
    fixture.click(0);
    QVERIFY(!fixture.tab().OddComboFocused);
    fixture.choose(fixture.tab().cboOddWeek, Qt::Key_Down);
    QVERIFY(fixture.tab().OddComboFocused);
    QCOMPARE(fixture.tab().cboOddWeek->currentText(), QString("Early"));
    QCOMPARE(fixture.employeeRows(), QStringList{QString("AB1:Ann:%1:0").arg(early)});
    QCOMPARE(fullHours(session.day().DayMap, 0), hourRange(6, 14));
    QCOMPARE(session.week().WeekTable[0].text(0),
             WeekCellText(WeekShift{QTime(6, 0), QTime(14, 0)}));
    QCOMPARE(session.Employees.first().week1, early);
    // The choice keeps the employee selected, and leaving the box ends the choosing.
    QCOMPARE(fixture.list()->currentRow(), 0);
    fixture.list()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!fixture.tab().OddComboFocused);
    QVERIFY(answers.allAnswered());
}

void TestEmployeesTab::emptyTemplateEntryStoresZeroAndReloadsViews_data() {
    QTest::addColumn<bool>("evenBox");
    QTest::newRow("First Week Template") << false;
    QTest::newRow("Second Week Template") << true;
}

// The empty entry is a choice like a template: it stores 0 and the Day and Week views show the
// weeks of that parity without the template at once, so a later save stores none of its shifts.
void TestEmployeesTab::emptyTemplateEntryStoresZeroAndReloadsViews() {
    QFETCH(bool, evenBox);
    Fixture fixture;
    const qint64 early = InsertTemplate(fixture.db, "Early", everyDay(6, 14));
    const qint64 late = InsertTemplate(fixture.db, "Late", everyDay(14, 22));
    AddFixtureEmployee(fixture.db, "AB1", "Ann", early, late);
    DialogAnswerer answers;
    fixture.openWindow();
    const QDate tuesday = evenBox ? EvenTuesday : OddTuesday;
    const QDate otherTuesday = evenBox ? OddTuesday : EvenTuesday;
    const QVector<int> released = evenBox ? hourRange(14, 22) : hourRange(6, 14);
    const QVector<int> kept = evenBox ? hourRange(6, 14) : hourRange(14, 22);
    fixture.showDay(tuesday);
    PlanSession& session = *fixture.form->session;
    // The Week tab takes the Day tab's date.
    fixture.form->tabSchedule->setCurrentIndex(WeekTabIndex);
    QTRY_COMPARE(session.week().WeekDate, WeekStartDate(tuesday));
    fixture.form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    QCOMPARE(fullHours(session.day().DayMap, 0), released);
    QVERIFY(!session.week().WeekTable[0].text(2).isEmpty());

    fixture.click(0);
    QComboBox* box = evenBox ? fixture.tab().cboEvenWeek : fixture.tab().cboOddWeek;
    QCOMPARE(box->currentText(), QString(evenBox ? "Late" : "Early"));
    fixture.choose(box, Qt::Key_Home);
    QCOMPARE(box->currentIndex(), 0);
    const QString stored =
        QString("AB1:Ann:%1:%2").arg(evenBox ? early : 0).arg(evenBox ? 0 : late);
    QCOMPARE(fixture.employeeRows(), QStringList{stored});
    QCOMPARE(evenBox ? session.Employees.first().week2 : session.Employees.first().week1,
             qint64(0));
    QVERIFY(fullHours(session.day().DayMap, 0).isEmpty());
    for (int column = 0; column < 14; ++column)
        QCOMPARE(session.week().WeekTable[0].text(column), QString());
    // The choice keeps the employee selected.
    QCOMPARE(fixture.list()->currentRow(), 0);

    // A shift typed into the week and saved is all the week's record holds.
    fixture.form->tabSchedule->setCurrentIndex(WeekTabIndex);
    WeekTab& week = *fixture.form->weekTab;
    WeekGridPicture* grid = week.picWeekTable;
    QCOMPARE(session.week().WeekDate, WeekStartDate(tuesday));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellCentre(0, 0));
    QTRY_VERIFY(week.mebPicHour->hasFocus());
    QTest::keyClicks(week.mebPicHour, "03000400");
    QTest::keyClick(week.mebPicHour, Qt::Key_Return);
    QTest::mouseClick(fixture.form->cmdSave, Qt::LeftButton);
    QCOMPARE(session.week().WeekEditState, int(Saved));
    const auto record = FindWeekRecord(fixture.db, "AB1", WeekStartDate(tuesday));
    QVERIFY(record);
    QCOMPARE(record->shifts.in(0, 1), std::optional<QTime>(QTime(3, 0)));
    QCOMPARE(record->shifts.out(0, 1), std::optional<QTime>(QTime(4, 0)));
    for (int day = 1; day < 7; ++day) {
        QCOMPARE(record->shifts.in(day, 1), std::optional<QTime>());
        QCOMPARE(record->shifts.in(day, 2), std::optional<QTime>());
    }

    // Weeks of the other parity keep their template.
    fixture.form->tabSchedule->setCurrentIndex(EmployeesTabIndex);
    fixture.showDay(otherTuesday);
    QCOMPARE(fullHours(session.day().DayMap, 0), kept);
    QVERIFY(answers.allAnswered());
}

void TestEmployeesTab::sameNamesClickedOneChanged_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("remove");
    QTest::newRow("first edited") << 0 << false;
    QTest::newRow("second edited") << 1 << false;
    QTest::newRow("first deleted") << 0 << true;
    QTest::newRow("second deleted") << 1 << true;
}

void TestEmployeesTab::sameNamesClickedOneChanged() {
    QFETCH(int, row);
    QFETCH(bool, remove);
    Fixture fixture;
    // Both show as "Sam", so the name cannot tell which one was clicked. The tab has to find the
    // employee by row, and S1 is expected to be listed before S2.
    AddFixtureEmployee(fixture.db, "S1", "Sam");
    AddFixtureEmployee(fixture.db, "S2", "Sam");
    const QStringList ids{"S1", "S2"};
    EmployeeDialogSeen seen;
    DialogAnswerer answers{remove ? Yes : TypeEmployee(ids[row], "Sam B", &seen)};
    fixture.openWindow();
    QCOMPARE(ItemTexts(fixture.list()), (QStringList{"Sam", "Sam"}));
    fixture.click(row);
    fixture.clickButton(remove ? fixture.tab().cmdEDelete : fixture.tab().cmdEEdit);
    QVERIFY(answers.allAnswered());
    // 1 - row is the index of the one not clicked, which must stay unchanged in both variants.
    const QString other = ids[1 - row] + ":Sam:0:0";
    if (remove) {
        QCOMPARE(fixture.employeeRows(), QStringList{other});
        return;
    }
    QCOMPARE(seen.id, ids[row]);
    QStringList expected{other};
    // Puts the edited employee back at its stored place: for row 0 the result is S1 as "Sam B" and
    // then S2, for row 1 it is S1 and then S2 as "Sam B".
    expected.insert(row, ids[row] + ":Sam B:0:0");
    QCOMPARE(fixture.employeeRows(), expected);
}

void TestEmployeesTab::largeListFindsClickedEmployee() {
    Fixture fixture;
    // Names in an order other than the ids: employee i is named (i * 7919) % 10000.
    ArrangeFixture(fixture.path, [](QSqlDatabase& db) {
        // 7919 and 10000 have no common factor, so each number from 0 to 9999 is used as a name
        // exactly once. Padding to five digits makes text order equal number order, so list row n
        // shows name n. Employee 1 is named 7919 and thus sits in row 7919, far from its place in
        // the table.
        for (int i = 0; i < 10000; ++i)
            AddFixtureEmployee(db, QString("E%1").arg(i, 5, 10, QChar('0')),
                               QString("Name %1").arg((i * 7919) % 10000, 5, 10, QChar('0')));
    });
    EmployeeDialogSeen seen;
    DialogAnswerer answers{TypeEmployee("E00001", "Zz renamed", &seen)};
    fixture.openWindow();
    QCOMPARE(fixture.list()->count(), 10000);
    QCOMPARE(fixture.list()->item(7919)->text(), QString("Name 07919"));
    fixture.click(7919);
    fixture.clickButton(fixture.tab().cmdEEdit);
    QVERIFY(answers.allAnswered());
    QCOMPARE(seen.id, QString("E00001"));
    QSqlQuery query("Select Name from UserInfo where Userid = 'E00001'", fixture.db);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("Zz renamed"));
    QCOMPARE(fixture.list()->count(), 10000);
    // "Zz renamed" sorts after all the names that begin with "Name", so it moves to the last row,
    // 9999. The names behind the gap move up by one, which puts 07920 in row 7919.
    QCOMPARE(fixture.list()->item(9999)->text(), QString("Zz renamed"));
    QCOMPARE(fixture.list()->item(7919)->text(), QString("Name 07920"));
    QCOMPARE(fixture.tab().ListedEmployees().last().userid, QString("E00001"));
}

// The test class is declared in this source file and not in a header, so the moc output for its
// Q_OBJECT has to be included here, after the class.
QTEST_MAIN(TestEmployeesTab)
#include "tst_employeestab.moc"
