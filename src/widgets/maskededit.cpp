#include "widgets/maskededit.h"

#include "widgets/focusreason.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QTimer>

#include <utility>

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

void MaskedEdit::placeOnEntry(Qt::FocusReason reason) {
    const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    if (selectOnEntry_ && (byTab || (reason == Qt::MouseFocusReason && isFull())))
        selectAll();
    else
        moveToFirstBlank();
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // At once, for keys already on their way; and again once the running handler is done,
    // since the code that gave the focus may set the text after it. Typing in between wins.
    placeOnEntry(reason);
    clickGaveFocus_ = reason == Qt::MouseFocusReason;
    typedSinceEntry_ = false;
    QTimer::singleShot(0, this, [this, reason] {
        // A click that gave the focus has had its press by now.
        clickGaveFocus_ = false;
        if (hasFocus() && !typedSinceEntry_)
            placeOnEntry(reason);
    });
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    focusLeftForAnotherWindow_ = FocusGoesToAnotherWindow(event->reason());
    emit lostFocus();
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    const bool entering = std::exchange(clickGaveFocus_, false);
    // Past the end of a full box nothing typed would be taken; a full box clicked into is
    // typed anew.
    if (selectOnEntry_ && isFull() && (entering || cursorPosition() == displayText().size())) {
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
    typedSinceEntry_ = true;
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
