#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Queues an answer to the next modal dialog: once QApplication::activeModalWidget() is a shown,
// active dialog, action runs on it. The action must close the dialog; if it leaves it open
// (a failed check, or a dialog that ignored what should close it), the test fails and the
// dialog is ended, so that the test reports the fault instead of hanging.
inline void AnswerNextModal(std::function<void(QDialog*)> action) {
    QTimer::singleShot(0, qApp, [action] {
        QPointer<QDialog> dialog;
        QTRY_VERIFY((dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) &&
                    dialog->isActiveWindow());
        action(dialog);
        if (!dialog || !dialog->isVisible())
            return;
        if (!QTest::currentTestFailed())
            QTest::qFail("the dialog is still open after its answer", __FILE__, __LINE__);
        dialog->QDialog::done(QDialog::Rejected);
    });
}

// The widget a key typed now goes to: the focused control, else the window itself.
inline QWidget* KeyTarget(QWidget* window) {
    return window->focusWidget() ? window->focusWidget() : window;
}

template <class T> T* Child(QWidget* dialog, const char* name) {
    T* child = dialog->findChild<T*>(name);
    if (!child)
        qWarning("no child %s", name);
    return child;
}
