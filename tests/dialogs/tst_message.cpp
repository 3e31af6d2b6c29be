/*
 * Tests the message dialog behind ShowMessage: its layout, what closes it, the result it returns,
 * its time limit and how it grows for long text. Since ShowMessage blocks until the dialog closes,
 * the checks on an open dialog run inside functions queued in a DialogAnswerer, and the results
 * are compared after the call. What has to outlive the dialog is copied out through captured
 * variables. CentredTopLeft and MessageLabelSize are tested directly with plain numbers, without a
 * dialog. The owner window made in initTestCase is shared by the tests that call ShowMessage.
 */
#include "core/editstate.h"
#include "dialogs/dialogsupport.h"
#include "dialogs/frmkmessage.h"
#include "testsupport.h"
#include "widgets/twips.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Shown by informational messages only; a question leaves the prompt label empty.
const QString PromptText = QStringLiteral("Press any key to continue");

// The controls of a shown message dialog, checked to exist.
struct MessageControls {
    QLabel* lblMessage = nullptr;
    QLabel* lblPrompt = nullptr;
    QPushButton* cmd1 = nullptr;
    QPushButton* cmd2 = nullptr;
    QTimer* tmrTimeOut = nullptr;

    // The lookup is by object name, and findChild gives null for a name or type that does not
    // match, so renaming a control in the dialog shows up in complete().
    explicit MessageControls(QDialog* dialog)
        : lblMessage(dialog->findChild<QLabel*>("lblMessage")),
          lblPrompt(dialog->findChild<QLabel*>("lblPrompt")),
          cmd1(dialog->findChild<QPushButton*>("cmd1")),
          cmd2(dialog->findChild<QPushButton*>("cmd2")),
          tmrTimeOut(dialog->findChild<QTimer*>("tmrTimeOut")) {}
    // Call this before using the pointers. A QVERIFY that fails inside an answer returns from that
    // function only, which leaves the dialog open for the answerer to report and end.
    bool complete() const { return lblMessage && lblPrompt && cmd1 && cmd2 && tmrTimeOut; }
};

} // namespace

// Qt Test runs a slot ending in _data first and then its partner once for each row, so a new row
// needs no further code. The owner stays alive across the slots.
class TestMessage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void centredTopLeft_data();
    void centredTopLeft();
    void informationalForm();
    void questionForm();
    void centredOverOwner();
    void informationalClosesOnKey_data();
    void informationalClosesOnKey();
    void informationalClosesOnClick_data();
    void informationalClosesOnClick();
    void questionResults_data();
    void questionResults();
    void questionIgnoresTextBackgroundAndEsc();
    void timeOut_data();
    void timeOut();
    void timedOutFlagClearedEachCall();
    void freshDialogEachCall();
    void unknownTypeShowsNothing();
    void messageLabelSize_data();
    void messageLabelSize();
    void longMessageIsShownWhole_data();
    void longMessageIsShownWhole();

private:
    std::unique_ptr<QWidget> owner;
};

void TestMessage::initTestCase() {
    owner = std::make_unique<QWidget>();
    owner->setWindowTitle("Owner");
    // The odd width and height make the centring of a dialog over this window involve rounding.
    owner->setGeometry(37, 21, 701, 455);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
}

// The expected corner is the owner's corner plus half the difference in size. For "even" that is
// 100 + (800 - 300) / 2 = 350 and 50 + (600 - 100) / 2 = 300. A dialog larger than its owner gets
// a negative difference and sticks out evenly on both sides: 200 + (100 - 300) / 2 = 100 and 200 +
// (80 - 120) / 2 = 180. The result is not clamped to the owner.
void TestMessage::centredTopLeft_data() {
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("even") << QRect(100, 50, 800, 600) << QSize(300, 100) << QPoint(350, 300);
    QTest::newRow("odd difference") << QRect(0, 0, 701, 455) << QSize(331, 139) << QPoint(185, 158);
    QTest::newRow("larger than owner")
        << QRect(200, 200, 100, 80) << QSize(300, 120) << QPoint(100, 180);
}

