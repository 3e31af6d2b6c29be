/*
 * Intercepts the tooltip events of one widget before the widget handles them, asks the callback
 * for the text at the mouse position, and shows that text or hides the tooltip still open; other
 * events pass on.
 */
#include "widgets/tooltipsource.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

ToolTipSource::ToolTipSource(QWidget* widget, TextAt textAt)
    : QObject(widget), widget_(widget), textAt_(std::move(textAt)) {
    widget->installEventFilter(this);
}

bool ToolTipSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_ || event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = textAt_(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, widget_);
        event->accept();
    }
    // Handled even without a text, so the widget's own tooltip never steps in.
    return true;
}
