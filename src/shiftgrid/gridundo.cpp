// Undo and redo of the edits of a shift grid: each step holds the one map row it changed.

#include "core/calendar.h"
#include "core/clocktext.h"
#include "core/displaysettings.h"
#include "core/editstate.h"
#include "shiftgrid/shiftgrid.h"
#include "widgets/maskededit.h"
#include "widgets/rowcommand.h"
#include "widgets/undoshortcuts.h"

#include <QUndoStack>

void ShiftGrid::setUpUndo(QWidget* canvas) {
    undoStack_ = bound.undoStack;
    auto* keys = new UndoShortcuts(
        canvas, [this] { Undo(); }, [this] { Redo(); });
    for (MaskedEdit* field : fields())
        keys->passOver(field);
}

QString ShiftGrid::rowName(int row) const {
    if (kind_ == Template)
        return WeekdayName(row);
    const QVector<EmployeeRecord>& employees = *bound.employees;
    return row < employees.size() ? employees[row].name : QString();
}

void ShiftGrid::pushRowEdit(const QString& text, int row, const ShiftRow& before) {
    const ShiftRow after = ReadShiftRow(map(), row);
    if (after == before)
        return;
    undoStack_->push(new RowCommand<ShiftRow>(
        text, row, before, after,
        [this](int stepRow, const ShiftRow& cells) { writeStep(stepRow, cells); }));
}

void ShiftGrid::beginStroke(int row) {
    strokeBefore_ = ReadShiftRow(map(), row);
}

void ShiftGrid::endStroke() {
    if (!strokeBefore_)
        return;
    const ShiftRow before = *strokeBefore_;
    strokeBefore_.reset();
    const QString name = rowName(drag_.DragRow);
    pushRowEdit(drag_.PaintAdd ? tr("paint on %1").arg(name) : tr("erase on %1").arg(name),
                drag_.DragRow, before);
}

void ShiftGrid::writeStep(int row, const ShiftRow& cells) {
    if (row >= map().rowCount())
        return;
    WriteShiftRow(map(), row, cells);
    // The row may differ from what was saved, whichever way the step went.
    markRowChanged(row);
    steppedRow_ = row;
}

void ShiftGrid::Undo() {
    step(false);
}

void ShiftGrid::Redo() {
    step(true);
}

void ShiftGrid::step(bool redo) {
    if (drag_.Painting || !editable())
        return;
    // A time being typed is taken as when the field is left, so its typing is what is undone.
    bool taken = false;
    for (int field = 0; field < fields().size(); ++field)
        if (fields()[field]->hasFocus())
            taken = takeTypedTime(field);
    steppedRow_ = -1;
    if (redo)
        undoStack_->redo();
    else
        undoStack_->undo();
    const int row = steppedRow_;
    if (row < 0) {
        if (taken)
            emit refreshRequested();
        return;
    }
    const EditState next =
        EditStateAfterStep(CountShifts(map(), row, HoursPerDay), undoStack_->isClean());
    if (next == ShiftLimitError && editState() != ShiftLimitError) {
        // As the press of the stroke that broke the limit did: the tab is changed first, which
        // enables Cancel, and then locked.
        editState() = Changed;
        emit refreshRequested();
    }
    editState() = next;
    if (next == ShiftLimitError)
        drag_.InvalidRow = row;
    Redraw();
    refreshTimeFieldsFromList();
    emit refreshRequested();
}

void ShiftGrid::ClearUndo() {
    undoStack_->clear();
    strokeBefore_.reset();
}

void ShiftGrid::MarkSaved() {
    undoStack_->setClean();
}
