/*
 * Opens a popup of employee commands over the names picture. Pointer requests and keyboard
 * requests both end in popUp, which has build run the stored section callbacks on a fresh QMenu
 * for one row. That row comes from rowAt for the pointer and from the keyboardRow_ callback for
 * the keys, with -1 for none. Positions travel in the names picture's coordinates and turn global
 * only when the menu is shown.
 */
#include "tabs/week/weeknamesmenu.h"

#include "tabs/week/weekpictures.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>

WeekNamesMenu::WeekNamesMenu(WeekNamesPicture* names, std::function<int()> keyboardRow,
                             QObject* parent)
    : QObject(parent), names_(names), keyboardRow_(std::move(keyboardRow)) {
    watchPointer(names);
}

void WeekNamesMenu::watchPointer(QWidget* widget) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& pos) {
        // The widget may be a container that the picture is scrolled within, so the point goes
        // through global coordinates to reach the picture's own.
        const QPoint namesPos = names_->mapFromGlobal(widget->mapToGlobal(pos));
        const bool onNames = widget == names_ || names_->rect().contains(namesPos);
        popUp(onNames ? names_->rowAt(namesPos.y()) : -1, namesPos);
    });
}

void WeekNamesMenu::addSection(Section section) {
    sections_.append(std::move(section));
}

void WeekNamesMenu::watchKeys(QWidget* widget) {
    watched_.append(widget);
    widget->installEventFilter(this);
    // The widget context ties each shortcut to its own focused control, so several watched
    // controls can have one without ambiguity.
    auto* shiftF10 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), widget, nullptr, nullptr,
                                   Qt::WidgetShortcut);
    connect(shiftF10, &QShortcut::activated, this, &WeekNamesMenu::popUpForKeyboard);
}

bool WeekNamesMenu::eventFilter(QObject* watched, QEvent* event) {
    if (!watched_.contains(watched))
        return QObject::eventFilter(watched, event);
    // Some platforms follow the menu key with a context menu request of their own, others send
    // the key alone: either opens this menu once, instead of the control's own.
    const bool keyboardRequest =
        event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    const bool menuKey =
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu;
    if (!keyboardRequest && !menuKey)
        return QObject::eventFilter(watched, event);
    if (!menu_ || !menu_->isVisible())
        popUpForKeyboard();
    return true;
}

void WeekNamesMenu::popUpForKeyboard() {
    const int row = keyboardRow_();
    // The menu opens beside the name it is for.
    const QPoint pos(names_->width() / 2, row >= 0 ? names_->pixelY(row + 0.5) : 0);
    popUp(row, pos);
}

QMenu* WeekNamesMenu::build(int row) {
    // The names picture is the parent and frees the menu at the latest; a caller of build that
    // wants it gone sooner must delete it.
    auto* menu = new QMenu(names_);
    menu->setObjectName("mnuWeekNames");
    menu->setAccessibleName(tr("Employee commands"));
    for (const Section& section : sections_) {
        if (!menu->isEmpty())
            menu->addSeparator();
        section(*menu, row);
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void WeekNamesMenu::popUp(int row, const QPoint& namesPos) {
    if (menu_)
        menu_->close();
    QMenu* menu = build(row);
    if (!menu)
        return;
    // popup returns while the menu is still open, so the menu deletes itself on closing, and the
    // QPointer menu_ then becomes null.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu_ = menu;
    menu->popup(names_->mapToGlobal(namesPos));
}
