#include "app/frmschedule.h"
#include "core/datetext.h"
#include "core/weekcell.h"
#include "data/records.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "tabs/template/templatetab.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "tabs/week/weekundo.h"
#include "testsupport.h"
#include "weekrowtext.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QUndoStack>
#include <memory>

namespace {

// Answers for DialogAnswerer: No is used where a test leaves a day, week or template with unsaved
// edits, AnyKey where a third shift in a row brings up a message.
const DialogAnswer No("cmd2");
const DialogAnswer AnyKey(Qt::Key_Space);

// Fills only the first shift of each day, which leaves room for one more before a row reaches the
// limit of two.
ShiftRecord everyDay(int inHour, int outHour) {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        record.in(day, 1) = QTime(inHour, 0);
        record.out(day, 1) = QTime(outHour, 0);
    }
    return record;
}

// Adam works 06:00-14:00 every day by his template "Early"; Bea has no template.
void arrangeStaff(QSqlDatabase& db) {
    const qint64 early = InsertTemplate(db, "Early", everyDay(6, 14));
    AddFixtureEmployee(db, "e1", "Adam", early, early);
    AddFixtureEmployee(db, "e2", "Bea");
    // No employee has this template. It is there so that templateStackCleared has a second one to
    // open.
    InsertTemplate(db, "Late", everyDay(14, 22));
}

// Rows of the two employees in DayMap and WeekTable. The template tests use a weekday as the row
// instead.
constexpr int Adam = 0, Bea = 1;

// Presses a key with modifiers where the user's keys go now: the focused control.
void press(frmSchedule& form, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(KeyTarget(&form), key, modifiers);
}

void undoKey(frmSchedule& form) {
    press(form, Qt::Key_Z, Qt::ControlModifier);
}

void redoKey(frmSchedule& form) {
    press(form, Qt::Key_Y, Qt::ControlModifier);
}

