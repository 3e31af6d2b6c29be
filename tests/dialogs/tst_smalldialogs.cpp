/*
 * Drives three dialogs (schedule name, employee entry, about box) with key presses and button
 * answers, and checks their layout, length limits and the results they leave behind. A test first
 * creates a DialogAnswerer holding a function for the dialog, then calls a Show function; the
 * answer reads or types and closes the dialog, and allAnswered() is checked afterwards. Results
 * come from free functions such as SchedNameText(), whose values outlive a dialog, so a test that
 * needs a known earlier result makes one with UseSchedName or UseNewEmp. Expected geometry is
 * written in twips and converted before comparison.
 */
#include "dialogs/dialogsupport.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmnewemp.h"
#include "dialogs/frmschedname.h"
#include "testsupport.h"
#include "widgets/twips.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

using ShowFunction = std::function<void(QWidget*)>;

// Whether a one-line caption is shown whole in its label.
bool CaptionFits(const QLabel* label) {
    // Measured with the label's own font. An exact fit passes: a text 180 pixels wide counts as
    // whole in a label of 180 and as cut in one of 179.
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
}

// Closes the dialog the way its named control or key does.
void Finish(QDialog* dialog, const QString& how) {
    // The words are matched exactly, case included. Anything else falls through to close(), which
    // is how "close box" works; a misspelt word would therefore close the dialog without pressing
    // a button or key.
    if (how == "OK")
        DialogAnswer("cmdOK")(dialog);
    else if (how == "Cancel")
        DialogAnswer("cmdCancel")(dialog);
    else if (how == "Enter")
        DialogAnswer{Qt::Key_Return}(dialog);
    else if (how == "Esc")
        DialogAnswer{Qt::Key_Escape}(dialog);
    else
        dialog->close(); // as the close box does
}

void UseSchedName(QWidget* owner, const QString& typed, const QString& how) {
    // The answerer has to exist before ShowSchedName is called, because the dialog is worked and
    // closed from this function while that call is still running.
    const DialogAnswerer answers({[typed, how](QDialog* dialog) {
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtName);
        QTRY_VERIFY(txtName->hasFocus());
        // Nothing is selected or cleared first. The tests compare the stored name with the typed
        // text as a whole, so a previous name left standing in the box would show up as a
        // mismatch.
        QTest::keyClicks(txtName, typed);
        Finish(dialog, how);
    }});
    ShowSchedName(owner);
    QVERIFY(answers.allAnswered());
}

// Opens frmNewEmp, replaces what the boxes hold by typed text (when given) and closes it.
void UseNewEmp(QWidget* owner, const QString& id, const QString& name, const QString& typedId,
               const QString& typedName, const QString& how) {
    const DialogAnswerer answers({[typedId, typedName, how](QDialog* dialog) {
        auto* txtUID = dialog->findChild<QLineEdit*>("txtUID");
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtUID && txtName);
        // The boxes are expected to hold the caller's id and name once txtUID has the focus.
        // Typing waits for that, so that the filling cannot overwrite the typed text.
        QTRY_VERIFY(txtUID->hasFocus());
        // A null text leaves the box as the dialog filled it. An empty, non-null text selects the
        // contents but types nothing, so it does not clear the box either.
        if (!typedId.isNull()) {
            // With the contents selected, the first key replaces them. Without this, "E9" typed
            // into a box holding "E5" would be added to the old id.
            txtUID->selectAll();
            QTest::keyClicks(txtUID, typedId);
        }
        if (!typedName.isNull()) {
            txtName->selectAll();
            QTest::keyClicks(txtName, typedName);
        }
        Finish(dialog, how);
    }});
    ShowNewEmp(owner, "Edit Employee", id, name);
    QVERIFY(answers.allAnswered());
}

} // namespace

