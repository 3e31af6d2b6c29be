#include "app/frmschedule.h"
#include "data/records.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/template/templatetab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

constexpr int Monday = 1, Tuesday = 2;
constexpr int Cells = 4; // cells an hour at the start zoom

void arrange(QSqlDatabase& db) {
    ShiftRecord early;
    early.in(Monday, 1) = QTime(6, 0);
    early.out(Monday, 1) = QTime(14, 0);
    InsertTemplate(db, "Early", early);
    AddFixtureEmployee(db, "e1", "Adam");
}

// The field goes into the query as it stands, so it must be a column name. A missing row gives "no
// template", which a failed comparison then shows instead of an empty text.
QString storedField(const QString& path, const QString& field) {
    QString value;
    ArrangeFixture(path, [&](QSqlDatabase& db) {
        QSqlQuery query("Select " + field + " from ScheduleTemplate where TempName = 'Early'", db);
        value = query.next() ? query.value(0).toString() : QString("no template");
    });
    return value;
}

void ctrl(frmSchedule& form, Qt::Key key) {
    QTest::keyClick(KeyTarget(&form), key, Qt::ControlModifier);
}

} // namespace

class TestBarShortcuts : public QObject {
    Q_OBJECT
private slots:
    void saveKeyTakesTypedTimeAndSaves();
    void saveKeyNeedsSaveEnabled_data();
    void saveKeyNeedsSaveEnabled();
    void printKeyOnReportsOnly();

private:
    bool openTemplate();
    std::unique_ptr<WindowFixture> window;
};

bool TestBarShortcuts::openTemplate() {
    window = OpenWindowFixture(arrange);
    if (!window)
        return false;
    frmSchedule& form = *window->form;
    form.tabSchedule->setCurrentIndex(TemplateTabIndex);
    const auto found = form.templateTab->lstSchedules->findItems("Early", Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    form.templateTab->lstSchedules->setCurrentItem(found.first());
    return form.session->templates().TemplateMode == TemplateMode::Editing;
}

// As a click on Save, the key leaves the field being typed in first, so its time is saved too.
void TestBarShortcuts::saveKeyTakesTypedTimeAndSaves() {
    QVERIFY(openTemplate());
    frmSchedule& form = *window->form;
    TemplateTab* tab = form.templateTab;
    PaintCells(tab->grid, Tuesday, 8 * Cells, 10 * Cells - 1);
    QVERIFY(form.cmdSave->isEnabled());
    tab->lstDays->setCurrentRow(Monday);
    MaskedEdit* from = tab->grid->From1();
    from->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(from->hasFocus());
    QTest::keyClicks(from, "0900");

    ctrl(form, Qt::Key_S);
    QCOMPARE(form.session->templates().TemplateEditState, int(Saved));
    QCOMPARE(storedField(window->path, "MonIn1"), QString("09:00:00"));
    QCOMPARE(storedField(window->path, "TueIn1"), QString("08:00:00"));
    QCOMPARE(storedField(window->path, "TueOut1"), QString("10:00:00"));
    QVERIFY(!form.cmdSave->isEnabled());
}

void TestBarShortcuts::saveKeyNeedsSaveEnabled_data() {
    // The first row has Save disabled for want of an edit, the second has no Save in the bar.
    QTest::addColumn<int>("tab");
    QTest::newRow("Template, nothing edited") << int(TemplateTabIndex);
    QTest::newRow("Employees, no Save") << int(EmployeesTabIndex);
}

void TestBarShortcuts::saveKeyNeedsSaveEnabled() {
    QFETCH(int, tab);
    QVERIFY(openTemplate());
    frmSchedule& form = *window->form;
    // Edited behind the program's back: a save of the open template would write it back.
    ArrangeFixture(window->path, [](QSqlDatabase& db) {
        QSqlQuery(db).exec("Update ScheduleTemplate set MonIn1 = '07:00:00'");
    });
    form.tabSchedule->setCurrentIndex(tab);
    QVERIFY(!form.cmdSave->isVisible() || !form.cmdSave->isEnabled());
    ctrl(form, Qt::Key_S);
    QCOMPARE(storedField(window->path, "MonIn1"), QString("07:00:00"));
    QVERIFY(form.session->templates().TemplateEditState != Saved);
}

// Ctrl+P is Print's click where the bar shows Print; elsewhere it opens nothing, which the
// fixture's watch for unexpected dialogs would report.
void TestBarShortcuts::printKeyOnReportsOnly() {
    QVERIFY(openTemplate());
    frmSchedule& form = *window->form;
    ctrl(form, Qt::Key_P);
    ClickTab(form.tabSchedule, ReportsTabIndex);
    QTRY_VERIFY(form.session->day().DayDate != NoDate);
    QVERIFY(form.cmdPrint->isVisible());
    const QString pdf = window->dir.filePath("cancelled.pdf");
    DialogAnswerer answerer{[pdf](QDialog* dialog) {
        QVERIFY(qobject_cast<QPrintDialog*>(dialog));
        dialog->findChild<QLineEdit*>("filename")->setText(pdf);
        dialog->reject();
    }};
    ctrl(form, Qt::Key_P);
    QTRY_VERIFY(answerer.allAnswered());
    QCOMPARE(answerer.count(), 1);
    QVERIFY(!QFile::exists(pdf));
}

QTEST_MAIN(TestBarShortcuts)
#include "tst_barshortcuts.moc"
