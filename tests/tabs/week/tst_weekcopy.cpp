#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/datetext.h"
#include "core/weektable.h"
#include "data/records.h"
#include "tabs/week/weeknamesmenu.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

namespace {

// Expected text of the first dialog when a copy is asked for with edits pending; the tests compare
// it exactly, so rewording the question means changing it here.
const QString SaveQuestion = QStringLiteral("Do you want to save the current schedules?");
// An odd week and the even week after it.
const QDate OddSunday(1996, 6, 2);
const QDate EvenSunday(1996, 6, 9);

// Gives each day from firstDay to lastDay, both included, one shift in the first in/out pair; the
// other days and pairs keep the record's defaults. Day 0 is Sunday, so shifts(1, 5, 6, 14) is
// Monday to Friday, 06:00 to 14:00.
ShiftRecord shifts(int firstDay, int lastDay, int inHour, int outHour) {
    ShiftRecord record;
    for (int day = firstDay; day <= lastDay; ++day) {
        record.in(day, 1) = QTime(inHour, 0);
        // QTime has no hour 24, so a shift ending at 24 is written as ending at 00:00.
        record.out(day, 1) = QTime(outHour % 24, 0);
    }
    return record;
}

const ShiftRecord Early = shifts(1, 5, 6, 14); // 40 hours
const ShiftRecord Late = shifts(1, 4, 14, 22); // 32 hours
// Two hours on Sunday, which the tooltip test expects as 2:00 for Carl.
const ShiftRecord CarlsOddWeek = shifts(0, 0, 10, 12);
const ShiftRecord CarlsEvenWeek = shifts(1, 1, 9, 17);
// Four hours on Saturday, against the 40 of Berta's template, so a row taken from this record is
// easy to tell from one that falls back to the template.
const ShiftRecord BertasEvenWeek = shifts(6, 6, 8, 12);

// Adam works Early in odd weeks and Late in even ones, Berta Early in both, Carl has no
// template: his odd week and the even week after it are override rows, as is Berta's even week.
void arrangeStaff(QSqlDatabase& db) {
    const qint64 early = InsertTemplate(db, "Early", Early);
    const qint64 late = InsertTemplate(db, "Late", Late);
    AddFixtureEmployee(db, "e1", "Adam", early, late);
    AddFixtureEmployee(db, "e2", "Berta", early, early);
    AddFixtureEmployee(db, "e3", "Carl");
    StoreWeekRecord(db, {"e3", OddSunday, CarlsOddWeek});
    StoreWeekRecord(db, {"e3", EvenSunday, CarlsEvenWeek});
    StoreWeekRecord(db, {"e2", EvenSunday, BertasEvenWeek});
}

// The tooltip a widget shows when the pointer rests at pos; empty when it shows none (and
// leaves the request unanswered).
QString toolTipAt(QWidget* widget, const QPoint& pos) {
    // sendEvent delivers the request at once, so the answer can be read on the next line.
    // Visibility alone would not do: a tip left over from an earlier request could still be
    // showing, and the accepted flag tells whether this request was answered.
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// The Week tab's tooltips on a name and on the date box, and the commands of the names
// column's menu that copy the week shown to the next week, on the real widgets.
class WeekCopyTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each test function and again for each data row, so no
    // edit or copy carries over to the next case. A slot ending in _data supplies the rows for the
    // slot of the same name.
    void init();
    void cleanup();

    void nameTipFollowsTheWeekTable_data();
    void nameTipFollowsTheWeekTable();
    void nameTipWithoutTemplates();
    void nameTipOverALockedFile();
    void dateBoxTipNamesTheParity_data();
    void dateBoxTipNamesTheParity();

    void copyEmployeeWeek_data();
    void copyEmployeeWeek();
    void copyListedWeeks_data();
    void copyListedWeeks();
    void keysOnAnotherTabCopyNothing();
    void copyWithUnsavedEditsAsksFirst_data();
    void copyWithUnsavedEditsAsksFirst();
    void failedSaveQuestionKeepsTheWeek();
    void belowTheNamesAllListedAreCopied();
    void keyboardOpensTheMenuOnce_data();
    void keyboardOpensTheMenuOnce();

private:
    // A failed QVERIFY or QCOMPARE inside these helpers returns from the helper only. The test is
    // marked as failed, but the calling function goes on to its next statement.
    void showWeek(const QDate& date);
    void pressCell(int column, int row);
    void typeCell(int column, int row, const QString& digits);
    QString nameTip(int row);
    void rightClickName(int row);
    void choose(QMenu* menu, const char* actionName);
    void verifyNextWeekWithRowsChanged(const QVector<bool>& changed);
    std::optional<ShiftRecord> storedWeek(const QString& userid, const QDate& start);

    // Owns the window. The two raw pointers below borrow from it, so they are usable only between
    // init and cleanup.
    std::unique_ptr<WindowFixture> window;
    frmSchedule* form = nullptr;
    WeekTab* week = nullptr;
};

void WeekCopyTest::init() {
    window = std::make_unique<WindowFixture>();
    ArrangeFixture(window->path, arrangeStaff);
    const bool shown = window->open();
    form = window->form.get();
    QVERIFY2(form->ok(), qPrintable(form->error()));
    QVERIFY(shown);
    week = form->weekTab;
    ClickTab(form->tabSchedule, WeekTabIndex);
    QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(QDate::currentDate()));
    showWeek(OddSunday);
}

