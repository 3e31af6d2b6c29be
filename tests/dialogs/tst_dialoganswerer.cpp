/*
 * Exercises DialogAnswerer and AnswerNextDialog on real message dialogs opened through
 * ShowMessage, which returns only once its dialog is closed. The answers therefore have to be
 * queued before the call: they act on the dialog while the call is still waiting, and the test
 * afterwards compares the returned result with what the answerer recorded. The failure cases
 * announce the failure with QEXPECT_FAIL first, then check that no modal dialog was left behind.
 * One owner window, shown once for the whole run, is shared by the tests.
 */
#include "core/editstate.h"
#include "dialogs/frmkmessage.h"
#include "testsupport.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The tests' dialog answerer itself, on real message dialogs.
class TestDialogAnswerer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answersInOrderAndRecords();
    void dialogWithoutAnswerFailsAndCloses();
    void answerLeavingDialogOpenFails();
    void hiddenButtonFails();
    void endsWithItsScope();
    void oldestWithAnswerLeftAnswers();
    void answererWithoutAnswersLeavesDialogsToOneWithAnswers_data();
    void answererWithoutAnswersLeavesDialogsToOneWithAnswers();
    void dialogFromWithinAnAnswer();
    void answerNextDialogRecords();

private:
    std::unique_ptr<QWidget> owner;
};

void TestDialogAnswerer::initTestCase() {
    owner = std::make_unique<QWidget>();
    owner->setWindowTitle("Owner");
    owner->resize(400, 300);
    // A failure here makes Qt Test skip the test functions, so none of them runs without an active
    // owner window.
    QVERIFY(ShowActive(owner.get()));
}

void TestDialogAnswerer::answersInOrderAndRecords() {
    bool checked = false;
    // The three forms of answer, each used up by one dialog: the object name of a button to click,
    // a key to press, and a function that must close the dialog itself.
    DialogAnswerer answers({"cmd2", Qt::Key_A, [&checked](QDialog* dialog) {
                                checked = dialog->findChild<QLabel*>("lblMessage") != nullptr;
                                dialog->findChild<QPushButton*>("cmd1")->click();
                            }});
    QCOMPARE(ShowMessage("First?", "Warning", MessageYesNo, owner.get()), int(ResultNo));
    // Only the first of three answers has been used, so the answerer must not yet report itself
    // finished.
    QVERIFY(!answers.allAnswered());
    QCOMPARE(ShowMessage("Second", "Error", MessageInfo, owner.get()), int(ResultOk));
    QCOMPARE(ShowMessage("Third?", "Warning", MessageYesNo, owner.get()), int(ResultYes));
    QVERIFY(answers.allAnswered());
    QVERIFY(checked);

    QCOMPARE(answers.count(), 3);
    QVERIFY(answers.at(0).seen);
    QCOMPARE(answers.at(0).title, QString("Warning"));
    QCOMPARE(answers.at(0).message, QString("First?"));
    QCOMPARE(answers.at(0).visibleButtons, QStringList({"cmd1", "cmd2"}));
    QCOMPARE(answers.at(1).title, QString("Error"));
    QCOMPARE(answers.at(1).message, QString("Second"));
    QVERIFY(answers.at(1).visibleButtons.isEmpty());
    QCOMPARE(answers.at(2).message, QString("Third?"));
}

void TestDialogAnswerer::dialogWithoutAnswerFailsAndCloses() {
    DialogAnswerer answers({QString()});
    ShowMessage("Expected", "Error", MessageInfo, owner.get());
    QVERIFY(answers.allAnswered());

    // Has to come before ShowMessage, because the failure is raised while the dialog is up. If
    // none were raised, the QVERIFY after the call would pass and be reported as an unexpected
    // pass.
    QEXPECT_FAIL("", "a dialog that no answer was queued for fails the test", Continue);
    ShowMessage("Unasked?", "Warning", MessageYesNo, owner.get());
    QVERIFY(!QApplication::activeModalWidget());
    // Having no answers left is not enough: a dialog beyond the queue also makes allAnswered()
    // false, and it is still recorded, as entry 1 here.
    QVERIFY(!answers.allAnswered());
    QCOMPARE(answers.count(), 2);
    QCOMPARE(answers.at(1).message, QString("Unasked?"));
}

// The answer is delivered but has no effect on a question. The dialog must still be ended, or
// ShowMessage would not return and the run would hang.
void TestDialogAnswerer::answerLeavingDialogOpenFails() {
    DialogAnswerer answers({Qt::Key_Escape});
    QEXPECT_FAIL("", "Esc does not close a question, so the answer leaves it open", Continue);
    ShowMessage("Still here?", "Warning", MessageYesNo, owner.get());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(answers.count(), 1);
}

