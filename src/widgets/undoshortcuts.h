#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>

class QWidget;

// The keys of undo and redo: the platform's QKeySequence::Undo and Redo, and Ctrl+Z for undo,
// Ctrl+Shift+Z and Ctrl+Y for redo, wherever the platform binds them otherwise.
QList<QKeySequence> UndoKeys();
QList<QKeySequence> RedoKeys();

// Undo and redo by the keyboard on one tab's page: the keys work while the page is shown,
// wherever the focus is in the window.
class UndoShortcuts : public QObject {
public:
    UndoShortcuts(QWidget* page, std::function<void()> undo, std::function<void()> redo);
    // A text box of the page leaves the keys to the page instead of undoing its own typing.
    void passOver(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class QMenu;
class QUndoStack;

// Adds Undo and Redo to a context menu, each with the text of its step ("Undo Monday of Ann")
// and enabled when there is such a step; undo and redo run them.
void AddUndoActions(QMenu* menu, const QUndoStack& stack, const std::function<void()>& undo,
                    const std::function<void()>& redo);