void TestMessage::centredTopLeft() {
    QFETCH(QRect, owner);
    QFETCH(QSize, own);
    QFETCH(QPoint, expected);
    QCOMPARE(CentredTopLeft(owner, own), expected);
}

void TestMessage::informationalForm() {
    const DialogAnswerer answers({[](QDialog* dialog) {
        MessageControls c(dialog);
        QVERIFY(c.complete());
        QCOMPARE(dialog->windowTitle(), QString("Error"));
        QCOMPARE(c.lblMessage->text(), QString("Template name already exists!"));
        // The accessible name has to follow the text, so that a screen reader announces the
        // message itself.
        QCOMPARE(c.lblMessage->accessibleName(), c.lblMessage->text());
        QCOMPARE(c.lblPrompt->text(), PromptText);
        QVERIFY(c.lblPrompt->isVisible());
        QVERIFY(!c.cmd1->isVisible());
        QVERIFY(!c.cmd2->isVisible());
        // No time limit was passed to ShowMessage, so the timer must stay idle and the message
        // waits for the user.
        QVERIFY(!c.tmrTimeOut->isActive());
        // The message is short enough for the basic layout. These sizes are in twips and are also
        // the starting point from which longMessageIsShownWhole measures growth.
        QCOMPARE(dialog->size(), QSize(Px(4965), Px(2085)));
        QCOMPARE(c.lblMessage->geometry(), TwipsRect(90, 135, 4785, 1275));
        QCOMPARE(c.lblPrompt->geometry(), TwipsRect(855, 1620, 3345, 285));
        // QFont::family() returns the family that was asked for, not the one the system
        // substitutes, so this holds on machines without the font.
        QCOMPARE(c.lblMessage->font().family(), QString("MS Sans Serif"));
        QCOMPARE(c.lblMessage->font().pointSizeF(), 13.5);
        QCOMPARE(c.lblPrompt->font().pointSizeF(), 12.0);
        const Qt::WindowFlags flags = dialog->windowFlags();
        // With no close button, system menu or size buttons, the title bar offers no way round the
        // keys and buttons the dialog handles itself.
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Space);
    }});
    QCOMPARE(ShowMessage("Template name already exists!", "Error", MessageInfo, owner.get()),
             int(ResultOk));
    QVERIFY(answers.allAnswered());
}

void TestMessage::questionForm() {
    const DialogAnswerer answers({[](QDialog* dialog) {
        MessageControls c(dialog);
        QVERIFY(c.complete());
        QCOMPARE(dialog->windowTitle(), QString("Warning"));
        QCOMPARE(c.lblMessage->text(),
                 QString("Are you sure you want to delete the Night template?"));
        // A question must be answered with a button, so it must not invite the user to press any
        // key.
        QVERIFY(c.lblPrompt->text().isEmpty());
        QCOMPARE(c.cmd1->text(), QString("Yes"));
        QCOMPARE(c.cmd2->text(), QString("No"));
        QCOMPARE(c.cmd1->accessibleName(), QString("Yes"));
        QVERIFY(c.cmd1->isVisible());
        QVERIFY(c.cmd2->isVisible());
        QCOMPARE(c.cmd1->geometry(), TwipsRect(765, 1575, 1455, 375));
        QCOMPARE(c.cmd2->geometry(), TwipsRect(2745, 1575, 1455, 375));
        QVERIFY(c.cmd1->font().bold() && c.cmd1->font().italic());
        QCOMPARE(c.cmd1->font().family(), QString("Times New Roman"));
        QCOMPARE(c.cmd1->font().pointSizeF(), 12.0);
        // Focus can arrive a little after the window is shown, hence the polling check. It belongs
        // on Yes because Enter then answers the question.
        QTRY_VERIFY(c.cmd1->hasFocus());
        c.cmd2->click();
    }});
    QCOMPARE(ShowMessage("Are you sure you want to delete the Night template?", "Warning",
                         MessageYesNo, owner.get()),
             int(ResultNo));
    QVERIFY(answers.allAnswered());
}

