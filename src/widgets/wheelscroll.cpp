/*
 * Takes the wheel events of the watched widgets, adds their turns up to whole notches for each
 * direction, and moves the scroll bars by those. The leftovers are shared by the watched widgets,
 * which get no wheel event themselves.
 */
#include "widgets/wheelscroll.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int NotchDelta = 120;

// Whole notches in pending plus delta; the rest stays pending.
int TakeNotches(int& pending, int delta) {
    // With 90 pending, 50 more give one notch and leave 20. Division rounds towards zero, so -50
    // gives none and stays pending.
    pending += delta;
    const int notches = pending / NotchDelta;
    pending -= notches * NotchDelta;
    return notches;
}

} // namespace

WheelScroll::WheelScroll(QScrollBar* rows, QScrollBar* across, int rowsPerNotch, QObject* parent)
    : QObject(parent), rows_(rows), across_(across), rowsPerNotch_(rowsPerNotch) {}

void WheelScroll::watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool WheelScroll::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    QPoint delta = wheel->angleDelta();
    // The vertical part becomes 0, so that Shift with the wheel leaves the rows where they are.
    if (wheel->modifiers() & Qt::ShiftModifier && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    // Turning the wheel towards the user shows later rows and later hours.
    if (rows_) {
        const int notches = TakeNotches(pendingVertical_, -delta.y());
        rows_->setValue(rows_->value() + notches * rowsPerNotch_);
    }
    if (across_) {
        const int notches = TakeNotches(pendingHorizontal_, -delta.x());
        across_->setValue(across_->value() + notches * across_->singleStep());
    }
    wheel->accept();
    return true;
}