// QtTest runs these slots in the order of declaration, and resultsBeforeAnyUse depends on it: the
// slots after it open dialogs and change the results it expects untouched. A slot ending in _data
// supplies the rows for the test of the same name and is not a test itself.
class TestSmallDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resultsBeforeAnyUse();
    void centredOverOwner_data();
    void centredOverOwner();

    void schedNameLayout();
    void schedNameClosing_data();
    void schedNameClosing();
    void schedNameLengthLimit();
    void schedNameCloseBoxKeepsResults_data();
    void schedNameCloseBoxKeepsResults();

    void newEmpLayout();
    void newEmpFillsBoxesOnFirstFocus_data();
    void newEmpFillsBoxesOnFirstFocus();
    void newEmpFillsOnlyOnce();
    void newEmpLengthLimits();
    void newEmpClosing_data();
    void newEmpClosing();
    void newEmpCloseBoxKeepsCancelledFlag_data();
    void newEmpCloseBoxKeepsCancelledFlag();

    void aboutOpensAndCloses_data();
    void aboutOpensAndCloses();
    void aboutPictureIsDrawn();

    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();

private:
    // Parent window shared by the tests. It is destroyed with the test object, which QTEST_MAIN
    // places after the QApplication, so the widget is gone before the application is.
    std::unique_ptr<QWidget> owner;
};

void TestSmallDialogs::initTestCase() {
    owner = std::make_unique<QWidget>();
    owner->setGeometry(29, 17, 703, 511);
    owner->show();
    // The frame around the window is known only once the window system has shown it, and
    // centredOverOwner needs that frame. If this check fails, QtTest does not run the test slots.
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
}

// Pins the results of a process in which no dialog has been used: not cancelled, and empty texts.
// No slot resets them, so this cannot hold once another test has stored something.
void TestSmallDialogs::resultsBeforeAnyUse() {
    QVERIFY(!SchedNameCancelled());
    QVERIFY(SchedNameText().isEmpty());
    QVERIFY(!NewEmpCancelled());
    QVERIFY(NewEmpId().isEmpty());
    QVERIFY(NewEmpName().isEmpty());
}

void TestSmallDialogs::centredOverOwner_data() {
    QTest::addColumn<ShowFunction>("show");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::newRow("frmSchedName") << ShowFunction(ShowSchedName) << "Schedule Name"
                                  << QSize(Px(3885), Px(2205));
    // ShowNewEmp also wants a caption, an id and a name, so the lambda brings it to the
    // one-argument form that the other two functions have already.
    QTest::newRow("frmNewEmp") << ShowFunction([](QWidget* w) {
        ShowNewEmp(w, "Add Employee", "", "");
    }) << "Add Employee" << QSize(Px(3780), Px(2730));
    QTest::newRow("frmAbout") << ShowFunction(ShowAbout) << "About Kestrane"
                              << QSize(Px(5940), Px(4950));
}

void TestSmallDialogs::centredOverOwner() {
    QFETCH(ShowFunction, show);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QRect seen;
    QString seenCaption;
    const DialogAnswerer answers({[&](QDialog* dialog) {
        // The frame is copied while the dialog is open, since the dialog may no longer exist when
        // show() returns. The frame counts for the centring, whereas size() below leaves out title
        // bar and borders and is held against the designed size.
        seen = dialog->frameGeometry();
        seenCaption = dialog->windowTitle();
        QCOMPARE(dialog->size(), size);
        dialog->close();
    }});
    show(owner.get());
    QVERIFY(answers.allAnswered());
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seen.topLeft(), CentredTopLeft(owner->frameGeometry(), seen.size()));
}

