#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Queues an answer to the next modal dialog: once QApplication::activeModalWidget() is a shown,
// active dialog, action runs on it. If the action fails a check and leaves the dialog open,
// the dialog is ended so that the test reports the failure instead of hanging.
inline void AnswerNextModal(std::function<void(QDialog*)> action) {
    QTimer::singleShot(0, qApp, [action] {
        QPointer<QDialog> dialog;
        QTRY_VERIFY((dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) &&
                    dialog->isActiveWindow());
        action(dialog);
        if (dialog && dialog->isVisible() && QTest::currentTestFailed())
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
