#include "app/frmschedule.h"
#include "app/startup.h"
#include "testsupport.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// The window under --scale 2, which this test's own start-up reads as the program's does:
// the factor is set before the application object is made.
class ScaleTest : public QObject {
    Q_OBJECT
private slots:
    void windowIsDrawnLargerWithItsLayout_data();
    void windowIsDrawnLargerWithItsLayout();
};

void ScaleTest::windowIsDrawnLargerWithItsLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("tabSchedule") << "tabSchedule" << QRect(30, 135, 8220, 4980);
    QTest::newRow("cmdAbout") << "cmdAbout" << QRect(6570, 5160, 810, 330);
    QTest::newRow("cmdExit") << "cmdExit" << QRect(7410, 5160, 810, 330);
}

// Places stay in twips; only the drawing has twice the pixels each way.
void ScaleTest::windowIsDrawnLargerWithItsLayout() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    auto window = OpenWindowWithEmployees(2, WindowShown::Exposed);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    QCOMPARE(form.devicePixelRatioF(), 2.0);
    QWidget* control = form.fraForm->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    const QImage drawn = control->grab().toImage();
    QCOMPARE(drawn.size(), control->size() * 2);
}

int main(int argc, char* argv[]) {
    {
        QCoreApplication early(argc, argv);
        ApplyScaleFactor(ParseCommandLine({"kestrane", "--scale", "2"}));
    }
    QApplication app(argc, argv);
    ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scale.moc"
