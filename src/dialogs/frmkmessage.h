#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>

// Results of ShowMessage and its types.
enum MessageType { MessageInfo = 0, MessageYesNo = 4 };
enum MessageResult { ResultOk = 0, ResultTimedOut = 2, ResultYes = 6, ResultNo = 7 };

class ClickableLabel;
class QPushButton;
class QTimer;

// Shows a message in a fresh modal frmKMessage centred over owner and gives the result:
// type 0 (informational) gives 0; type 4 (Yes/No question) gives 6 Yes, 7 No or 2 on time-out.
// timeoutMs 0 means no time-out.
int ShowMessage(const QString& message, const QString& title, int type, QWidget* owner,
                int timeoutMs = 0);

// The message label's size that shows a text whole. textSize gives the size the wrapped text
// takes at a width. The given size is kept when the text fits it; else the label widens, up to
// maxWidth, until the given height holds the text, and then grows as tall as the text needs.
QSize MessageLabelSize(const QSize& given, int maxWidth,
                       const std::function<QSize(int width)>& textSize);

// The message dialog. An informational message closes on any key or click; a question only by
// its Yes or No button or the time-out. The button result and the timed-out flag are kept for
// the whole program, outside the dialog.
class frmKMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmKMessage(QWidget* owner);

    void setMessage(const QString& message);
    void startTimeOut(int milliseconds);
    void setInformational();
    void setQuestion();

    static int buttonResult();
    static bool timedOut();
    static void clearTimedOut();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitMessage(const QString& message);
    void closeIfInformational();
    void pressButton(int result);
    void timeOut();

    ClickableLabel* lblMessage;
    ClickableLabel* lblPrompt;
    QPushButton* cmd1;
    QPushButton* cmd2;
    QTimer* tmrTimeOut;
    int type = -1;
};
