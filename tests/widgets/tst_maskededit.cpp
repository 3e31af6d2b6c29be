#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// The masked box on a real window: where typing goes once the box has the focus, however soon
// the keys come after Tab or a click.
class MaskedEditTest : public QObject {
    Q_OBJECT
private slots:
    void fullBoxEnteredIsTypedAnew_data();
    void fullBoxEnteredIsTypedAnew();
    void textSetAfterTheFocusIsSelectedToo();
    void plainBoxTypesAtItsFirstBlank();
};

namespace {

// A window with a line edit and the masked box after it in the focus chain.
struct BoxWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    MaskedEdit* box = new MaskedEdit(&window);

    BoxWindow(const QString& mask, const QString& text, bool selectOnEntry) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        box->setMask(mask);
        box->setText(text);
        box->setSelectOnEntry(selectOnEntry);
        window.resize(200, 80);
    }
};

} // namespace

void MaskedEditTest::fullBoxEnteredIsTypedAnew_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("byTab");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("typed");
    const struct {
        const char* name;
        QString mask, shown, digits, typed;
    } boxes[] = {{"date", "##-##-####", "06-02-1996", "03051996", "03-05-1996"},
                 {"time", "##:##", "07:00", "1500", "15:00"},
                 {"week cell", "##:## - ##:##", "06:00 - 14:00", "07001500", "07:00 - 15:00"}};
    for (const auto& b : boxes)
        for (bool byTab : {true, false})
            for (bool atOnce : {false, true})
                QTest::addRow("%s %s%s", b.name, byTab ? "by Tab" : "clicked",
                              atOnce ? ", typed at once" : "")
                    << b.mask << b.shown << byTab << atOnce << b.digits << b.typed;
}

// Typed at once, the first digits come before what the entry queued has run, the rest after it:
// neither is lost, and what was queued does not select the half-typed text again.
void MaskedEditTest::fullBoxEnteredIsTypedAnew() {
    QFETCH(QString, mask);
    QFETCH(QString, shown);
    QFETCH(bool, byTab);
    QFETCH(bool, atOnce);
    QFETCH(QString, digits);
    QFETCH(QString, typed);
    BoxWindow w(mask, shown, true);
    QVERIFY(ShowActive(&w.window));
    if (byTab) {
        w.before->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(w.before->hasFocus());
        QTest::keyClick(w.before, Qt::Key_Tab);
    } else {
        // Into the middle of the text, where the line edit puts its cursor.
        QTest::mouseClick(w.box, Qt::LeftButton, {},
                          QPoint(w.box->width() / 8, w.box->height() / 2));
    }
    QVERIFY(w.box->hasFocus());
    if (atOnce) {
        QTest::keyClicks(w.box, digits.left(2));
        QCoreApplication::processEvents();
        QTest::keyClicks(w.box, digits.mid(2));
    } else {
        QTRY_COMPARE(w.box->selectedText(), shown);
        QTest::keyClicks(w.box, digits);
    }
    QCOMPARE(w.box->maskedText(), typed);
}

// Code that gives the box the focus and then fills it leaves the new text selected.
void MaskedEditTest::textSetAfterTheFocusIsSelectedToo() {
    BoxWindow w("##-##-####", QString(), true);
    QVERIFY(ShowActive(&w.window));
    w.box->setFocus(Qt::TabFocusReason);
    w.box->setText("06-02-1996");
    QTRY_COMPARE(w.box->selectedText(), QString("06-02-1996"));
    QTest::keyClicks(w.box, "03051996");
    QCOMPARE(w.box->maskedText(), QString("03-05-1996"));
}

// A box that is not typed anew as a whole puts the cursor on its first blank, so a click past
// what is filled loses nothing typed after it.
void MaskedEditTest::plainBoxTypesAtItsFirstBlank() {
    BoxWindow w("##:## - ##:##", QString(), false);
    QVERIFY(ShowActive(&w.window));
    QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 4, w.box->height() / 2));
    QVERIFY(w.box->hasFocus());
    QTest::keyClicks(w.box, "08");
    QCoreApplication::processEvents();
    QTest::keyClicks(w.box, "001200");
    QCOMPARE(w.box->maskedText(), QString("08:00 - 12:00"));
}

QTEST_MAIN(MaskedEditTest)
#include "tst_maskededit.moc"