void TestMessage::centredOverOwner() {
    QRect seen;
    const DialogAnswerer answers({[&seen](QDialog* dialog) {
        // Taken while the dialog is open, since it is gone once ShowMessage returns. The frame is
        // measured, title bar included, because the owner's frame is used for the comparison as
        // well.
        seen = dialog->frameGeometry();
        QTest::keyClick(KeyTarget(dialog), Qt::Key_A);
    }});
    ShowMessage("Centred", "Error", MessageInfo, owner.get());
    QVERIFY(answers.allAnswered());
    const QRect outer = owner->frameGeometry();
    QVERIFY(!seen.isEmpty());
    // One pixel of slack allows for halving odd differences and for QRect::center() rounding to
    // whole pixels.
    QVERIFY2(qAbs(seen.center().x() - outer.center().x()) <= 1, "horizontal centre");
    QVERIFY2(qAbs(seen.center().y() - outer.center().y()) <= 1, "vertical centre");
}

// The rows include keys that normally do something else or nothing on their own: Tab moves the
// focus, and Shift is only a modifier. "Any key" is meant literally.
void TestMessage::informationalClosesOnKey_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("letter") << int(Qt::Key_A);
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("esc") << int(Qt::Key_Escape);
    QTest::newRow("tab") << int(Qt::Key_Tab);
    QTest::newRow("function key") << int(Qt::Key_F5);
    QTest::newRow("shift alone") << int(Qt::Key_Shift);
}

void TestMessage::informationalClosesOnKey() {
    QFETCH(int, key);
    bool closed = false;
    const DialogAnswerer answers({[key, &closed](QDialog* dialog) {
        QTest::keyClick(KeyTarget(dialog), Qt::Key(key));
        // keyClick delivers the key before it returns, so reading the visibility here proves that
        // the key closed the dialog, and not the answerer's clean-up afterwards.
        closed = !dialog->isVisible();
    }});
    QCOMPARE(ShowMessage("One of the fields was left empty.", "Error!", MessageInfo, owner.get()),
             int(ResultOk));
    QVERIFY(answers.allAnswered());
    QVERIFY(closed);
}

void TestMessage::informationalClosesOnClick_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("background") << QString();
    QTest::newRow("message") << QString("lblMessage");
    QTest::newRow("prompt") << QString("lblPrompt");
}

// A click anywhere closes the message, including one on a label, which must not swallow it.
void TestMessage::informationalClosesOnClick() {
    QFETCH(QString, target);
    bool closed = false;
    const DialogAnswerer answers({[target, &closed](QDialog* dialog) {
        if (target.isEmpty()) {
            // This point lies in the margin: the message label starts 90 by 135 twips in, which is
            // 6 by 9 pixels at 15 twips to a pixel.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            auto* label = dialog->findChild<QLabel*>(target);
            QVERIFY(label);
            QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        }
        closed = !dialog->isVisible();
    }});
    QCOMPARE(ShowMessage("There can only be 2 shifts per day", "Error", MessageInfo, owner.get()),
             int(ResultOk));
    QVERIFY(answers.allAnswered());
    QVERIFY(closed);
}

// Covers mouse and keyboard. Tab moves the focus from Yes to No, and Space then presses the button
// that has it.
void TestMessage::questionResults_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("click Yes") << "click cmd1" << int(ResultYes);
    QTest::newRow("click No") << "click cmd2" << int(ResultNo);
    QTest::newRow("Enter on focused Yes") << "enter" << int(ResultYes);
    QTest::newRow("Tab to No, Space") << "tab space" << int(ResultNo);
}

void TestMessage::questionResults() {
    QFETCH(QString, how);
    QFETCH(int, expected);
    const DialogAnswerer answers({[how](QDialog* dialog) {
        MessageControls c(dialog);
        QVERIFY(c.complete());
        // The keyboard rows depend on where the focus starts. A key sent before Yes has it would
        // go to another widget and test something else.
        QTRY_VERIFY(c.cmd1->hasFocus());
        if (how == "click cmd1") {
            QTest::mouseClick(c.cmd1, Qt::LeftButton);
        } else if (how == "click cmd2") {
            QTest::mouseClick(c.cmd2, Qt::LeftButton);
        } else if (how == "enter") {
            QTest::keyClick(KeyTarget(dialog), Qt::Key_Return);
        } else {
            QTest::keyClick(KeyTarget(dialog), Qt::Key_Tab);
            QVERIFY(c.cmd2->hasFocus());
            QTest::keyClick(KeyTarget(dialog), Qt::Key_Space);
        }
    }});
    QCOMPARE(ShowMessage("Do you want to save the current template?", "Warning", MessageYesNo,
                         owner.get()),
             expected);
    QVERIFY(answers.allAnswered());
}