// Rows of UserSchedule for an employee that hold a shift on any day.
int storedShiftRows(QSqlDatabase& db, const QString& userid) {
    QStringList worked;
    // Builds terms such as "MonIn1 is not null or MonIn2 is not null". A row whose shifts were all
    // cleared is then left out of the count, even if it is still in the table.
    for (const char* day : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
        worked << QString("%1In1 is not null or %1In2 is not null").arg(day);
    QSqlQuery query(db);
    query.prepare("Select count(*) from UserSchedule where Userid = ? and (" + worked.join(" or ") +
                  ")");
    query.addBindValue(userid);
    // A failed query gives -1, which no test expects, so it cannot pass for a count of 0.
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

// Counts rows whatever they hold, unlike storedShiftRows, so that even a row written without
// shifts would be noticed.
int storedRows(QSqlDatabase& db) {
    QSqlQuery query("Select count(*) from UserSchedule", db);
    return query.next() ? query.value(0).toInt() : -1;
}

// Quarter cells of an hour at the grids' start zoom (8 hours, 4 cells an hour).
constexpr int Cells = 4;

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void dayStrokesUndoneAndRedone_data();
    void dayStrokesUndoneAndRedone();
    void dayRefusedStrokeUndone();
    void undoAfterSaveLeavesDatabase();
    void saveAfterUndoWritesUndoneRow();
    void dayStackClearedByNewDay_data();
    void dayStackClearedByNewDay();
    void templateTypedTimeUndoneAndRedone();
    void templateRefusedStrokeUndone();
    void weekCellUndoneAndRedoneFromMenu();
    void weekCellBeingTypedIsUndoneFirst();
    void weekMergedCellsUndoneTogether();
    void weekCopyIsOneStep();
    void weekStackCleared_data();
    void weekStackCleared();
    void templateStackCleared_data();
    void templateStackCleared();

private:
    bool open(int tab);
    // Owns the window a test works on. Each call of open replaces it, so references taken from it
    // are good only until the next call.
    std::unique_ptr<WindowFixture> window;
};

// The window on Adam and Bea, showing a tab once its day or week loaded, or a template opened.
bool TestUndo::open(int tab) {
    window = OpenWindowFixture(arrangeStaff);
    if (!window)
        return false;
    frmSchedule& form = *window->form;
    form.tabSchedule->setCurrentIndex(tab);
    if (tab == TemplateTabIndex) {
        QListWidget* list = form.templateTab->lstSchedules;
        const auto found = list->findItems("Early", Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        list->setCurrentItem(found.first());
        return form.session->templates().TemplateMode == TemplateMode::Editing;
    }
    int& loaded =
        tab == DayTabIndex ? form.session->day().DayLoaded : form.session->week().WeekLoaded;
    return QTest::qWaitFor([&] { return loaded == LoadedState; });
}

// The keys are tried from a list and from a field that takes typing, and redo under both of its
// key combinations. Key and modifiers travel as int and are cast back when pressed.
void TestUndo::dayStrokesUndoneAndRedone_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("redoModifiers");
    QTest::addColumn<int>("redoKey");
    QTest::newRow("names list, Ctrl+Y") << "lstNames" << int(Qt::ControlModifier) << int(Qt::Key_Y);
    QTest::newRow("time field, Ctrl+Shift+Z")
        << "mebFrom1" << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
}

void TestUndo::dayStrokesUndoneAndRedone() {
    QFETCH(QString, focused);
    QFETCH(int, redoModifiers);
    QFETCH(int, redoKey);
    QVERIFY(open(DayTabIndex));
    frmSchedule& form = *window->form;
    ShiftGrid* grid = form.dayTab->grid;
    const QString adamLoaded = WorkedRuns(form.session->day().DayMap, Adam);
    QCOMPARE(adamLoaded, QString("06:00-14:00"));

    // A paint on Bea, then an erase of Adam's first hour (the press lands on a worked cell).
    PaintCells(grid, Bea, 2 * Cells, 4 * Cells - 1);
    PaintCells(grid, Adam, 6 * Cells, 7 * Cells - 1);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString("02:00-04:00"));
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Adam), QString("07:00-14:00"));
    QCOMPARE(grid->UndoStack()->count(), 2);
    QCOMPARE(grid->UndoStack()->undoText(), QString("erase on Adam"));
    // The steps are the Day view's own, on the stack the session keeps for it.
    QCOMPARE(grid->UndoStack(), form.session->day().undoStack);
    QCOMPARE(form.session->templates().undoStack->count(), 0);
    QCOMPARE(form.session->week().undoStack->count(), 0);
    QCOMPARE(form.session->day().DayEditState, int(Changed));

    QWidget* control = form.tabCanvas(DayTabIndex)->findChild<QWidget*>(focused);
    QVERIFY(control);
    control->setEnabled(true);
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());

    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Adam), adamLoaded);
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    QCOMPARE(grid->UndoStack()->undoText(), QString("paint on Bea"));
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString());
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Adam), adamLoaded);
    QCOMPARE(form.session->day().DayEditState, int(Unchanged));
    QVERIFY(!form.cmdSave->isEnabled());
    QVERIFY(!form.cmdCancel->isEnabled());
    // Nothing is left to undo.
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Adam), adamLoaded);

    press(form, Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString("02:00-04:00"));
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Adam), adamLoaded);
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    QVERIFY(form.session->RowChanged[Bea]);
    QVERIFY(form.cmdSave->isEnabled());
    QVERIFY(form.cmdCancel->isEnabled());
}

void TestUndo::dayRefusedStrokeUndone() {
    QVERIFY(open(DayTabIndex));
    frmSchedule& form = *window->form;
    ShiftGrid* grid = form.dayTab->grid;
    QTabWidget* tabs = form.tabSchedule;
    for (int hour : {1, 3})
        PaintCells(grid, Bea, hour * Cells, (hour + 1) * Cells - 1);
    {
        DialogAnswerer script({AnyKey});
        PaintCells(grid, Bea, 5 * Cells, 6 * Cells - 1);
        QVERIFY(script.allAnswered());
        QCOMPARE(script.seen().first().message, QString("There can only be 2 shifts per day"));
    }
    // The keys go to the window once it is active again after the message.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.session->day().DayEditState, int(ShiftLimitError));
    QVERIFY(!tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(!form.dayTab->mebDate->isEnabled());

    // Undoing the refused stroke mends the row: the lock is lifted as by a repaint.
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString("01:00-02:00,03:00-04:00"));
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    QVERIFY(tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(tabs->isTabEnabled(WeekTabIndex));
    QVERIFY(form.dayTab->mebDate->isEnabled());
    QVERIFY(form.dayTab->lstNames->isEnabled());
    QVERIFY(form.cmdSave->isEnabled());
    // And the stroke before it.
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString("01:00-02:00"));
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    undoKey(form);
    QCOMPARE(form.session->day().DayEditState, int(Unchanged));
    QVERIFY(!form.cmdCancel->isEnabled());

    // Redone, the third shift locks the tab again, silently, with Cancel at hand.
    for (int i = 0; i < 3; ++i)
        redoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea),
             QString("01:00-02:00,03:00-04:00,05:00-06:00"));
    QCOMPARE(form.session->day().DayEditState, int(ShiftLimitError));
    QCOMPARE(grid->drag().InvalidRow, Bea);
    QVERIFY(!tabs->isTabEnabled(TemplateTabIndex));
    QVERIFY(!form.cmdSave->isEnabled());
    QVERIFY(form.cmdCancel->isEnabled());
    QCOMPARE(grid->Picture()->invalidRow(), Bea);
}

