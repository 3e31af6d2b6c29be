/*
 * Shows a message in a modal dialog that either closes on a key or click, or asks a question
 * answered by two buttons, and that a timer can close in both forms. ShowMessage drives it: the
 * text sets the size, the timer starts if wanted, the form is chosen, and exec() waits. The answer
 * and the timeout flag are kept in variables shared by all these dialogs, so the flag must be
 * cleared before each run, or an earlier timeout would pass for the new result.
 */
#include "dialogs/frmkmessage.h"

#include "dialogs/dialogsupport.h"
#include "widgets/twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int DialogWidth = 4965;
constexpr int DialogHeight = 2085;
constexpr QRect MessageTwips(90, 135, 4785, 1275);
constexpr QRect PromptTwips(855, 1620, 3345, 285);
constexpr int ButtonTop = 1575;
constexpr int ButtonWidth = 1455;
constexpr int ButtonHeight = 375;
// In twips, like the other measures here. The buttons are placed evenly: the first ends at 765 +
// 1455 = 2220, the second runs from 2745 to 4200, which leaves 765 to the dialog's edge at 4965.
constexpr int YesLeft = 765;
constexpr int NoLeft = 2745;
// A message that does not fit widens the dialog up to twice its width before it grows taller.
constexpr int MaximumWidening = 2;
// The widths tried when a message must widen; about a word's width apart.
constexpr int WideningStep = 8;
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
    PlaceTwips(button, left, ButtonTop, ButtonWidth, ButtonHeight);
    // Hidden until SetButtonCaption shows it. The informational form never does, so no button
    // there can take the focus and swallow a key.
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

QRect Pixels(const QRect& twips) {
    return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// The widest a message may make the dialog: MaximumWidening times its own width, and never
// wider than the screen it opens on.
int MaximumMessageWidth(const QWidget* owner) {
    const int widest = MaximumWidening * Px(MessageTwips.width());
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return widest;
    // Two allowances of 180 twips each: one for the strips beside the message inside the dialog,
    // one to keep the dialog itself that much narrower than the screen's free width.
    const int margins = Px(DialogWidth - MessageTwips.width()) + 2 * Px(MessageTwips.left());
    // The outer qMax keeps the label at its designed width even on a screen too narrow for it.
    return qMax(Px(MessageTwips.width()),
                qMin(widest, screen->availableGeometry().width() - margins));
}

} // namespace

// Tries the given size, then greater widths at the same height, and only then more height. With
// 300 × 80 given and a limit of 600 it tests widths 308, 316 and so on to 596, then settles on 600
// with whatever height the text needs, but at least 80.
QSize MessageLabelSize(const QSize& given, int maxWidth,
                       const std::function<QSize(int width)>& textSize) {
    const auto fits = [&](int width, int height) {
        const QSize needed = textSize(width);
        // The width is tested too, because a single word longer than the line cannot wrap and
        // needs more than it was offered.
        return needed.width() <= width && needed.height() <= height;
    };
    if (fits(given.width(), given.height()))
        return given;
    for (int width = given.width() + WideningStep; width < maxWidth; width += WideningStep) {
        if (fits(width, given.height()))
            return {width, given.height()};
    }
    // When the limit is no more than the given width the loop above never runs, and only the
    // height grows.
    const int width = qMax(given.width(), maxWidth);
    return {width, qMax(given.height(), textSize(width).height())};
}

// Creates the parts of both forms; setInformational or setQuestion later decides which one is
// seen. The window flags ask for a title bar without a close button.
frmKMessage::frmKMessage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblMessage(MakeLabel(this, "lblMessage", MessagePoints)),
      lblPrompt(MakeLabel(this, "lblPrompt", PromptPoints)),
      cmd1(MakeButton(this, "cmd1", QStringLiteral("Command1"), YesLeft)),
      cmd2(MakeButton(this, "cmd2", QStringLiteral("Command2"), NoLeft)),
      tmrTimeOut(new QTimer(this)) {
    setObjectName("frmKMessage");
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(Px(DialogWidth), Px(DialogHeight));

    lblMessage->setGeometry(Pixels(MessageTwips));
    SetLabelText(lblMessage, QStringLiteral(" "));
    lblPrompt->setGeometry(Pixels(PromptTwips));
    SetLabelText(lblPrompt, QString());
    tmrTimeOut->setObjectName("tmrTimeOut");

    // The labels accept left clicks themselves, so the dialog's own mouseReleaseEvent does not see
    // them and they need these connections.
    connect(lblMessage, &ClickableLabel::clicked, this, &frmKMessage::closeIfInformational);
    connect(lblPrompt, &ClickableLabel::clicked, this, &frmKMessage::closeIfInformational);
    connect(cmd1, &QPushButton::clicked, this, [this] { pressButton(ResultYes); });
    connect(cmd2, &QPushButton::clicked, this, [this] { pressButton(ResultNo); });
    connect(tmrTimeOut, &QTimer::timeout, this, &frmKMessage::timeOut);
}