void TestSmallDialogs::schedNameLayout() {
    const DialogAnswerer answers({[](QDialog* dialog) {
        auto* lblLabel = dialog->findChild<QLabel*>("lblLabel");
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        auto* cmdOK = dialog->findChild<QPushButton*>("cmdOK");
        auto* cmdCancel = dialog->findChild<QPushButton*>("cmdCancel");
        QVERIFY(lblLabel && txtName && cmdOK && cmdCancel);
        QCOMPARE(lblLabel->text(), QString("Please enter a name for the schedule:"));
        QVERIFY(CaptionFits(lblLabel));
        QCOMPARE(cmdOK->text(), QString("&OK"));
        QCOMPARE(cmdCancel->text(), QString("&Cancel"));
        // Enter in the name box reaches OK through the default button, which the "Enter acts as
        // OK" row of schedNameClosing needs.
        QVERIFY(cmdOK->isDefault());
        QVERIFY(!txtName->accessibleName().isEmpty());
        QCOMPARE(txtName->geometry(), TwipsRect(600, 810, 2800, 345));
        QCOMPARE(cmdCancel->geometry(), TwipsRect(2200, 1380, 1200, 465));
        dialog->close();
    }});
    ShowSchedName(owner.get());
    QVERIFY(answers.allAnswered());
}

void TestSmallDialogs::schedNameClosing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("name");
    // Each row starts after an OK with the name "Before".
    QTest::newRow("Enter acts as OK") << "Night"
                                      << "Enter" << false << "Night";
    QTest::newRow("OK keeps blanks") << "  Late "
                                     << "OK" << false << "  Late ";
    QTest::newRow("OK with nothing typed") << ""
                                           << "OK" << false << "";
    QTest::newRow("Esc acts as Cancel") << "Other"
                                        << "Esc" << true << "Before";
    QTest::newRow("Cancel") << "Other"
                            << "Cancel" << true << "Before";
}

void TestSmallDialogs::schedNameClosing() {
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, cancelled);
    QFETCH(QString, name);
    // Stores a known name through OK, so that a cancelled row has something to preserve. For
    // "Esc", "Other" is typed but the name must still read "Before" while the flag turns true; for
    // "OK with nothing typed" the empty text must replace "Before".
    UseSchedName(owner.get(), "Before", "OK");
    QCOMPARE(SchedNameText(), QString("Before"));
    UseSchedName(owner.get(), typed, how);
    QCOMPARE(SchedNameCancelled(), cancelled);
    QCOMPARE(SchedNameText(), name);
}

void TestSmallDialogs::schedNameLengthLimit() {
    // 25 letters, five more than fit, so the name must end at "T". The literal 20 below is checked
    // as well as the constant, so a changed MaxNameLength fails here instead of moving the
    // expectation along with it.
    const QString typed = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    UseSchedName(owner.get(), typed, "OK");
    QCOMPARE(SchedNameText(), typed.left(frmSchedName::MaxNameLength));
    QCOMPARE(SchedNameText().size(), 20);
}

void TestSmallDialogs::schedNameCloseBoxKeepsResults_data() {
    QTest::addColumn<QString>("previousClose");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("after OK") << "OK" << false;
    QTest::newRow("after Cancel") << "Cancel" << true;
}

void TestSmallDialogs::schedNameCloseBoxKeepsResults() {
    QFETCH(QString, previousClose);
    QFETCH(bool, cancelled);
    UseSchedName(owner.get(), "Kept", "OK");
    // This use sets the state that the close box must leave alone. After OK the flag is false and
    // the name "Ignored"; after Cancel the flag is true and the name is still "Kept". In neither
    // case may "Typed then closed" appear.
    UseSchedName(owner.get(), "Ignored", previousClose);
    UseSchedName(owner.get(), "Typed then closed", "close box");
    QCOMPARE(SchedNameCancelled(), cancelled);
    QCOMPARE(SchedNameText(), previousClose == "OK" ? QString("Ignored") : QString("Kept"));
}