void TestUndo::undoAfterSaveLeavesDatabase() {
    QVERIFY(open(DayTabIndex));
    frmSchedule& form = *window->form;
    ShiftGrid* grid = form.dayTab->grid;
    QSqlDatabase db = FixtureConnection(window->path, "undo-check");
    PaintCells(grid, Bea, 2 * Cells, 4 * Cells - 1);
    // Ctrl+S saves while Save is enabled.
    press(form, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form.session->day().DayEditState, int(Saved));
    QCOMPARE(storedRows(db), 1);
    // What was saved is taken away behind the program's back: a write would bring it back.
    QSqlQuery(db).exec("Delete from UserSchedule");

    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString());
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    QCOMPARE(storedRows(db), 0);
    // Redone back to what was saved: nothing to save, and a second Save writes nothing.
    redoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString("02:00-04:00"));
    QCOMPARE(form.session->day().DayEditState, int(Unchanged));
    QVERIFY(!form.cmdSave->isEnabled());
    press(form, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form.session->day().DayEditState, int(Unchanged));
    QCOMPARE(storedRows(db), 0);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("undo-check");
}

// A row stepped back after a save differs from what was saved, so the next save writes it.
void TestUndo::saveAfterUndoWritesUndoneRow() {
    QVERIFY(open(DayTabIndex));
    frmSchedule& form = *window->form;
    QSqlDatabase db = FixtureConnection(window->path, "undo-check");
    PaintCells(form.dayTab->grid, Bea, 2 * Cells, 4 * Cells - 1);
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    QCOMPARE(storedShiftRows(db, "e2"), 1);
    undoKey(form);
    QCOMPARE(form.session->day().DayEditState, int(Changed));
    QCOMPARE(storedShiftRows(db, "e2"), 1);
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    QCOMPARE(form.session->day().DayEditState, int(Saved));
    QCOMPARE(storedShiftRows(db, "e2"), 0);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("undo-check");
}

void TestUndo::dayStackClearedByNewDay_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another date") << "date";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("filter") << "filter";
}

void TestUndo::dayStackClearedByNewDay() {
    QFETCH(QString, how);
    QVERIFY(open(DayTabIndex));
    frmSchedule& form = *window->form;
    ShiftGrid* grid = form.dayTab->grid;
    PaintCells(grid, Bea, 2 * Cells, 4 * Cells - 1);
    QCOMPARE(grid->UndoStack()->count(), 1);
    const QDate tomorrow = QDate::currentDate().addDays(1);
    if (how == "date") {
        DialogAnswerer script({No});
        form.dayTab->CommitDate(DateText(tomorrow));
        QTRY_COMPARE(form.session->day().DayDate, tomorrow);
        QVERIFY(script.allAnswered());
    } else if (how == "cancel") {
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    } else {
        DialogAnswerer script({No});
        form.cboSchedules->setCurrentIndex(form.cboSchedules->findText("Early"));
        QVERIFY(script.allAnswered());
        QTRY_COMPARE(form.session->Employees.size(), 1);
    }
    QCOMPARE(grid->UndoStack()->count(), 0);
    QCOMPARE(form.session->day().DayEditState, int(Unchanged));
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, Bea), QString());
    QCOMPARE(form.session->day().DayEditState, int(Unchanged));
}