void frmKMessage::setMessage(const QString& message) {
    SetLabelText(lblMessage, message);
    fitMessage(message);
}

// A message that does not fit grows the dialog; the bottom strip moves down with the message's
// foot and stays centred under it.
void frmKMessage::fitMessage(const QString& message) {
    // Starts from the designed geometry, not the current one, so a second message is fitted afresh
    // and growth does not add up.
    const QRect given = Pixels(MessageTwips);
    const QFontMetrics metrics(lblMessage->font());
    const QSize size =
        MessageLabelSize(given.size(), MaximumMessageWidth(parentWidget()), [&](int width) {
            // The height is far beyond what a message needs, so the width alone decides the
            // wrapping. The flags match the label's centring and word wrap, to measure the text as
            // it will be shown.
            return metrics
                .boundingRect(QRect(0, 0, width, 1 << 20), Qt::AlignHCenter | Qt::TextWordWrap,
                              message)
                .size();
        });
    const QSize grown = size - given.size();
    setFixedSize(QSize(Px(DialogWidth), Px(DialogHeight)) + grown);
    lblMessage->setGeometry(QRect(given.topLeft(), size));
    // Half the added width and all of the added height: a label 40 pixels wider and 10 taller
    // moves the prompt and buttons 20 right and 10 down.
    const QPoint shift(grown.width() / 2, grown.height());
    lblPrompt->setGeometry(Pixels(PromptTwips).translated(shift));
    cmd1->setGeometry(TwipsRect(YesLeft, ButtonTop, ButtonWidth, ButtonHeight).translated(shift));
    cmd2->setGeometry(TwipsRect(NoLeft, ButtonTop, ButtonWidth, ButtonHeight).translated(shift));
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
    // Comes after the buttons are shown; with the focus on Yes, the space bar answers Yes straight
    // away.
    cmd1->setFocus();
}

// Only pressButton writes this value, so after an informational message or a timeout it still
// holds the answer to an earlier question.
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
    // By now setMessage has fixed the final size, so the grown dialog is what gets centred.
    CentreOverOwner(this, parentWidget());
}

void frmKMessage::keyPressEvent(QKeyEvent* event) {
    // Keys reach the dialog itself only when no button holds the focus, or when the focused
    // button does not use them; only the informational form closes on them.
    if (type == MessageInfo) {
        // Any key will do, even Shift alone, since Qt reports modifier keys as key presses too.
        done(ResultOk);
        return;
    }
    // Used up here, so that for a question Esc neither closes the dialog nor travels further.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmKMessage::mouseReleaseEvent(QMouseEvent* event) {
    // Handles clicks on the bare area around the labels. A release outside the dialog, after
    // dragging off it, does not count as one.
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
    // A button counts only while a question is being asked.
    if (type != MessageYesNo)
        return;
    // Stored before closing, because ShowMessage reads the answer from here and not from exec().
    lastButtonResult = result;
    done(result);
}

void frmKMessage::timeOut() {
    // A QTimer repeats unless told otherwise; stopping it makes this a single event.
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
    // Zero or a negative time means the message waits without limit.
    if (timeoutMs > 0)
        dialog.startTimeOut(timeoutMs);

    switch (type) {
    case MessageInfo:
        dialog.setInformational();
        dialog.exec();
        // The result is the same after a timeout; a caller who needs to know asks timedOut().
        return ResultOk;
    case MessageYesNo:
        dialog.setQuestion();
        dialog.exec();
        // The flag is asked first, as buttonResult() would give an earlier question's answer when
        // this one timed out.
        return frmKMessage::timedOut() ? ResultTimedOut : frmKMessage::buttonResult();
    // For any other type nothing is shown and the call returns at once.
    default:
        return ResultOk;
    }
}
