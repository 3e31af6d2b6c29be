#pragma once

#include <QString>
#include <QUndoCommand>
#include <functional>
#include <utility>

// One edit of one row of a table kept in memory, as one step of a QUndoStack: the row as it was
// before the edit and after it, nothing more. The edit is made before the command is pushed,
// so the redo that the push runs changes nothing; later redos and undos write the row through
// the owner's writer, which also shows it.
template <class Row> class RowCommand : public QUndoCommand {
public:
    using Writer = std::function<void(int row, const Row& cells)>;

    // A command with a parent is one part of the parent's step.
    RowCommand(const QString& text, int row, Row before, Row after, Writer write,
               QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent), row_(row), before_(std::move(before)),
          after_(std::move(after)), write_(std::move(write)) {}

    int row() const { return row_; }
    const Row& before() const { return before_; }
    const Row& after() const { return after_; }

    void undo() override { write_(row_, before_); }
    void redo() override {
        if (pushed_)
            write_(row_, after_);
        pushed_ = true;
    }

private:
    int row_;
    Row before_;
    Row after_;
    Writer write_;
    bool pushed_ = false;
};