// The button exists in the dialog but is hidden for this type, so finding it by name must not be
// enough to click it.
void TestDialogAnswerer::hiddenButtonFails() {
    DialogAnswerer answers({"cmd1"});
    QEXPECT_FAIL("", "an informational message shows no Yes button to click", Continue);
    ShowMessage("Information", "Error", MessageInfo, owner.get());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(answers.count(), 1);
}

// The unused "cmd1" must vanish with its answerer. If it lingered, it would be the older one and
// click Yes, giving ResultYes instead of ResultNo.
void TestDialogAnswerer::endsWithItsScope() {
    { DialogAnswerer unused({"cmd1"}); }
    DialogAnswerer answers({"cmd2"});
    QCOMPARE(ShowMessage("Which?", "Warning", MessageYesNo, owner.get()), int(ResultNo));
    QVERIFY(answers.allAnswered());
}

// Both answerers are alive throughout. The older takes the first dialog, and once its single
// answer is spent the younger takes the second.
void TestDialogAnswerer::oldestWithAnswerLeftAnswers() {
    DialogAnswerer first({"cmd1"});
    DialogAnswerer second({"cmd2"});
    QCOMPARE(ShowMessage("One?", "Warning", MessageYesNo, owner.get()), int(ResultYes));
    QCOMPARE(ShowMessage("Two?", "Warning", MessageYesNo, owner.get()), int(ResultNo));
    QVERIFY(first.allAnswered());
    QVERIFY(second.allAnswered());
    QCOMPARE(first.at(0).message, QString("One?"));
    QCOMPARE(second.at(0).message, QString("Two?"));
}

// A window fixture holds an answerer with no answers while a test adds its own, before or after.
void TestDialogAnswerer::answererWithoutAnswersLeavesDialogsToOneWithAnswers_data() {
    QTest::addColumn<bool>("emptyFirst");
    QTest::newRow("empty one older") << true;
    QTest::newRow("empty one younger") << false;
}

void TestDialogAnswerer::answererWithoutAnswersLeavesDialogsToOneWithAnswers() {
    QFETCH(bool, emptyFirst);
    // Construction order decides which answerer is older, so the empty one is built either before
    // or after the one holding the answer.
    auto empty = emptyFirst ? std::make_unique<DialogAnswerer>() : nullptr;
    DialogAnswerer answers({"cmd2"});
    if (!empty)
        empty = std::make_unique<DialogAnswerer>();
    QCOMPARE(ShowMessage("Asked?", "Warning", MessageYesNo, owner.get()), int(ResultNo));
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.at(0).message, QString("Asked?"));
    QVERIFY(empty->seen().isEmpty());

    QEXPECT_FAIL("", "once the answers are used up, a further dialog fails the test", Continue);
    ShowMessage("Unasked?", "Warning", MessageYesNo, owner.get());
    QVERIFY(!QApplication::activeModalWidget());
    // One dialog was answered and one was not, which makes two records in total. Which answerer
    // records the unanswered one is left open, so the counts are added and either may report the
    // failure.
    QCOMPARE(answers.count() + empty->count(), 2);
    QVERIFY(!answers.allAnswered() || !empty->allAnswered());
}

// The inner message opens while the first answer is still running, so that answer must already
// count as taken. The inner dialog then gets "cmd1", and only afterwards does the first answer
// click No on the outer one.
void TestDialogAnswerer::dialogFromWithinAnAnswer() {
    int inner = -1;
    DialogAnswerer answers({[&inner](QDialog* dialog) {
                                inner = ShowMessage("Inner?", "Warning", MessageYesNo, dialog);
                                dialog->findChild<QPushButton*>("cmd2")->click();
                            },
                            "cmd1"});
    QCOMPARE(ShowMessage("Outer?", "Warning", MessageYesNo, owner.get()), int(ResultNo));
    QCOMPARE(inner, int(ResultYes));
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.at(1).message, QString("Inner?"));
}

void TestDialogAnswerer::answerNextDialogRecords() {
    auto seen = AnswerNextDialog("cmd1");
    // The record is handed out before any dialog exists and is filled in later, when the dialog
    // appears.
    QVERIFY(!seen->seen);
    QCOMPARE(ShowMessage("Sure?", "Warning", MessageYesNo, owner.get()), int(ResultYes));
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Warning"));
    QCOMPARE(seen->message, QString("Sure?"));
    QCOMPARE(seen->visibleButtons, QStringList({"cmd1", "cmd2"}));
}

QTEST_MAIN(TestDialogAnswerer)
#include "tst_dialoganswerer.moc"
