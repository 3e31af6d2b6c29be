/*
 * Answers modal dialogs from inside a test while the code that opened them is still blocked. A
 * timer-driven watch, shared by all living answerers, finds the active modal window and passes it
 * to an answerer, which records what the dialog showed and runs its next queued answer. A missing
 * answer, a missing button or a dialog left open fails the test, and a window still visible
 * afterwards is closed so that the blocked code can go on. All of this depends on a running event
 * loop.
 */
#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

constexpr int PollMilliseconds = 10;
// How many polls a shown dialog may stay inactive before it fails the test (five seconds).
constexpr int InactivePollLimit = 500;

// Only ever grows; answer() compares it before and after an answer to tell whether that answer
// already reported a fault.
int reportedFaults = 0;

void Fail(const QString& what, const SeenDialog& seen) {
    ++reportedFaults;
    const QString text = QString("%1: \"%2\" \"%3\"").arg(what, seen.title, seen.message);
    // A test that has failed already, say in a check inside an answer, reports that first fault.
    if (QTest::currentTestFailed())
        qWarning("%s", qPrintable(text));
    else
        QTest::qFail(qPrintable(text), __FILE__, __LINE__);
}

void Close(QWidget* window) {
    // QDialog's own done(), past any override that refuses to close.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->QDialog::done(QDialog::Rejected);
    else
        window->close();
}

} // namespace

// Takes a snapshot, so the text can still be reported after the dialog is gone. The message stays
// empty without a label named lblMessage, and hidden buttons are left out.
SeenDialog DescribeDialog(const QWidget* dialog) {
    SeenDialog seen;
    seen.seen = true;
    seen.title = dialog->windowTitle();
    if (auto* label = dialog->findChild<QLabel*>("lblMessage"))
        seen.message = label->text();
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible())
            seen.visibleButtons << button->objectName();
    return seen;
}

QWidget* KeyTarget(QWidget* window) {
    return window->focusWidget() ? window->focusWidget() : window;
}

// An empty name presses Space on whatever has the focus instead of looking for a button.
DialogAnswer::DialogAnswer(const QString& button) {
    if (button.isEmpty()) {
        action = DialogAnswer(Qt::Key_Space).action;
        return;
    }
    action = [button](QDialog* dialog) {
        auto* target = dialog->findChild<QAbstractButton*>(button);
        if (target && target->isVisible())
            target->click();
        else
            Fail(QString("the dialog shows no button %1").arg(button), DescribeDialog(dialog));
    };
}

DialogAnswer::DialogAnswer(Qt::Key key) {
    action = [key](QDialog* dialog) { QTest::keyClick(KeyTarget(dialog), key); };
}

// Polls for modal dialogs while any answerer lives, and hands each new one to an answerer.
class DialogWatch : public QObject {
public:
    static void add(DialogAnswerer* answerer) {
        if (!instance)
            instance.reset(new DialogWatch);
        instance->answerers.append(answerer);
    }

    static void remove(DialogAnswerer* answerer) {
        instance->answerers.removeOne(answerer);
        if (instance->answerers.isEmpty())
            instance.reset();
    }

private:
    DialogWatch() {
        connect(&timer, &QTimer::timeout, this, &DialogWatch::poll);
        timer.start(PollMilliseconds);
    }

    void poll() {
        // Destroyed windows turn their QPointer null, so this drops their entries.
        answering.removeAll(QPointer<QWidget>());
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || !shown->isVisible() || answering.contains(shown)) {
            inactivePolls = 0;
            return;
        }
        // Only inactive polls count: polls 1 to 499 return here, and the 500th goes on to
        // answer(), which reports the dialog.
        if (!shown->isActiveWindow() && ++inactivePolls < InactivePollLimit)
            return;
        inactivePolls = 0;
        answering.append(shown);
        const QPointer<QWidget> dialog = shown;
        // Held weakly, like the dialog, because either may be destroyed before the queued call
        // runs.
        const QPointer<DialogAnswerer> answerer = answererFor();
        // Answered in a call of its own, so that the polls go on while an answer waits for
        // something or a dialog opens from within it.
        QTimer::singleShot(0, this, [this, dialog, answerer] {
            if (dialog && answerer)
                answerer->answer(dialog);
            // If the window is still up or is shown again, a later poll treats it as new.
            answering.removeAll(dialog);
        });
    }

    // Earlier answerers use up their answers first. With none left, the newest one gets the dialog
    // and reports it as unexpected. The list is never empty here, since remove() destroys the
    // watch along with the last answerer.
    DialogAnswerer* answererFor() const {
        for (DialogAnswerer* answerer : answerers)
            if (answerer->hasAnswerLeft())
                return answerer;
        return answerers.last();
    }

    static std::unique_ptr<DialogWatch> instance;
    QList<DialogAnswerer*> answerers;
    QList<QPointer<QWidget>> answering;
    int inactivePolls = 0;
    QTimer timer;
};

std::unique_ptr<DialogWatch> DialogWatch::instance;

DialogAnswerer::DialogAnswerer() {
    DialogWatch::add(this);
}

DialogAnswerer::DialogAnswerer(std::initializer_list<DialogAnswer> answers)
    : DialogAnswerer(QList<DialogAnswer>(answers)) {}

DialogAnswerer::DialogAnswerer(const QList<DialogAnswer>& answers) : answers(answers) {
    DialogWatch::add(this);
}

DialogAnswerer::DialogAnswerer(const QStringList& buttons) : DialogAnswerer() {
    for (const QString& button : buttons)
        then(button);
}

DialogAnswerer::~DialogAnswerer() {
    DialogWatch::remove(this);
}

DialogAnswerer& DialogAnswerer::then(const DialogAnswer& answer) {
    answers.append(answer);
    return *this;
}

void DialogAnswerer::answer(QWidget* window) {
    // The answer may delete the window, so it is checked through this pointer afterwards.
    const QPointer<QWidget> guard = window;
    const SeenDialog seen = DescribeDialog(window);
    shown.append(seen);
    auto* dialog = qobject_cast<QDialog*>(window);
    const int faultsBefore = reportedFaults;
    if (!window->isActiveWindow()) {
        ++unexpected;
        Fail("a dialog never became active", seen);
    } else if (!dialog) {
        ++unexpected;
        Fail("a modal window that is not a dialog", seen);
    } else if (!hasAnswerLeft()) {
        ++unexpected;
        Fail("a dialog came that no answer was queued for", seen);
    } else {
        // The index moves on before the answer runs, so a dialog opened from within answer 0 gets
        // answer 1.
        answers[next++](dialog);
    }
    if (!guard || !guard->isVisible())
        return;
    // A fault reported already, say a missing button, is not reported again.
    if (reportedFaults == faultsBefore)
        Fail("the dialog is still open after its answer", seen);
    Close(guard);
}