// Tries one way after another to dismiss a question without answering it. Each step is noted only
// if the dialog is still open after it, so the recorded list ends just before the first step that
// closed the dialog, which names the culprit when the comparison fails.
void TestMessage::questionIgnoresTextBackgroundAndEsc() {
    QStringList stillOpenAfter;
    const DialogAnswerer answers({[&stillOpenAfter](QDialog* dialog) {
        MessageControls c(dialog);
        QVERIFY(c.complete());
        const auto note = [&](const char* what) {
            if (dialog->isVisible())
                stillOpenAfter << what;
        };
        QTest::mouseClick(c.lblMessage, Qt::LeftButton, {}, c.lblMessage->rect().center());
        note("message click");
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        note("background click");
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Escape);
        note("Esc");
        QTest::keyClick(KeyTarget(dialog), Qt::Key_A);
        note("letter key");
        // The earlier Esc went to the focused control; this one goes straight to the dialog, whose
        // default in QDialog is to reject on Esc.
        QTest::keyClick(dialog, Qt::Key_Escape);
        note("Esc on the dialog itself");
        // A close request, such as one from the window manager, must be refused too, since it
        // carries neither Yes nor No.
        dialog->close();
        note("close request");
        // The only step meant to end the dialog, and the reason the call returns ResultNo.
        c.cmd2->click();
    }});
    QCOMPARE(
        ShowMessage("Are you sure you want to delete Ann?", "Warning", MessageYesNo, owner.get()),
        int(ResultNo));
    QVERIFY(answers.allAnswered());
    QCOMPARE(stillOpenAfter, QStringList({"message click", "background click", "Esc", "letter key",
                                          "Esc on the dialog itself", "close request"}));
}

// An expired question reports that nobody answered, while an expired informational message returns
// the same result as one that was dismissed, as there was nothing to decide.
void TestMessage::timeOut_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("expected");
    QTest::newRow("question") << int(MessageYesNo) << int(ResultTimedOut);
    QTest::newRow("informational") << int(MessageInfo) << int(ResultOk);
}

void TestMessage::timeOut() {
    QFETCH(int, type);
    QFETCH(int, expected);
    const DialogAnswerer answers({[](QDialog* dialog) {
        auto* timer = dialog->findChild<QTimer*>("tmrTimeOut");
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 40);
        // The answer presses nothing. It keeps the event loop running until the timer, set to 40
        // milliseconds by the caller, closes the dialog.
        QTRY_VERIFY(!dialog->isVisible());
    }});
    QCOMPARE(ShowMessage("Waiting", "Warning", type, owner.get(), 40), expected);
    QVERIFY(answers.allAnswered());
}

// The first question runs out of time and the second, without a limit, is answered Yes. A time-out
// remembered from the first call would turn the second result into ResultTimedOut.
void TestMessage::timedOutFlagClearedEachCall() {
    const DialogAnswerer answers(
        {[](QDialog* dialog) { QTRY_VERIFY(!dialog->isVisible()); }, "cmd1"});
    QCOMPARE(ShowMessage("First", "Warning", MessageYesNo, owner.get(), 40), int(ResultTimedOut));
    QCOMPARE(ShowMessage("Second", "Warning", MessageYesNo, owner.get()), int(ResultYes));
    QVERIFY(answers.allAnswered());
}