void TestSmallDialogs::newEmpLayout() {
    const DialogAnswerer answers({[](QDialog* dialog) {
        // These checks come first because the lines below use the found widgets without testing
        // them again; a failing check leaves the answer before a null pointer is used.
        for (const char* name : {"Label1", "Label2"})
            QVERIFY2(dialog->findChild<QLabel*>(name), name);
        for (const char* name : {"txtUID", "txtName"})
            QVERIFY2(dialog->findChild<QLineEdit*>(name), name);
        QCOMPARE(dialog->findChild<QLabel*>("Label1")->text(), QString("Employee Id"));
        QCOMPARE(dialog->findChild<QLabel*>("Label2")->text(), QString("Employee Name"));
        QVERIFY(CaptionFits(dialog->findChild<QLabel*>("Label1")));
        QVERIFY(CaptionFits(dialog->findChild<QLabel*>("Label2")));
        QCOMPARE(dialog->findChild<QLineEdit*>("txtUID")->accessibleName(), QString("Employee Id"));
        QCOMPARE(dialog->findChild<QLineEdit*>("txtName")->geometry(),
                 TwipsRect(210, 1320, 3465, 345));
        auto* cmdOK = dialog->findChild<QPushButton*>("cmdOK");
        QVERIFY(cmdOK && cmdOK->isDefault());
        QCOMPARE(cmdOK->geometry(), TwipsRect(390, 2100, 1095, 435));
        dialog->close();
    }});
    ShowNewEmp(owner.get(), "Add Employee", "", "");
    QVERIFY(answers.allAnswered());
}

void TestSmallDialogs::newEmpFillsBoxesOnFirstFocus_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("edit") << "Edit Employee"
                          << "E17"
                          << "Ann Lee";
    QTest::newRow("add") << "Add Employee"
                         << ""
                         << "";
}

void TestSmallDialogs::newEmpFillsBoxesOnFirstFocus() {
    QFETCH(QString, caption);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QStringList seen;
    const DialogAnswerer answers({[&seen](QDialog* dialog) {
        auto* txtUID = dialog->findChild<QLineEdit*>("txtUID");
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtUID && txtName);
        QTRY_VERIFY(txtUID->hasFocus());
        // Read after the focus has arrived and before OK, so this shows what the dialog put in the
        // boxes. The comparisons after closing then show that OK returns the same texts untouched,
        // including the empty ones of the "add" row.
        seen = {dialog->windowTitle(), txtUID->text(), txtName->text()};
        Finish(dialog, "OK");
    }});
    ShowNewEmp(owner.get(), caption, id, name);
    QVERIFY(answers.allAnswered());
    QCOMPARE(seen, QStringList({caption, id, name}));
    QVERIFY(!NewEmpCancelled());
    QCOMPARE(NewEmpId(), id);
    QCOMPARE(NewEmpName(), name);
}

void TestSmallDialogs::newEmpFillsOnlyOnce() {
    const DialogAnswerer answers({[](QDialog* dialog) {
        auto* txtUID = dialog->findChild<QLineEdit*>("txtUID");
        auto* txtName = dialog->findChild<QLineEdit*>("txtName");
        QVERIFY(txtUID && txtName);
        QTRY_VERIFY(txtUID->hasFocus());
        // The emptied box is the probe. Tab and Backtab give txtUID the focus a second time, and
        // if that filled it again, "E1" would be back. The name box must still hold the caller's
        // text after its own visit.
        txtUID->clear();
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Tab);
        QVERIFY(txtName->hasFocus());
        QTest::keyClick(KeyTarget(dialog), Qt::Key_Backtab);
        QVERIFY(txtUID->hasFocus());
        QCOMPARE(txtUID->text(), QString());
        QCOMPARE(txtName->text(), QString("Bo Berg"));
        QTest::keyClicks(txtUID, "E2");
        Finish(dialog, "OK");
    }});
    ShowNewEmp(owner.get(), "Edit Employee", "E1", "Bo Berg");
    QVERIFY(answers.allAnswered());
    QCOMPARE(NewEmpId(), QString("E2"));
    QCOMPARE(NewEmpName(), QString("Bo Berg"));
}

