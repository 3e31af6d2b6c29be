#pragma once

#include "core/weektable.h"

#include <QList>
#include <QObject>
#include <QVector>
#include <functional>

class QMenu;
class QUndoCommand;
class QUndoStack;
class QWidget;
class UndoShortcuts;
class PlanSession;

// Undo and redo of the Week tab's edits: a committed cell is one step holding the one week
// table row the commit changed, before and after; a copy of weeks is one step holding the rows
// it replaced. The keys work while the tab's page is shown.
class WeekUndo : public QObject {
    Q_OBJECT
public:
    // The keys work on page; owner is the tab, whose handlers push the steps. prepare runs
    // before a step (it commits the cell being typed in, so that is undone first); shown shows
    // the rows that a step wrote.
    WeekUndo(PlanSession& session, QWidget* page, QObject* owner, std::function<void()> prepare,
             std::function<void(const QList<int>& rows)> shown);

    // A text box of the page whose undo keys go to the week.
    void passOver(QWidget* box);
    // A cell of a row was committed; the row as it was before. One step when it changed.
    void CellCommitted(int row, int column, const WeekRow& before);
    // Rows of the week table were replaced (by a copy); before holds them as they were, in the
    // order of rows. One step, named by text, for those that changed.
    void RowsReplaced(const QString& text, const QList<int>& rows, const WeekTableRows& before);
    void Undo();
    void Redo();
    // The week was loaded, emptied or reloaded: nothing before it can be undone.
    void Clear();
    // The week was saved: stepping back to here makes the tab Unchanged again.
    void MarkSaved();
    // The Undo and Redo entries of a context menu.
    void AddActions(QMenu* menu);
    QUndoStack* Stack() const { return stack; }

private:
    void step(bool redo);
    void write(int row, const WeekRow& cells);
    QUndoCommand* rowCommand(const QString& text, int row, const WeekRow& before,
                             QUndoCommand* parent = nullptr);

    PlanSession& session;
    QUndoStack* stack;
    UndoShortcuts* keys;
    std::function<void()> prepare;
    std::function<void(const QList<int>&)> shown;
    // The rows the running undo or redo wrote.
    QList<int> steppedRows;
};
