/*
 * Tests what undoable row edits rest on: reading and writing one row of a shift map, the state an
 * edit takes after a step, the row command on a QUndoStack, and the undo and redo key lists. The
 * tests need no window and share no state, since each builds its own map, table or stack. Their
 * order therefore does not matter.
 */
#include "core/editstate.h"
#include "core/rowedit.h"
#include "testsupport.h"
#include "widgets/rowcommand.h"
#include "widgets/undoshortcuts.h"

#include <QTest>
#include <QUndoStack>

class TestRowEdit : public QObject {
    Q_OBJECT
private slots:
    void rowReadAndWrittenAlone();
    void editStateAfterStep_data();
    void editStateAfterStep();
    void commandWritesBeforeAndAfter();
    void stackCleanAtLoadAndSave();
    void undoKeys();
};

void TestRowEdit::rowReadAndWrittenAlone() {
    ShiftMap map(3);
    // An end of 0:00 stands for the end of the day, so this marks hours 22 and 23. A fully worked
    // hour reads as 15, an untouched one as 0.
    MarkShift(map, 1, 22, 0, 0, 0);
    MarkShift(map, 2, 8, 15, 9, 0);
    const ShiftRow night = ReadShiftRow(map, 1);
    QCOMPARE(night[22], uint8_t(15));
    QCOMPARE(night[23], uint8_t(15));
    QCOMPARE(night[21], uint8_t(0));

    WriteShiftRow(map, 0, night);
    QCOMPARE(WorkedRuns(map, 0), QString("22:00-24:00"));
    QCOMPARE(WorkedRuns(map, 2), QString("08:15-09:00"));
    // Clearing the source row after the copy shows that row 0 holds its own values.
    WriteShiftRow(map, 1, ShiftRow{});
    QCOMPARE(WorkedRuns(map, 1), QString());
    QCOMPARE(WorkedRuns(map, 0), QString("22:00-24:00"));
}

void TestRowEdit::editStateAfterStep_data() {
    QTest::addColumn<int>("shifts");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<int>("state");
    QTest::newRow("back at the loaded row") << 1 << true << int(Unchanged);
    QTest::newRow("empty row, clean") << 0 << true << int(Unchanged);
    QTest::newRow("other edits left") << 2 << false << int(Changed);
    // Too many shifts outrank both values of clean: three shifts give ShiftLimitError even when
    // the stack is clean.
    QTest::newRow("three shifts") << 3 << false << int(ShiftLimitError);
    QTest::newRow("three shifts, clean") << 3 << true << int(ShiftLimitError);
}

void TestRowEdit::editStateAfterStep() {
    QFETCH(int, shifts);
    QFETCH(bool, clean);
    QFETCH(int, state);
    QCOMPARE(EditStateAfterStep(shifts, clean), state);
}

// The edit is made before the push, so the push's redo writes nothing; undo and later redos
// write the row they hold.
void TestRowEdit::commandWritesBeforeAndAfter() {
    QStringList table{"a", "b"};
    QStringList writes;
    QUndoStack stack;
    table[1] = "B";
    // The lambda holds table and writes by reference, so both are declared before the stack that
    // keeps the command.
    stack.push(
        new RowCommand<QString>("Monday of Ann", 1, "b", "B", [&](int row, const QString& cell) {
            table[row] = cell;
            writes << cell;
        }));
    QVERIFY(writes.isEmpty());
    QCOMPARE(stack.undoText(), QString("Monday of Ann"));
    stack.undo();
    QCOMPARE(table, QStringList({"a", "b"}));
    stack.redo();
    QCOMPARE(table, QStringList({"a", "B"}));
    // Two writes in all: "b" from the undo and "B" from the redo, none from the push.
    QCOMPARE(writes, QStringList({"b", "B"}));
}

void TestRowEdit::stackCleanAtLoadAndSave() {
    QUndoStack stack;
    const auto noWrite = [](int, const int&) {};
    stack.push(new RowCommand<int>("one", 0, 0, 1, noWrite));
    QVERIFY(!stack.isClean());
    stack.undo();
    QVERIFY(stack.isClean());
    stack.redo();
    // The clean mark moves to index 1. Pushing "two" goes to index 2, one undo returns to 1 and is
    // clean, and the next reaches 0, the loaded state, which no longer counts as clean.
    stack.setClean();
    stack.push(new RowCommand<int>("two", 0, 1, 2, noWrite));
    stack.undo();
    QVERIFY(stack.isClean());
    stack.undo();
    QVERIFY(!stack.isClean());
}

void TestRowEdit::undoKeys() {
    QVERIFY(UndoKeys().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    QVERIFY(RedoKeys().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    QVERIFY(RedoKeys().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    // The platform may bind further keys to undo and redo, and the lists must hold those as well.
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Undo))
        QVERIFY(UndoKeys().contains(key));
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Redo))
        QVERIFY(RedoKeys().contains(key));
    QVERIFY(!RedoKeys().contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
}

QTEST_MAIN(TestRowEdit)
#include "tst_rowedit.moc"