void TestSmallDialogs::newEmpLengthLimits() {
    // 60 digits exceed both limits, so the id is cut to 20 and the name to 50. As with the
    // schedule name, constants and literal sizes are both checked.
    const QString longText = QString("0123456789").repeated(6);
    UseNewEmp(owner.get(), "", "", longText, longText, "OK");
    QCOMPARE(NewEmpId(), longText.left(frmNewEmp::MaxIdLength));
    QCOMPARE(NewEmpName(), longText.left(frmNewEmp::MaxNameLength));
    QCOMPARE(NewEmpId().size(), 20);
    QCOMPARE(NewEmpName().size(), 50);
}

void TestSmallDialogs::newEmpClosing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("OK") << "OK" << false << "E9"
                        << "Cy Dahl";
    QTest::newRow("Enter") << "Enter" << false << "E9"
                           << "Cy Dahl";
    QTest::newRow("Cancel changes nothing") << "Cancel" << true << "E5"
                                            << "Cy";
    QTest::newRow("Esc changes nothing") << "Esc" << true << "E5"
                                         << "Cy";
}

void TestSmallDialogs::newEmpClosing() {
    QFETCH(QString, how);
    QFETCH(bool, cancelled);
    QFETCH(QString, id);
    QFETCH(QString, name);
    // The dialog opens with "E5" and "Cy" and both boxes are retyped. OK and Enter must hand back
    // the typed pair; Cancel and Esc must leave the pair the caller passed in, not results from an
    // earlier dialog.
    UseNewEmp(owner.get(), "E5", "Cy", "E9", "Cy Dahl", how);
    QCOMPARE(NewEmpCancelled(), cancelled);
    QCOMPARE(NewEmpId(), id);
    QCOMPARE(NewEmpName(), name);
}

void TestSmallDialogs::newEmpCloseBoxKeepsCancelledFlag_data() {
    QTest::addColumn<QString>("previousClose");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("after OK") << "OK" << false;
    QTest::newRow("after Cancel") << "Cancel" << true;
}

void TestSmallDialogs::newEmpCloseBoxKeepsCancelledFlag() {
    QFETCH(QString, previousClose);
    QFETCH(bool, cancelled);
    // The null texts leave both boxes as filled, since this use is here for its flag. The second
    // use passes new values and ends by the close box, so the flag must come from here while id
    // and name come from the second call.
    UseNewEmp(owner.get(), "P1", "Prev", QString(), QString(), previousClose);
    UseNewEmp(owner.get(), "E3", "Dee", "X", "Typed", "close box");
    QCOMPARE(NewEmpCancelled(), cancelled);
    // The caller's values were set before showing; the typed texts are not taken.
    QCOMPARE(NewEmpId(), QString("E3"));
    QCOMPARE(NewEmpName(), QString("Dee"));
}

void TestSmallDialogs::aboutOpensAndCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("OK click") << "OK";
    QTest::newRow("Enter") << "Enter";
}

void TestSmallDialogs::aboutOpensAndCloses() {
    QFETCH(QString, how);
    // Becomes null by itself when the dialog is deleted, which lets the last check establish that
    // nothing is left of it once ShowAbout returns.
    QPointer<QDialog> about;
    bool closed = false;
    const DialogAnswerer answers({[&](QDialog* dialog) {
        about = dialog;
        QCOMPARE(dialog->windowTitle(), QString("About Kestrane"));
        QCOMPARE(dialog->palette().color(QPalette::Window), QColor(Qt::white));
        auto* picture = dialog->findChild<QWidget*>("Picture1");
        QVERIFY(picture);
        QCOMPARE(picture->geometry(), TwipsRect(1830, 120, 2265, 2085));
        QVERIFY(!picture->accessibleName().isEmpty());
        auto* lblName = dialog->findChild<QLabel*>("lblName");
        QVERIFY(lblName);
        QVERIFY(lblName->text().contains("Kestrane"));
        QVERIFY(lblName->font().bold());
        // Tests one flag among those set, so a vertical alignment may be combined with it.
        QVERIFY(lblName->alignment() & Qt::AlignHCenter);
        auto* cmdOK = dialog->findChild<QPushButton*>("cmdOK");
        QVERIFY(cmdOK);
        QCOMPARE(cmdOK->text(), QString("OK"));
        QVERIFY(cmdOK->isDefault());
        Finish(dialog, how);
        // Noted inside the answer, right after closing, because the dialog cannot be asked once
        // ShowAbout has returned.
        closed = !dialog->isVisible();
    }});
    ShowAbout(owner.get());
    QVERIFY(answers.allAnswered());
    QVERIFY(closed);
    QVERIFY(about.isNull());
}