// Alternates question, message and question to show that nothing carries over between calls. The
// earlier answerers are still alive, but their answers are spent, so each new dialog goes to the
// answerer created just before it.
void TestMessage::freshDialogEachCall() {
    QPointer<QDialog> question;
    const DialogAnswerer answerQuestion({[&question](QDialog* dialog) {
        question = dialog;
        auto* cmd1 = dialog->findChild<QPushButton*>("cmd1");
        QVERIFY(cmd1);
        cmd1->click();
    }});
    QCOMPARE(ShowMessage("Question", "Warning", MessageYesNo, owner.get()), int(ResultYes));
    QVERIFY(answerQuestion.allAnswered());
    // QPointer turns null when its object is destroyed, so this shows that the dialog was deleted
    // and not merely hidden for reuse.
    QVERIFY(question.isNull());

    QPointer<QDialog> info;
    const DialogAnswerer answerInfo({[&info](QDialog* dialog) {
        info = dialog;
        MessageControls c(dialog);
        QVERIFY(c.complete());
        QVERIFY(!c.cmd1->isVisible());
        QVERIFY(!c.cmd2->isVisible());
        // The question before this set the caption to "Yes". Finding the initial caption here
        // shows that the controls were built anew.
        QCOMPARE(c.cmd1->text(), QString("Command1"));
        QCOMPARE(c.lblPrompt->text(), PromptText);
        QTest::keyClick(KeyTarget(dialog), Qt::Key_X);
    }});
    QCOMPARE(ShowMessage("Info", "Error", MessageInfo, owner.get()), int(ResultOk));
    QVERIFY(answerInfo.allAnswered());
    QVERIFY(info.isNull());

    const DialogAnswerer answerAgain({[](QDialog* dialog) {
        MessageControls c(dialog);
        QVERIFY(c.complete());
        QVERIFY(c.lblPrompt->text().isEmpty());
        QVERIFY(c.cmd1->isVisible());
        c.cmd1->click();
    }});
    QCOMPARE(ShowMessage("Question again", "Warning", MessageYesNo, owner.get()), int(ResultYes));
    QVERIFY(answerAgain.allAnswered());
}

// A type that is neither a question nor an informational message returns ResultOk at once. The
// answerer has no answers, so a dialog that did appear would be recorded, fail the test and be
// closed instead of blocking the run.
void TestMessage::unknownTypeShowsNothing() {
    const DialogAnswerer none;
    QCOMPARE(ShowMessage("Odd", "Warning", 1, owner.get()), int(ResultOk));
    QVERIFY(none.seen().isEmpty());
}

void TestMessage::messageLabelSize_data() {
    QTest::addColumn<int>("textWidth"); // of the text on one line
    QTest::addColumn<int>("wordWidth"); // of its widest word
    QTest::addColumn<QSize>("expected");
    // A text of 20-pixel lines that wraps anywhere between words; the label is 100 by 60 and
    // may widen to 200.
    QTest::newRow("fits") << 300 << 10 << QSize(100, 60);
    // Text that needs less room does not shrink the label: one 20-pixel line still gets the full
    // 100 by 60.
    QTest::newRow("fits on one line") << 80 << 10 << QSize(100, 60);
    // At 100 wide, 330 pixels of text take four lines, 80 high, which is too tall for 60. Three
    // lines need a width of at least 110; the expected 116 reflects that the width grows in steps
    // and not to the exact pixel.
    QTest::newRow("widens until three lines hold it") << 330 << 10 << QSize(116, 60);
    // Even at the limit of 200 the text needs five lines, so only then does the height grow, to 5
    // * 20 = 100.
    QTest::newRow("widest, then taller") << 900 << 10 << QSize(200, 100);
    // The height is no problem here, as two lines take 40. The 110-pixel word is wider than the
    // label, and that alone forces it to widen.
    QTest::newRow("a long word widens it") << 120 << 110 << QSize(116, 60);
}

void TestMessage::messageLabelSize() {
    QFETCH(int, textWidth);
    QFETCH(int, wordWidth);
    QFETCH(QSize, expected);
    // Stands in for font measurement, so the expected sizes do not depend on installed fonts. The
    // width it reports is never below the widest word, since a word is not split.
    const auto textSize = [&](int width) {
        // Division rounded up: 330 pixels at width 108 give 437 / 108 = 4 lines, and at width 110
        // they give 439 / 110 = 3.
        const int lines = (textWidth + width - 1) / width;
        return QSize(qMax(qMin(width, textWidth), wordWidth), 20 * lines);
    };
    QCOMPARE(MessageLabelSize(QSize(100, 60), 200, textSize), expected);
}

