#include "dialogs/frmkmessage.h"

#include "dialogs/dialogsupport.h"
#include "widgets/twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int DialogWidth = 4965;
constexpr int DialogHeight = 2085;
constexpr double MessagePoints = 13.5;
constexpr double PromptPoints = 12;
constexpr double ButtonPoints = 12;

// Outlive every dialog: the last button pressed and whether the last message timed out.
int lastButtonResult = 0;
bool lastTimedOut = false;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setFont(SerifFont(ButtonPoints, true, true));
    PlaceTwips(button, left, 1575, 1455, 375);
    button->hide();
    return button;
}

void SetButtonCaption(QPushButton* button, const QString& caption) {
    button->setText(caption);
    button->setAccessibleName(caption);
    button->show();
}

ClickableLabel* MakeLabel(QWidget* parent, const char* name, double points) {
    auto* label = new ClickableLabel(parent);
    label->setObjectName(name);
    label->setFont(SansFont(points));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

void SetLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->setAccessibleName(text);
}

} // namespace

frmKMessage::frmKMessage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblMessage(MakeLabel(this, "lblMessage", MessagePoints)),
      lblPrompt(MakeLabel(this, "lblPrompt", PromptPoints)),
      cmd1(MakeButton(this, "cmd1", QStringLiteral("Command1"), 765)),
      cmd2(MakeButton(this, "cmd2", QStringLiteral("Command2"), 2745)),
      tmrTimeOut(new QTimer(this)) {
    setObjectName("frmKMessage");
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(Px(DialogWidth), Px(DialogHeight));

    PlaceTwips(lblMessage, 90, 135, 4785, 1275);
    SetLabelText(lblMessage, QStringLiteral(" "));
    PlaceTwips(lblPrompt, 855, 1620, 3345, 285);
    SetLabelText(lblPrompt, QString());
    tmrTimeOut->setObjectName("tmrTimeOut");

    connect(lblMessage, &ClickableLabel::clicked, this, &frmKMessage::closeIfInformational);
    connect(lblPrompt, &ClickableLabel::clicked, this, &frmKMessage::closeIfInformational);
    connect(cmd1, &QPushButton::clicked, this, [this] { pressButton(ResultYes); });
    connect(cmd2, &QPushButton::clicked, this, [this] { pressButton(ResultNo); });
    connect(tmrTimeOut, &QTimer::timeout, this, &frmKMessage::timeOut);
}

void frmKMessage::setMessage(const QString& message) {
    SetLabelText(lblMessage, message);
}

void frmKMessage::startTimeOut(int milliseconds) {
    tmrTimeOut->setInterval(milliseconds);
    tmrTimeOut->start();
}

void frmKMessage::setInformational() {
    type = MessageInfo;
    SetLabelText(lblPrompt, tr("Press any key to continue"));
}

void frmKMessage::setQuestion() {
    type = MessageYesNo;
    SetButtonCaption(cmd1, tr("Yes"));
    SetButtonCaption(cmd2, tr("No"));
    cmd1->setFocus();
}

int frmKMessage::buttonResult() {
    return lastButtonResult;
}

bool frmKMessage::timedOut() {
    return lastTimedOut;
}

void frmKMessage::clearTimedOut() {
    lastTimedOut = false;
}

void frmKMessage::reject() {
    // Esc and the window manager's close request: a question has no way out but its buttons.
    closeIfInformational();
}

void frmKMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOverOwner(this, parentWidget());
}

void frmKMessage::keyPressEvent(QKeyEvent* event) {
    // Keys reach the dialog itself only when no button holds the focus, or when the focused
    // button does not use them; only the informational form closes on them.
    if (type == MessageInfo) {
        done(ResultOk);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmKMessage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    if (type == MessageInfo) {
        tmrTimeOut->stop();
        done(ResultOk);
    }
}

void frmKMessage::closeIfInformational() {
    if (type == MessageInfo)
        done(ResultOk);
}

void frmKMessage::pressButton(int result) {
    if (type != MessageYesNo)
        return;
    lastButtonResult = result;
    done(result);
}

void frmKMessage::timeOut() {
    tmrTimeOut->stop();
    lastTimedOut = true;
    done(ResultTimedOut);
}

int ShowMessage(const QString& message, const QString& title, int type, QWidget* owner,
                int timeoutMs) {
    frmKMessage dialog(owner);
    dialog.setMessage(message);
    dialog.setWindowTitle(title);
    frmKMessage::clearTimedOut();
    if (timeoutMs > 0)
        dialog.startTimeOut(timeoutMs);

    switch (type) {
    case MessageInfo:
        dialog.setInformational();
        dialog.exec();
        return ResultOk;
    case MessageYesNo:
        dialog.setQuestion();
        dialog.exec();
        return frmKMessage::timedOut() ? ResultTimedOut : frmKMessage::buttonResult();
    default:
        return ResultOk;
    }
}