void WeekCopyTest::cleanup() {
    // The tooltip belongs to the application, not to the window, so it is hidden here to keep it
    // out of the next test.
    QToolTip::hideText();
    window.reset();
}

void WeekCopyTest::showWeek(const QDate& date) {
    week->CommitDate(DateText(date));
    QTRY_COMPARE(form->session->week().WeekDate, WeekStartDate(date));
    QCOMPARE(form->session->week().WeekLoaded, int(LoadedState));
}

// Clicks a grid cell and waits until the cell editor has the focus, since the tests send their
// keys to that editor next. Column 0 is Sunday, and rows follow the order of the names.
void WeekCopyTest::pressCell(int column, int row) {
    WeekGridPicture* grid = week->picWeekTable;
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(column, row));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(column, row));
    QTRY_VERIFY(week->mebPicHour->hasFocus());
}

// Types a whole shift and stores it with Return. The digits are start and end without separators:
// "09001700" ends up in the table as "09:00 - 17:00".
void WeekCopyTest::typeCell(int column, int row, const QString& digits) {
    pressCell(column, row);
    QTest::keyClicks(week->mebPicHour, digits);
    QTest::keyClick(week->mebPicHour, Qt::Key_Return);
}

// Asks at the middle of the row: row + 0.5 keeps the point away from the border with the
// neighbouring name.
QString WeekCopyTest::nameTip(int row) {
    WeekNamesPicture* names = week->picWSNames;
    return toolTipAt(names, QPoint(names->width() / 2, names->pixelY(row + 0.5)));
}

// A right-click on a name as the user makes it, through the window, which turns it into the
// request for a context menu.
void WeekCopyTest::rightClickName(int row) {
    WeekNamesPicture* names = week->picWSNames;
    const QPoint pos(names->width() / 2, names->pixelY(row + 0.5));
    // The click goes to the native window because QTest events sent straight to a widget do not
    // produce a context menu request. The position therefore has to be in the form's coordinates.
    QWindow* handle = form->windowHandle();
    const QPoint inWindow = names->mapTo(form, pos);
    QTest::mouseClick(handle, Qt::RightButton, {}, inWindow);
    QTRY_VERIFY_WITH_TIMEOUT(
        week->namesMenu->openMenu() && week->namesMenu->openMenu()->isVisible(), 5000);
}