void TestSmallDialogs::aboutPictureIsDrawn() {
    QImage image;
    const DialogAnswerer answers({[&image](QDialog* dialog) {
        auto* picture = dialog->findChild<QWidget*>("Picture1");
        QVERIFY(picture);
        // Rendered while the dialog is open; the image is a copy that stays valid after the
        // picture widget is gone.
        image = picture->grab().toImage();
        Finish(dialog, "OK");
    }});
    ShowAbout(owner.get());
    QVERIFY(answers.allAnswered());
    QVERIFY(!image.isNull());
    QSet<QRgb> colours;
    // Looks at every third pixel of every third row, a ninth of the picture, which is enough to
    // count colours. Six different values are the least that passes.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    // A blank or single-colour box would give one or two colours.
    QVERIFY2(colours.size() > 5, qPrintable(QString::number(colours.size())));
}

void TestSmallDialogs::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twips");
    const struct {
        const char* dialog;
        const char* control;
        QRect twips;
    } places[] = {
        {"frmSchedName", "lblLabel", {600, 390, 2800, 315}},
        {"frmSchedName", "txtName", {600, 810, 2800, 345}},
        {"frmSchedName", "cmdOK", {600, 1380, 1200, 465}},
        {"frmSchedName", "cmdCancel", {2200, 1380, 1200, 465}},
        {"frmNewEmp", "Label1", {180, 210, 1125, 225}},
        {"frmNewEmp", "txtUID", {180, 540, 1275, 345}},
        {"frmNewEmp", "Label2", {210, 1020, 1335, 225}},
        {"frmNewEmp", "txtName", {210, 1320, 3465, 345}},
        {"frmNewEmp", "cmdOK", {390, 2100, 1095, 435}},
        {"frmNewEmp", "cmdCancel", {2220, 2100, 1095, 435}},
        {"frmAbout", "Picture1", {1830, 120, 2265, 2085}},
        {"frmAbout", "lblName", {360, 2310, 5205, 195}},
        {"frmAbout", "cmdOK", {2280, 4380, 1335, 435}},
    };
    // The row name joins dialog and control, as in "frmAbout cmdOK", because control names such as
    // cmdOK occur in more than one dialog.
    for (const auto& place : places)
        QTest::addRow("%s %s", place.dialog, place.control)
            << place.dialog << place.control << place.twips;
}

void TestSmallDialogs::controlsSitAtTheirPlaces() {
    QFETCH(QString, dialog);
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    QRect seen;
    const DialogAnswerer answers({[&](QDialog* shown) {
        // Confirms that the branch below opened the dialog the row names; its last branch opens
        // the about box for any name it does not know.
        QCOMPARE(shown->objectName(), dialog);
        // Searching for a plain QWidget lets one test cover labels, edit boxes, buttons and the
        // picture.
        auto* widget = shown->findChild<QWidget*>(control);
        QVERIFY(widget);
        seen = widget->geometry();
        shown->close();
    }});
    if (dialog == "frmSchedName")
        ShowSchedName(owner.get());
    else if (dialog == "frmNewEmp")
        ShowNewEmp(owner.get(), "Add Employee", "", "");
    else
        ShowAbout(owner.get());
    QVERIFY(answers.allAnswered());
    QCOMPARE(seen, TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
