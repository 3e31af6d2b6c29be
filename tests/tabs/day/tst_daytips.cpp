#include "app/frmschedule.h"
#include "core/datetext.h"
#include "data/records.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

namespace {

// A Monday of an odd week.
const QDate OddMonday(1996, 6, 3);
const QDate OddSunday(1996, 6, 2);

ShiftRecord shifts(int firstDay, int lastDay, int inHour, int outHour) {
    ShiftRecord record;
    for (int day = firstDay; day <= lastDay; ++day) {
        record.in(day, 1) = QTime(inHour, 0);
        record.out(day, 1) = QTime(outHour % 24, 0);
    }
    return record;
}

// Adam works Early (40 hours) in odd weeks and Late in even ones; Carl has no template and an
// override row for the odd week: Monday 09:00 to 17:00 and Tuesday 09:00 to 12:00.
void arrangeStaff(QSqlDatabase& db) {
    const qint64 early = InsertTemplate(db, "Early", shifts(1, 5, 6, 14));
    const qint64 late = InsertTemplate(db, "Late", shifts(1, 4, 14, 22));
    AddFixtureEmployee(db, "e1", "Adam", early, late);
    AddFixtureEmployee(db, "e3", "Carl");
    ShiftRecord carl = shifts(1, 1, 9, 17);
    carl.in(2, 1) = QTime(9, 0);
    carl.out(2, 1) = QTime(12, 0);
    StoreWeekRecord(db, {"e3", OddSunday, carl});
}

// The tooltip a widget shows when the pointer rests at pos; empty when it shows none.
QString toolTipAt(QWidget* widget, const QPoint& pos) {
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

QString lines(const QStringList& texts) {
    return texts.join('\n');
}

} // namespace

// The Day tab's tooltips on a name and on the date box, on the real widgets.
class TestDayTips : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void nameTipFollowsThePaintedDay();
    void nameTipOfAnOverrideWeek();
    void nameTipOfAScrolledList();
    void dateBoxTipNamesTheDatesParity_data();
    void dateBoxTipNamesTheDatesParity();

private:
    bool open(const std::function<void(QSqlDatabase&)>& arrange);
    void showDay(const QDate& date);
    QString nameTip(int item);

    std::unique_ptr<WindowFixture> window;
    frmSchedule* form = nullptr;
};

void TestDayTips::cleanup() {
    QToolTip::hideText();
    window.reset();
}

bool TestDayTips::open(const std::function<void(QSqlDatabase&)>& arrange) {
    window = OpenWindowFixture(arrange);
    if (!window)
        return false;
    form = window->form.get();
    ClickTab(form->tabSchedule, DayTabIndex);
    return QTest::qWaitFor([this] { return form->session->day().DayDate == QDate::currentDate(); });
}

void TestDayTips::showDay(const QDate& date) {
    form->dayTab->CommitDate(DateText(date));
    QTRY_COMPARE(form->session->day().DayDate, date);
    QVERIFY(form->session->day().DayLoaded != 0);
}

QString TestDayTips::nameTip(int item) {
    QListWidget* names = form->dayTab->lstNames;
    if (item >= names->count())
        return toolTipAt(names->viewport(), QPoint(5, names->viewport()->height() - 2));
    return toolTipAt(names->viewport(), names->visualItemRect(names->item(item)).center());
}

void TestDayTips::nameTipFollowsThePaintedDay() {
    QVERIFY(open(arrangeStaff));
    showDay(OddMonday);
    const QString templates = "First Week Template: Early · Second Week Template: Late";
    QCOMPARE(nameTip(0), lines({"e1 — Adam", "Day: 8:00 h", "Week: 40:00 h", templates}));
    // 04:00 to 06:00 painted before the template's 06:00 to 14:00, not saved.
    PaintCells(form->dayTab->grid, 0, 4 * 4, 6 * 4 - 1);
    QCOMPARE(form->session->day().DayEditState, int(Changed));
    QCOMPARE(nameTip(0), lines({"e1 — Adam", "Day: 10:00 h", "Week: 42:00 h", templates}));
    // Below the last name there is no tooltip.
    QCOMPARE(nameTip(5), QString());
}

void TestDayTips::nameTipOfAnOverrideWeek() {
    QVERIFY(open(arrangeStaff));
    showDay(OddMonday.addDays(1));
    QCOMPARE(nameTip(1), lines({"e3 — Carl", "Day: 3:00 h", "Week: 11:00 h",
                                "First Week Template: (none) · Second Week Template: (none)"}));
}

void TestDayTips::nameTipOfAScrolledList() {
    QVERIFY(open([](QSqlDatabase& db) { AddNumberedEmployees(db, 20); }));
    showDay(OddMonday);
    form->dayTab->vscNames->setValue(5);
    QTRY_COMPARE(form->dayTab->lstNames->item(0)->text(), QString("Employee 05"));
    QVERIFY2(nameTip(0).startsWith("E05 — Employee 05\nDay: 0:00 h\nWeek: 0:00 h"),
             qPrintable(nameTip(0)));
}

void TestDayTips::dateBoxTipNamesTheDatesParity_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("tip");
    QTest::newRow("odd") << OddMonday << "Week of 06-02-1996 — odd week: First Week Template";
    QTest::newRow("even") << QDate(1996, 6, 12)
                          << "Week of 06-09-1996 — even week: Second Week Template";
    // The week began in an even week of 2023; the new year's day reads by its own year.
    QTest::newRow("new year") << QDate(2024, 1, 1)
                              << "Week of 12-31-2023 — odd week: First Week Template";
}

void TestDayTips::dateBoxTipNamesTheDatesParity() {
    QFETCH(QDate, date);
    QFETCH(QString, tip);

    QVERIFY(open(arrangeStaff));
    showDay(date);
    MaskedEdit* box = form->dayTab->mebDate;
    QCOMPARE(toolTipAt(box, box->rect().center()), tip);
}

QTEST_MAIN(TestDayTips)
#include "tst_daytips.moc"