// Finds the command by object name and clicks the centre of its entry, so the menu must already be
// open and the command enabled.
void WeekCopyTest::choose(QMenu* menu, const char* actionName) {
    auto* action = menu->findChild<QAction*>(actionName);
    QVERIFY2(action, actionName);
    QVERIFY(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

void WeekCopyTest::verifyNextWeekWithRowsChanged(const QVector<bool>& changed) {
    QTRY_COMPARE(form->session->week().WeekDate, EvenSunday);
    QCOMPARE(week->mebWeekDate->maskedText(), DateText(EvenSunday));
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QCOMPARE(form->session->RowChanged.mid(0, changed.size()), changed);
    QVERIFY(form->cmdSave->isEnabled());
}

// Reads the file itself rather than the window's state. An empty result means that the employee
// has no override row for that week.
std::optional<ShiftRecord> WeekCopyTest::storedWeek(const QString& userid, const QDate& start) {
    std::optional<ShiftRecord> stored;
    ArrangeFixture(window->path, [&](QSqlDatabase& db) {
        if (const auto row = FindWeekRecord(db, userid, start))
            stored = row->shifts;
    });
    return stored;
}

// --- Tooltips ---

void WeekCopyTest::nameTipFollowsTheWeekTable_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("typedHours");
    QTest::addColumn<QString>("bertasHours");
    // Monday's eight hours become 06:00 to 20:00.
    QTest::newRow("odd week, Early") << OddSunday << "Week: 40:00 h"
                                     << "Week: 46:00 h"
                                     << "Week: 40:00 h";
    // Late has four shifts of 8 hours, 32 in all. Replacing one by 06:00 to 20:00, which is 14
    // hours, adds 6 and gives 38. Berta's 4 hours come from her override row, not from her
    // template.
    QTest::newRow("even week, Late") << EvenSunday << "Week: 32:00 h"
                                     << "Week: 38:00 h"
                                     << "Week: 4:00 h";
}

void WeekCopyTest::nameTipFollowsTheWeekTable() {
    QFETCH(QDate, date);
    QFETCH(QString, hours);
    QFETCH(QString, typedHours);
    QFETCH(QString, bertasHours);

    showWeek(date);
    const QString templates = "First Week Template: Early · Second Week Template: Late";
    QCOMPARE(nameTip(0), QStringList({"e1 — Adam", hours, templates}).join('\n'));
    // Typing over a filled cell: half typed, the stored shift still counts; a whole shift counts
    // while it is typed, and once it is stored.
    pressCell(2, 0);
    QTest::keyClicks(week->mebPicHour, "0600");
    QCOMPARE(nameTip(0), QStringList({"e1 — Adam", hours, templates}).join('\n'));
    QTest::keyClicks(week->mebPicHour, "2000");
    QCOMPARE(nameTip(0), QStringList({"e1 — Adam", typedHours, templates}).join('\n'));
    QTest::keyClick(week->mebPicHour, Qt::Key_Return);
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QCOMPARE(nameTip(0), QStringList({"e1 — Adam", typedHours, templates}).join('\n'));
    // The other rows are unchanged.
    QVERIFY2(nameTip(1).contains(bertasHours), qPrintable(nameTip(1)));
}

void WeekCopyTest::nameTipWithoutTemplates() {
    // Carl's hours come from his override row for the odd week, 10:00 to 12:00, so a total is
    // shown even though both templates are missing.
    QCOMPARE(nameTip(2), QStringList({"e3 — Carl", "Week: 2:00 h",
                                      "First Week Template: (none) · Second Week Template: (none)"})
                             .join('\n'));
    // Below the last name there is no tooltip.
    QCOMPARE(nameTip(3), QString());
}

void WeekCopyTest::nameTipOverALockedFile() {
    {
        // The lock needs a connection of its own. It lives in an inner block because Qt requires
        // the database and query objects to be gone before removeDatabase is called on their
        // connection.
        QSqlDatabase db = FixtureConnection(window->path, "weekcopy-lock");
        QSqlQuery lock(db);
        QVERIFY2(lock.exec("BEGIN EXCLUSIVE"), qPrintable(lock.lastError().text()));
        // The templates cannot be read: that is reported, and the tip shows what the tab holds.
        const DialogAnswerer dialogs({QString()});
        // The name and the hours are still there; only the line with the templates is left out.
        QCOMPARE(nameTip(0), QString("e1 — Adam\nWeek: 40:00 h"));
        QVERIFY(lock.exec("ROLLBACK"));
        QCOMPARE(dialogs.count(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase("weekcopy-lock");
}

void WeekCopyTest::dateBoxTipNamesTheParity_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("tip");
    // Both dates lie in the middle of a week, so the tip has to work back to the Sunday: December
    // 30 gives 12-27 and December 22 gives 12-20. December 27, 2026 comes 1595 weeks after
    // OddSunday, an odd number, and yet both count as odd, so parity does not simply alternate
    // across the years.
    QTest::newRow("odd") << QDate(2026, 12, 30)
                         << "Week of 12-27-2026 — odd week: First Week Template";
    QTest::newRow("even") << QDate(2026, 12, 22)
                          << "Week of 12-20-2026 — even week: Second Week Template";
}

void WeekCopyTest::dateBoxTipNamesTheParity() {
    QFETCH(QDate, date);
    QFETCH(QString, tip);

    showWeek(date);
    MaskedEdit* box = week->mebWeekDate;
    QCOMPARE(toolTipAt(box, box->rect().center()), tip);
}

// --- Copying a week forward ---

void WeekCopyTest::copyEmployeeWeek_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("right-click on the name") << false;
    QTest::newRow("menu key in the cell editor") << true;
}

void WeekCopyTest::copyEmployeeWeek() {
    QFETCH(bool, byKeyboard);

    QMenu* menu = nullptr;
    if (byKeyboard) {
        pressCell(3, 0);
        QTest::keyClick(week->mebPicHour, Qt::Key_Menu);
        QTRY_VERIFY(week->namesMenu->openMenu() && week->namesMenu->openMenu()->isVisible());
        menu = week->namesMenu->openMenu();
    } else {
        rightClickName(0);
        menu = week->namesMenu->openMenu();
    }
    choose(menu, "actCopyEmployeeWeek");
    verifyNextWeekWithRowsChanged({true, false, false});
    QCOMPARE(WeekRowRecord(form->session->week().WeekTable[0]), Early);
    QCOMPARE(WeekRowRecord(form->session->week().WeekTable[1]), BertasEvenWeek);
    QCOMPARE(WeekRowRecord(form->session->week().WeekTable[2]), CarlsEvenWeek);

    form->cmdSave->click();
    QCOMPARE(form->session->week().WeekEditState, int(Saved));
    QCOMPARE(storedWeek("e1", EvenSunday), std::optional(Early));
    QCOMPARE(storedWeek("e2", EvenSunday), std::optional(BertasEvenWeek));
    QCOMPARE(storedWeek("e3", EvenSunday), std::optional(CarlsEvenWeek));
    QCOMPARE(storedWeek("e1", OddSunday), std::nullopt);
}

void WeekCopyTest::copyListedWeeks_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("menu") << "menu";
    QTest::newRow("Ctrl+Shift+C in the cell editor") << "keys in the editor";
    QTest::newRow("Ctrl+Shift+C on the tab strip") << "keys on the tab strip";
}

void WeekCopyTest::copyListedWeeks() {
    QFETCH(QString, way);

    if (way == "menu") {
        rightClickName(1);
        choose(week->namesMenu->openMenu(), "actCopyListedWeeks");
    } else {
        QWidget* target = week->mebPicHour;
        if (way == "keys in the editor") {
            pressCell(3, 1);
        } else {
            target = form->tabSchedule->tabBar();
            target->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(target->hasFocus());
        }
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }
    verifyNextWeekWithRowsChanged({true, true, true});
    QCOMPARE(WeekRowRecord(form->session->week().WeekTable[0]), Early);
    QCOMPARE(WeekRowRecord(form->session->week().WeekTable[1]), Early);
    QCOMPARE(WeekRowRecord(form->session->week().WeekTable[2]), CarlsOddWeek);

    form->cmdSave->click();
    QCOMPARE(form->session->week().WeekEditState, int(Saved));
    QCOMPARE(storedWeek("e1", EvenSunday), std::optional(Early));
    // Berta's copied week is her even-week template: her override row is gone.
    QCOMPARE(storedWeek("e2", EvenSunday), std::nullopt);
    QCOMPARE(storedWeek("e3", EvenSunday), std::optional(CarlsOddWeek));
    // The week copied from stays as it was.
    QCOMPARE(storedWeek("e3", OddSunday), std::optional(CarlsOddWeek));
    QCOMPARE(storedWeek("e1", OddSunday), std::nullopt);
}

void WeekCopyTest::keysOnAnotherTabCopyNothing() {
    ClickTab(form->tabSchedule, DayTabIndex);
    QTRY_COMPARE(form->tabSchedule->currentIndex(), int(DayTabIndex));
    QTest::keyClick(KeyTarget(form), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QCOMPARE(form->session->week().WeekDate, OddSunday);
    QCOMPARE(form->session->week().WeekEditState, int(Unchanged));
    QCOMPARE(week->mebWeekDate->maskedText(), DateText(OddSunday));
}

void WeekCopyTest::copyWithUnsavedEditsAsksFirst_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("oddWeekSaved");
    // The answers are names of dialog buttons: "cmd1" is Yes and "cmd2" is No.
    QTest::newRow("Yes saves the week first") << "cmd1" << true;
    QTest::newRow("No copies what was shown") << "cmd2" << false;
}

void WeekCopyTest::copyWithUnsavedEditsAsksFirst() {
    QFETCH(QString, answer);
    QFETCH(bool, oddWeekSaved);

    // Adam's Sunday, typed and still open in the editor.
    pressCell(0, 0);
    QTest::keyClicks(week->mebPicHour, "09001700");
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    ShiftRecord edited = Early;
    edited.in(0, 1) = QTime(9, 0);
    edited.out(0, 1) = QTime(17, 0);

    DialogAnswerer dialogs({answer});
    QTest::keyClick(week->mebPicHour, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.at(0).message, SaveQuestion);
    verifyNextWeekWithRowsChanged({true, true, true});
    QCOMPARE(WeekRowRecord(form->session->week().WeekTable[0]), edited);
    QCOMPARE(storedWeek("e1", OddSunday),
             oddWeekSaved ? std::optional(edited) : std::optional<ShiftRecord>());
    QCOMPARE(storedWeek("e1", EvenSunday), std::nullopt);
}

void WeekCopyTest::failedSaveQuestionKeepsTheWeek() {
    typeCell(0, 0, "09001700");
    {
        // A lock held by another connection fails the save of the question's Yes.
        QSqlDatabase db = FixtureConnection(window->path, "weekcopy-lock");
        QSqlQuery lock(db);
        QVERIFY2(lock.exec("BEGIN IMMEDIATE"), qPrintable(lock.lastError().text()));
        const DialogAnswerer dialogs({"cmd1", QString()});
        QTest::keyClick(week->mebPicHour, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(lock.exec("ROLLBACK"));
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(dialogs.at(0).message, SaveQuestion);
        QCOMPARE(dialogs.at(1).title, QString("Error"));
        db.close();
    }
    QSqlDatabase::removeDatabase("weekcopy-lock");
    QCOMPARE(form->session->week().WeekDate, OddSunday);
    QCOMPARE(week->mebWeekDate->maskedText(), DateText(OddSunday));
    QCOMPARE(form->session->week().WeekEditState, int(Changed));
    QVERIFY(form->session->RowChanged[0]);
    QCOMPARE(form->session->week().WeekTable[0].text(0), QString("09:00 - 17:00"));
}

void WeekCopyTest::belowTheNamesAllListedAreCopied() {
    QFrame* frame = week->picWSContainer;
    // A point 10 pixels above the bottom edge of the frame. The check that follows makes sure that
    // it really lies below the names, as otherwise the click would hit an employee.
    const QPoint below(frame->width() / 2, frame->height() - 10);
    QVERIFY(!week->picWSNames->geometry().contains(
        week->picWSNames->parentWidget()->mapFrom(frame, below)));
    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, frame->mapTo(form, below));
    QTRY_VERIFY(week->namesMenu->openMenu() && week->namesMenu->openMenu()->isVisible());
    QMenu* menu = week->namesMenu->openMenu();
    auto* one = menu->findChild<QAction*>("actCopyEmployeeWeek");
    QVERIFY(one);
    // No employee is under the pointer, so the command for one person is disabled while the one
    // for the whole list still works.
    QVERIFY(!one->isEnabled());
    choose(menu, "actCopyListedWeeks");
    verifyNextWeekWithRowsChanged({true, true, true});
}

void WeekCopyTest::keyboardOpensTheMenuOnce_data() {
    QTest::addColumn<QString>("way");
    // The row whose cell is being edited when the menu is called up; -1 means that no cell is open
    // and the focus is on the scroll bar.
    QTest::addColumn<int>("editorRow");
    QTest::addColumn<QVector<bool>>("changed");
    QTest::newRow("menu key in the editor") << "menu key" << 2 << QVector<bool>{false, false, true};
    // X11 sends a context menu request ahead of the key itself.
    QTest::newRow("request and key in the editor")
        << "request and key" << 2 << QVector<bool>{false, false, true};
    QTest::newRow("Shift+F10 in the editor")
        << "Shift+F10" << 1 << QVector<bool>{false, true, false};
    // Without a cell the menu is for the top row in view.
    QTest::newRow("Shift+F10 on the names' scroll bar")
        << "Shift+F10" << -1 << QVector<bool>{true, false, false};
}

void WeekCopyTest::keyboardOpensTheMenuOnce() {
    QFETCH(QString, way);
    QFETCH(int, editorRow);
    QFETCH(QVector<bool>, changed);

    QWidget* target = week->mebPicHour;
    if (editorRow >= 0) {
        pressCell(5, editorRow);
    } else {
        target = week->vscWeekNames;
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
    }
    if (way == "Shift+F10") {
        QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
    } else {
        if (way == "request and key") {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                      target->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(target, &request);
        }
        // In the "request and key" case the menu has already been asked for, and this key must not
        // bring up a second one.
        QTest::keyClick(target, Qt::Key_Menu);
    }
    QTRY_VERIFY(week->namesMenu->openMenu() && week->namesMenu->openMenu()->isVisible());
    QMenu* menu = week->namesMenu->openMenu();
    const QList<QMenu*> menus = form->findChildren<QMenu*>();
    // Counts the visible menus below the form. Together with the check that the open menu is the
    // active popup, this rules out a second menu behind it.
    QCOMPARE(
        std::count_if(menus.begin(), menus.end(), [](const QMenu* m) { return m->isVisible(); }),
        1);
    QCOMPARE(QApplication::activePopupWidget(), menu);
    // A separator has an empty text, which accounts for the empty entry in the expected list.
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    // After the copy commands, a separator and the week's Undo and Redo, with no step yet.
    QCOMPARE(texts,
             QStringList({"Copy this employee's week to the next week",
                          "Copy all listed employees' week to the next week", "", "Undo", "Redo"}));
    // The menu opens beside the name it is for.
    const int row = std::max(editorRow, 0);
    const QPoint name = week->picWSNames->mapToGlobal(QPoint(0, week->picWSNames->pixelY(row)));
    // The menu's top edge may be off by less than two row heights, with pixelY(1) serving as the
    // height of one row.
    QVERIFY(qAbs(menu->geometry().top() - name.y()) < 2 * week->picWSNames->pixelY(1));
    // Using the command proves whose menu it is: the row marked afterwards must be the one it was
    // opened for.
    choose(menu, "actCopyEmployeeWeek");
    verifyNextWeekWithRowsChanged(changed);
}

// The test class is declared in a .cpp file, so its generated moc code has to be included after
// it.
QTEST_MAIN(WeekCopyTest)
#include "tst_weekcopy.moc"
