#include "app/barshortcuts.h"

#include <QPushButton>
#include <QShortcut>

namespace {

void clickWhenShown(QPushButton* button) {
    if (!button->isVisible() || !button->isEnabled())
        return;
    // As with a click, the box being typed in is left first, so what was typed in it counts.
    button->setFocus(Qt::ShortcutFocusReason);
    if (button->isEnabled())
        button->click();
}

void addShortcut(QWidget* window, QKeySequence::StandardKey key, QPushButton* button) {
    auto* shortcut = new QShortcut(QKeySequence(key), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] { clickWhenShown(button); });
}

} // namespace

void InstallBarShortcuts(QWidget* window, QPushButton* save, QPushButton* print) {
    addShortcut(window, QKeySequence::Save, save);
    addShortcut(window, QKeySequence::Print, print);
}
