/*
 * Gives one page undo and redo in two ways that share the lists of UndoKeys and RedoKeys:
 * shortcuts owned by the page, and entries for a context menu. The focused text box is asked about
 * a key before a shortcut gets it, so boxes handed to passOver have that question answered for
 * them, and the page's shortcut fires.
 */
#include "widgets/undoshortcuts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QUndoStack>
#include <QWidget>

namespace {

QList<QKeySequence> withKeys(QKeySequence::StandardKey standard,
                             std::initializer_list<QKeyCombination> keys) {
    // The platform's bindings stay in front, because the menu shows the first key of the list.
    // With Ctrl+Z bound already, the undo list gains nothing.
    QList<QKeySequence> bound = QKeySequence::keyBindings(standard);
    for (const QKeyCombination key : keys)
        if (!bound.contains(QKeySequence(key)))
            bound.append(QKeySequence(key));
    return bound;
}

bool matchesAny(const QKeyEvent* key, const QList<QKeySequence>& keys) {
    // Key and modifiers are compared together, so Ctrl+Shift+Z is no match for Ctrl+Z.
    const QKeySequence pressed(key->keyCombination());
    return keys.contains(pressed);
}

} // namespace

QList<QKeySequence> UndoKeys() {
    return withKeys(QKeySequence::Undo, {Qt::CTRL | Qt::Key_Z});
}

QList<QKeySequence> RedoKeys() {
    return withKeys(QKeySequence::Redo, {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y});
}

UndoShortcuts::UndoShortcuts(QWidget* page, std::function<void()> undo, std::function<void()> redo)
    : QObject(page) {
    // A shortcut of a hidden page does not fire, so the keys reach only the tab shown.
    auto* undoKeys = new QShortcut(page);
    undoKeys->setKeys(UndoKeys());
    undoKeys->setContext(Qt::WindowShortcut);
    connect(undoKeys, &QShortcut::activated, this, std::move(undo));
    auto* redoKeys = new QShortcut(page);
    redoKeys->setKeys(RedoKeys());
    redoKeys->setContext(Qt::WindowShortcut);
    connect(redoKeys, &QShortcut::activated, this, std::move(redo));
}

void UndoShortcuts::passOver(QWidget* box) {
    box->installEventFilter(this);
}

bool UndoShortcuts::eventFilter(QObject* watched, QEvent* event) {
    // A line edit claims the undo keys for its own typing; left unclaimed they reach the page.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (matchesAny(key, UndoKeys()) || matchesAny(key, RedoKeys())) {
            // Both steps are needed: returning true keeps the event from the box, which would
            // accept it, and the ignored event tells Qt that the shortcut may have the key.
            key->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AddUndoActions(QMenu* menu, const QUndoStack& stack, const std::function<void()>& undo,
                    const std::function<void()>& redo) {
    const auto text = [](const char* verb, const QString& step) {
        // The verb arrives as a variable, so the callers mark the literal with QT_TRANSLATE_NOOP
        // for the translation tools to find.
        const QString action = QCoreApplication::translate("UndoShortcuts", verb);
        return step.isEmpty() ? action : QStringLiteral("%1 %2").arg(action, step);
    };
    QAction* undoAction = menu->addAction(text(QT_TRANSLATE_NOOP("UndoShortcuts", "Undo"),
                                               stack.canUndo() ? stack.undoText() : QString()));
    undoAction->setObjectName("actUndo");
    // The keys are shown; while the menu is open they act on it as they would on the page.
    undoAction->setShortcut(UndoKeys().first());
    // Text and state are read from the stack once, here; a menu kept for later would not follow
    // it.
    undoAction->setEnabled(stack.canUndo());
    QObject::connect(undoAction, &QAction::triggered, menu, undo);
    QAction* redoAction = menu->addAction(text(QT_TRANSLATE_NOOP("UndoShortcuts", "Redo"),
                                               stack.canRedo() ? stack.redoText() : QString()));
    redoAction->setObjectName("actRedo");
    redoAction->setShortcut(RedoKeys().first());
    redoAction->setEnabled(stack.canRedo());
    QObject::connect(redoAction, &QAction::triggered, menu, redo);
}