void TestUndo::templateTypedTimeUndoneAndRedone() {
    QVERIFY(open(TemplateTabIndex));
    frmSchedule& form = *window->form;
    TemplateTab* tab = form.templateTab;
    constexpr int Monday = 1;
    tab->lstDays->setCurrentRow(Monday);
    MaskedEdit* from = tab->grid->From1();
    QCOMPARE(from->maskedText(), QString("06:00"));
    from->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(from->hasFocus());
    QTest::keyClicks(from, "0900");
    QTest::keyClick(from, Qt::Key_Tab);
    QTRY_VERIFY(tab->grid->To1()->hasFocus());
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Monday), QString("09:00-14:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
    QCOMPARE(tab->grid->UndoStack()->undoText(), QString("typed time of Monday"));

    // The keys reach the tab from the next field, which would otherwise undo its own typing.
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Monday), QString("06:00-14:00"));
    QCOMPARE(from->maskedText(), QString("06:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Unchanged));
    QVERIFY(!form.cmdSave->isEnabled());
    redoKey(form);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Monday), QString("09:00-14:00"));
    QCOMPARE(from->maskedText(), QString("09:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
    QVERIFY(form.cmdSave->isEnabled());
    // A time being typed is taken first, so Ctrl+Z undoes the typing.
    from->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(from->hasFocus());
    QTest::keyClicks(from, "1000");
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Monday), QString("09:00-14:00"));
    QCOMPARE(from->maskedText(), QString("09:00"));
    redoKey(form);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Monday), QString("10:00-14:00"));
    QCOMPARE(tab->grid->UndoStack()->count(), 2);
    undoKey(form);
    // Leaving the field takes nothing more into the map: it shows what the map holds.
    tab->lstDays->setFocus();
    QTRY_VERIFY(!from->hasFocus());
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Monday), QString("09:00-14:00"));
    QCOMPARE(tab->grid->UndoStack()->index(), 1);
    QCOMPARE(tab->grid->UndoStack()->count(), 2);
}

void TestUndo::templateRefusedStrokeUndone() {
    QVERIFY(open(TemplateTabIndex));
    frmSchedule& form = *window->form;
    TemplateTab* tab = form.templateTab;
    constexpr int Tuesday = 2;
    // Erasing Tuesday's shift leaves an empty row, then three one-hour shifts are painted.
    PaintCells(tab->grid, Tuesday, 6 * Cells, 14 * Cells - 1);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Tuesday), QString());
    for (int hour : {1, 3})
        PaintCells(tab->grid, Tuesday, hour * Cells, (hour + 1) * Cells - 1);
    {
        DialogAnswerer script({AnyKey});
        PaintCells(tab->grid, Tuesday, 5 * Cells, 6 * Cells - 1);
        QVERIFY(script.allAnswered());
    }
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.session->templates().TemplateEditState, int(ShiftLimitError));
    QVERIFY(!tab->lstSchedules->isEnabled());
    QVERIFY(!form.tabSchedule->isTabEnabled(DayTabIndex));

    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Tuesday),
             QString("01:00-02:00,03:00-04:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Changed));
    QVERIFY(tab->lstSchedules->isEnabled());
    QVERIFY(tab->lstDays->isEnabled());
    QVERIFY(form.tabSchedule->isTabEnabled(DayTabIndex));
    QVERIFY(form.cmdSave->isEnabled());
    for (int i = 0; i < 3; ++i)
        undoKey(form);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, Tuesday), QString("06:00-14:00"));
    QCOMPARE(form.session->templates().TemplateEditState, int(Unchanged));
    QVERIFY(!form.cmdCancel->isEnabled());
    // Nothing is left to save, so leaving the tab asks nothing (a question would fail the test).
    ClickTab(form.tabSchedule, EmployeesTabIndex);
    QCOMPARE(form.tabSchedule->currentIndex(), int(EmployeesTabIndex));
}

void TestUndo::weekCellUndoneAndRedoneFromMenu() {
    QVERIFY(open(WeekTabIndex));
    frmSchedule& form = *window->form;
    WeekTab* tab = form.weekTab;
    // Monday's first shift of Adam.
    constexpr int Column = 2;
    QCOMPARE(form.session->week().WeekTable[Adam].text(Column), QString("06:00 - 14:00"));
    QTest::mouseClick(tab->picWeekTable, Qt::LeftButton, {},
                      tab->picWeekTable->cellCentre(Column, Adam));
    QTRY_VERIFY(tab->mebPicHour->hasFocus());
    QTest::keyClicks(tab->mebPicHour, "09001700");
    QTest::keyClick(tab->mebPicHour, Qt::Key_Return);
    QCOMPARE(form.session->week().WeekTable[Adam].text(Column), QString("09:00 - 17:00"));
    QCOMPARE(form.session->week().WeekEditState, int(Changed));

    undoKey(form);
    QCOMPARE(form.session->week().WeekTable[Adam].text(Column), QString("06:00 - 14:00"));
    QCOMPARE(form.session->week().WeekEditState, int(Unchanged));
    QVERIFY(!form.cmdSave->isEnabled());
    QVERIFY(!form.cmdCancel->isEnabled());

    // A right-click on the names column offers the steps by their texts.
    const QPoint at = tab->picWSNames->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, tab->picWSNames->mapToGlobal(at));
    QApplication::sendEvent(tab->picWSNames, &click);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QCOMPARE(menu->objectName(), QString("mnuWeekNames"));
    QAction* undo = menu->findChild<QAction*>("actUndo");
    QAction* redo = menu->findChild<QAction*>("actRedo");
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), QString("Undo"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QString("Redo Monday of Adam"));
    QVERIFY(redo->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(redo).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(form.session->week().WeekTable[Adam].text(Column), QString("09:00 - 17:00"));
    QCOMPARE(form.session->week().WeekEditState, int(Changed));
    QVERIFY(form.session->RowChanged[Adam]);
    QVERIFY(form.cmdSave->isEnabled());
    QCOMPARE(tab->undo->Stack()->undoText(), QString("Monday of Adam"));
}

