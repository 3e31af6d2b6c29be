#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <type_traits>

class QDialog;
class QWidget;

// What the test saw of a modal dialog.
struct SeenDialog {
    bool seen = false;
    QString title;
    QString message;            // the text of its lblMessage, when it has one
    QStringList visibleButtons; // objectNames of the buttons it shows
};

SeenDialog DescribeDialog(const QWidget* dialog);

// The widget a key typed now goes to: the focused control, else the window itself.
QWidget* KeyTarget(QWidget* window);

// One answer to a modal dialog. The answer must close the dialog.
class DialogAnswer {
public:
    using Action = std::function<void(QDialog*)>;

    // Clicks the shown child button with this objectName ("cmd1" Yes, "cmd2" No, "cmdOK" ...)
    // and fails the test when the dialog shows none; an empty name presses Space, which closes
    // an informational message.
    DialogAnswer(const QString& button);
    DialogAnswer(const char* button) : DialogAnswer(QString::fromUtf8(button)) {}
    // Presses a key on the focused control, as the user does.
    DialogAnswer(Qt::Key key);
    // Anything else the test does with the dialog: checks, typing, then closing it.
    template <class F, std::enable_if_t<std::is_invocable_v<F&, QDialog*>, int> = 0>
    DialogAnswer(F action) : action(std::move(action)) {}

    void operator()(QDialog* dialog) const { action(dialog); }

private:
    Action action;
};

// Answers the modal dialogs that open while it lives, in order, one queued answer each, and
// records what each showed. Each dialog is answered once it is shown and active; a dialog still
// open after its answer, or one that comes when no answer is left, fails the test and is closed,
// so that the test reports it instead of hanging. Nothing is answered after it is destroyed, so
// a dialog that never came cannot be answered in a later test.
//
// While several live, a dialog goes to the oldest one with an answer left.
class DialogAnswerer : public QObject {
public:
    DialogAnswerer();
    DialogAnswerer(std::initializer_list<DialogAnswer> answers);
    explicit DialogAnswerer(const QList<DialogAnswer>& answers);
    explicit DialogAnswerer(const QStringList& buttons);
    ~DialogAnswerer() override;

    // Queues an answer after those already queued.
    DialogAnswerer& then(const DialogAnswer& answer);

    // Every dialog that came, in order, also one that found no answer.
    const QList<SeenDialog>& seen() const { return shown; }
    int count() const { return int(shown.size()); }
    const SeenDialog& at(int i) const { return shown.at(i); }
    // Every queued answer was given, and no dialog came without one.
    bool allAnswered() const { return next == answers.size() && unexpected == 0; }

private:
    friend class DialogWatch;
    bool hasAnswerLeft() const { return next < answers.size(); }
    void answer(QWidget* window);

    QList<DialogAnswer> answers;
    qsizetype next = 0;
    int unexpected = 0;
    QList<SeenDialog> shown;
};