void TestMessage::longMessageIsShownWhole_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("taller");
    const QString missing =
        "The database file /usr/bin/kestrane.mdb does not exist. Make one with kestrane-db "
        "create /usr/bin/kestrane.mdb (empty) or kestrane-db demo /usr/bin/kestrane.mdb (with "
        "demo data).";
    QTest::newRow("a path in a question")
        << int(MessageYesNo)
        << "There is no database file /home/margaret.hollingsworth/.local/share/Kestrane/"
           "kestrane.mdb yet. Do "
           "you want to create an empty database there?"
        << false;
    QTest::newRow("paths in an error") << int(MessageInfo) << missing << false;
    // Three copies of the text are more than the widest label can hold at its normal height, so
    // the dialog must grow downwards as well.
    QTest::newRow("taller than wide")
        << int(MessageInfo) << missing + " " + missing + " " + missing << true;
}

// The dialog grows until the wrapped text fits its label, then keeps its strip of prompt or
// buttons under the text, centred, and stays centred over its owner.
void TestMessage::longMessageIsShownWhole() {
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, taller);
    const QSize given(Px(4965), Px(2085));
    const DialogAnswerer answers({[&](QDialog* dialog) {
        MessageControls c(dialog);
        QVERIFY(c.complete());
        QLabel* label = c.lblMessage;
        QCOMPARE(label->text(), message);
        QVERIFY2(dialog->width() > given.width(), "wider");
        // The label may widen by at most its own basic width of 4785 twips, in other words to
        // double, like the 100 to 200 in messageLabelSize.
        QVERIFY(dialog->width() <= given.width() + Px(4785));
        QCOMPARE(dialog->height() > given.height(), taller);
        QCOMPARE(label->pos(), TwipsRect(90, 135, 0, 0).topLeft());
        // The wrapped text at the label's final width must not need more height than the label
        // has, or its last lines would be cut off.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QString("%1 > %2")
                                .arg(label->heightForWidth(label->width()))
                                .arg(label->height())));
        // The right margin must equal the left one. QRect::right() is the last pixel inside the
        // rectangle, one less than left plus width, hence the extra 1.
        QCOMPARE(dialog->width() - label->geometry().right() - 1, label->x());
        const int grownBy = dialog->height() - given.height();
        const int grownAcross = dialog->width() - given.width();
        // The strip moves down by the full extra height but across by only half the extra width,
        // which keeps it centred. A dialog 100 pixels wider and 40 taller moves its prompt and
        // buttons by 50 and 40.
        const QPoint shift(grownAcross / 2, grownBy);
        QCOMPARE(c.lblPrompt->geometry(), TwipsRect(855, 1620, 3345, 285).translated(shift));
        QCOMPARE(c.cmd1->geometry(), TwipsRect(765, 1575, 1455, 375).translated(shift));
        QCOMPARE(c.cmd2->geometry(), TwipsRect(2745, 1575, 1455, 375).translated(shift));
        QVERIFY(c.cmd1->geometry().top() > label->geometry().bottom() ||
                c.lblPrompt->geometry().top() > label->geometry().bottom());
        // Growing must happen before the dialog is placed, or be followed by placing it again; a
        // position worked out from the basic size would leave it off centre.
        const QRect outer = dialog->frameGeometry();
        const QRect ownerFrame = dialog->parentWidget()->frameGeometry();
        QVERIFY(qAbs(outer.center().x() - ownerFrame.center().x()) <= 1);
        QVERIFY(qAbs(outer.center().y() - ownerFrame.center().y()) <= 1);
        // The visible button tells a question from an informational message, and the expected
        // result below is chosen by type to match.
        if (c.cmd1->isVisible())
            c.cmd1->click();
        else
            QTest::keyClick(KeyTarget(dialog), Qt::Key_Space);
    }});
    const int expected = type == MessageYesNo ? int(ResultYes) : int(ResultOk);
    QCOMPARE(ShowMessage(message, "Warning", type, owner.get()), expected);
    QVERIFY(answers.allAnswered());
}

QTEST_MAIN(TestMessage)
#include "tst_message.moc"