void TestUndo::weekCellBeingTypedIsUndoneFirst() {
    QVERIFY(open(WeekTabIndex));
    frmSchedule& form = *window->form;
    WeekTab* tab = form.weekTab;
    // Tuesday's first shift of Bea, empty.
    constexpr int Column = 4;
    QTest::mouseClick(tab->picWeekTable, Qt::LeftButton, {},
                      tab->picWeekTable->cellCentre(Column, Bea));
    QTRY_VERIFY(tab->mebPicHour->hasFocus());
    QTest::keyClicks(tab->mebPicHour, "10001500");
    QCOMPARE(form.session->week().WeekTable[Bea].text(Column), QString());

    // The keys go past the editor's own undo: the cell is committed and its step undone.
    undoKey(form);
    QCOMPARE(form.session->week().WeekTable[Bea].text(Column), QString());
    QVERIFY(WeekCellIsEmpty(tab->mebPicHour->maskedText()));
    QCOMPARE(form.session->week().WeekEditState, int(Unchanged));
    redoKey(form);
    QCOMPARE(form.session->week().WeekTable[Bea].text(Column), QString("10:00 - 15:00"));
    QCOMPARE(tab->mebPicHour->maskedText(), QString("10:00 - 15:00"));
    QCOMPARE(form.session->week().WeekEditState, int(Changed));
}

// A commit that merges the day's two shifts rewrites both cells: one step takes both back.
void TestUndo::weekMergedCellsUndoneTogether() {
    QVERIFY(open(WeekTabIndex));
    frmSchedule& form = *window->form;
    WeekTab* tab = form.weekTab;
    QTest::mouseClick(tab->picWeekTable, Qt::LeftButton, {},
                      tab->picWeekTable->cellCentre(3, Adam));
    QTRY_VERIFY(tab->mebPicHour->hasFocus());
    QTest::keyClicks(tab->mebPicHour, "12001800");
    QTest::keyClick(tab->mebPicHour, Qt::Key_Return);
    const QStringList merged = WeekRowTexts(form.session->week().WeekTable[Adam]).mid(2, 2);
    QCOMPARE(merged, QStringList({"06:00 - 18:00", ""}));
    QCOMPARE(tab->undo->Stack()->count(), 1);
    QCOMPARE(tab->undo->Stack(), form.session->week().undoStack);
    QCOMPARE(form.session->day().undoStack->count(), 0);
    undoKey(form);
    QCOMPARE(WeekRowTexts(form.session->week().WeekTable[Adam]).mid(2, 2),
             QStringList({"06:00 - 14:00", ""}));
    redoKey(form);
    QCOMPARE(WeekRowTexts(form.session->week().WeekTable[Adam]).mid(2, 2), merged);
}

