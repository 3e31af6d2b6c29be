#include "tabs/week/weekundo.h"

#include "core/calendar.h"
#include "core/editstate.h"
#include "core/weektable.h"
#include "session/plansession.h"
#include "widgets/rowcommand.h"
#include "widgets/undoshortcuts.h"

#include <QUndoStack>
#include <QWidget>

WeekUndo::WeekUndo(PlanSession& session, QWidget* page, QObject* owner,
                   std::function<void()> prepare, std::function<void(const QList<int>& rows)> shown)
    : QObject(owner), session(session), stack(session.week().undoStack),
      keys(new UndoShortcuts(
          page, [this] { Undo(); }, [this] { Redo(); })),
      prepare(std::move(prepare)), shown(std::move(shown)) {}

void WeekUndo::passOver(QWidget* box) {
    keys->passOver(box);
}

void WeekUndo::CellCommitted(int row, int column, const WeekRow& before) {
    if (row < 0 || row >= session.week().WeekTable.size() ||
        session.week().WeekTable[row] == before)
        return;
    const QString name = row < session.Employees.size() ? session.Employees[row].name : QString();
    stack->push(
        rowCommand(tr("%1 of %2").arg(WeekdayName(column / ShiftsPerDay), name), row, before));
}

void WeekUndo::RowsReplaced(const QString& text, const QList<int>& rows,
                            const WeekTableRows& before) {
    // The rows' commands are children of one step, which undoes and redoes them together.
    auto* copy = new QUndoCommand(text);
    for (int k = 0; k < rows.size() && k < before.size(); ++k)
        if (rows[k] < session.week().WeekTable.size() &&
            session.week().WeekTable[rows[k]] != before[k])
            rowCommand(text, rows[k], before[k], copy);
    if (copy->childCount() == 0) {
        delete copy;
        return;
    }
    stack->push(copy);
}

QUndoCommand* WeekUndo::rowCommand(const QString& text, int row, const WeekRow& before,
                                   QUndoCommand* parent) {
    return new RowCommand<WeekRow>(
        text, row, before, session.week().WeekTable[row],
        [this](int stepRow, const WeekRow& cells) { write(stepRow, cells); }, parent);
}

void WeekUndo::write(int row, const WeekRow& cells) {
    if (row >= session.week().WeekTable.size())
        return;
    session.week().WeekTable[row] = cells;
    // The row may differ from what was saved, whichever way the step went.
    if (row < session.RowChanged.size())
        session.RowChanged[row] = true;
    steppedRows.append(row);
}

void WeekUndo::Undo() {
    step(false);
}

void WeekUndo::Redo() {
    step(true);
}

void WeekUndo::step(bool redo) {
    if (session.week().WeekLoaded == 0)
        return;
    prepare();
    steppedRows.clear();
    if (redo)
        stack->redo();
    else
        stack->undo();
    if (steppedRows.isEmpty())
        return;
    session.week().WeekEditState = stack->isClean() ? Unchanged : Changed;
    shown(steppedRows);
}

void WeekUndo::Clear() {
    // An emptied stack also counts as clean.
    stack->clear();
}

void WeekUndo::MarkSaved() {
    stack->setClean();
}

void WeekUndo::AddActions(QMenu* menu) {
    AddUndoActions(
        menu, *stack, [this] { Undo(); }, [this] { Redo(); });
}
