#include "widgets/maskededit.h"

#include "widgets/focusreason.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QTimer>

namespace {

QString toQtMask(const QString& mask) {
    QString result;
    for (const QChar c : mask) {
        if (c == '#')
            result += '9';
        else if (c == '?')
            result += 'a';
        else if (QString("9a0AxXnNhHbBdD<>!\\[]{}").contains(c))
            result += QString('\\') + c;
        else
            result += c;
    }
    return result + ";_";
}

} // namespace

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskedEdit::setMask(const QString& mask) {
    mask_ = mask;
    setInputMask(mask.isEmpty() ? QString() : toQtMask(mask));
}

QString MaskedEdit::maskedText() const {
    return displayText();
}

void MaskedEdit::clearText() {
    const QString saved = mask_;
    setMask(QString());
    clear();
    setMask(saved);
}

void MaskedEdit::moveToFirstBlank() {
    if (mask_.isEmpty())
        return;
    const int blank = displayText().indexOf('_');
    setCursorPosition(blank < 0 ? displayText().size() : blank);
}

bool MaskedEdit::isFull() const {
    return !mask_.isEmpty() && !displayText().contains('_');
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    // The line edit places the cursor itself after focusing, and a click after that; select
    // or move afterwards.
    QTimer::singleShot(0, this, [this, byTab, reason] {
        if (!hasFocus())
            return;
        if (selectOnEntry_ && (byTab || (reason == Qt::MouseFocusReason && isFull())))
            selectAll();
        else
            moveToFirstBlank();
    });
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    focusLeftForAnotherWindow_ = FocusGoesToAnotherWindow(event->reason());
    emit lostFocus();
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // Past the end of a full box nothing typed would be taken.
    if (selectOnEntry_ && isFull() && cursorPosition() == displayText().size()) {
        selectAll();
        return;
    }
    const int blank = displayText().indexOf('_');
    if (blank >= 0 && cursorPosition() > blank)
        setCursorPosition(blank);
}

bool MaskedEdit::keysHandledElsewhere() const {
    // A box whose owner does not choose the next control keeps the usual Tab and Enter.
    return isSignalConnected(QMetaMethod::fromSignal(&MaskedEdit::enterOrTabPressed));
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        keysHandledElsewhere()) {
        emit enterOrTabPressed(13);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool MaskedEdit::event(QEvent* event) {
    // Tab is taken before the focus chain sees it, so the receiver chooses the next control.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier &&
            keysHandledElsewhere()) {
            emit enterOrTabPressed(9);
            return true;
        }
    }
    return QLineEdit::event(event);
}