// A copy to the next week shows that week with the copied rows as edits: one step takes them
// all back to the week as it loaded.
void TestUndo::weekCopyIsOneStep() {
    QVERIFY(open(WeekTabIndex));
    frmSchedule& form = *window->form;
    WeekTab* tab = form.weekTab;
    QTest::mouseClick(tab->picWeekTable, Qt::LeftButton, {},
                      tab->picWeekTable->cellCentre(2, Adam));
    QTRY_VERIFY(tab->mebPicHour->hasFocus());
    QTest::keyClicks(tab->mebPicHour, "09001700");
    QTest::keyClick(tab->mebPicHour, Qt::Key_Return);
    QTest::mouseClick(tab->picWeekTable, Qt::LeftButton, {}, tab->picWeekTable->cellCentre(4, Bea));
    QTRY_VERIFY(tab->mebPicHour->hasFocus());
    QTest::keyClicks(tab->mebPicHour, "10001200");
    const QDate week = form.session->week().WeekDate;
    {
        DialogAnswerer script({No});
        tab->CopyListedWeeksToNextWeek();
        QVERIFY(script.allAnswered());
    }
    QCOMPARE(form.session->week().WeekDate, week.addDays(7));
    QCOMPARE(form.session->week().WeekTable[Adam].text(2), QString("09:00 - 17:00"));
    QCOMPARE(form.session->week().WeekTable[Bea].text(4), QString("10:00 - 12:00"));
    QCOMPARE(tab->undo->Stack()->count(), 1);
    QCOMPARE(tab->undo->Stack()->undoText(), QString("copy of the listed weeks"));

    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    undoKey(form);
    QCOMPARE(form.session->week().WeekTable[Adam].text(2), QString("06:00 - 14:00"));
    QCOMPARE(form.session->week().WeekTable[Bea].text(4), QString());
    QCOMPARE(form.session->week().WeekEditState, int(Unchanged));
    QVERIFY(!form.cmdSave->isEnabled());
    redoKey(form);
    QCOMPARE(form.session->week().WeekTable[Adam].text(2), QString("09:00 - 17:00"));
    QCOMPARE(form.session->week().WeekTable[Bea].text(4), QString("10:00 - 12:00"));
    QCOMPARE(form.session->week().WeekEditState, int(Changed));
    QVERIFY(form.cmdSave->isEnabled());
}

void TestUndo::weekStackCleared_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("next week") << "next";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("save") << "save";
}

void TestUndo::weekStackCleared() {
    QFETCH(QString, how);
    QVERIFY(open(WeekTabIndex));
    frmSchedule& form = *window->form;
    WeekTab* tab = form.weekTab;
    QTest::mouseClick(tab->picWeekTable, Qt::LeftButton, {}, tab->picWeekTable->cellCentre(2, Bea));
    QTRY_VERIFY(tab->mebPicHour->hasFocus());
    QTest::keyClicks(tab->mebPicHour, "09001700");
    QTest::keyClick(tab->mebPicHour, Qt::Key_Return);
    QCOMPARE(tab->undo->Stack()->count(), 1);
    if (how == "next") {
        const QDate week = form.session->week().WeekDate;
        DialogAnswerer script({No});
        QTest::mouseClick(tab->cmdNextWeek, Qt::LeftButton);
        QTRY_COMPARE(form.session->week().WeekDate, week.addDays(7));
        QVERIFY(script.allAnswered());
    } else if (how == "cancel") {
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    } else {
        QTest::mouseClick(form.cmdSave, Qt::LeftButton);
        QCOMPARE(form.session->week().WeekEditState, int(Saved));
        // A save keeps the steps: undoing one makes the week changed from what was saved.
        QCOMPARE(tab->undo->Stack()->count(), 1);
        undoKey(form);
        QCOMPARE(form.session->week().WeekTable[Bea].text(2), QString());
        QCOMPARE(form.session->week().WeekEditState, int(Changed));
        return;
    }
    QCOMPARE(tab->undo->Stack()->count(), 0);
    QCOMPARE(form.session->week().WeekEditState, int(Unchanged));
}

void TestUndo::templateStackCleared_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("another template") << "open";
    QTest::newRow("Cancel") << "cancel";
}

void TestUndo::templateStackCleared() {
    QFETCH(QString, how);
    QVERIFY(open(TemplateTabIndex));
    frmSchedule& form = *window->form;
    TemplateTab* tab = form.templateTab;
    PaintCells(tab->grid, 3, 16 * Cells, 18 * Cells - 1);
    QCOMPARE(tab->grid->UndoStack()->count(), 1);
    if (how == "open") {
        DialogAnswerer script({No});
        tab->lstSchedules->setCurrentItem(
            tab->lstSchedules->findItems("Late", Qt::MatchExactly)[0]);
        QVERIFY(script.allAnswered());
        QCOMPARE(form.session->templates().CurrentTemplateName, QString("Late"));
    } else {
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
        QCOMPARE(form.session->templates().TemplateMode, TemplateMode::None);
    }
    QCOMPARE(tab->grid->UndoStack()->count(), 0);
    const QString shown = WorkedRuns(form.session->templates().TemplateMap, 3);
    undoKey(form);
    QCOMPARE(WorkedRuns(form.session->templates().TemplateMap, 3), shown);
    QCOMPARE(form.session->templates().TemplateEditState, int(Unchanged));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
