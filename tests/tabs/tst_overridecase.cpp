#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/weektable.h"
#include "data/records.h"
#include "data/schema.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// A file made by another tool, whose Userid columns compare case by case, with the override row
// of employee "E1" written "e1": the Day and Week tabs show it and the Week tab's save writes it.

namespace {

ShiftRecord everyDay(int inHour, int outHour) {
    ShiftRecord shifts;
    for (int day = 0; day < 7; ++day) {
        shifts.in(day, 1) = QTime(inHour, 0);
        shifts.out(day, 1) = QTime(outHour, 0);
    }
    return shifts;
}

// On failure QVERIFY2 marks the test failed and leaves this helper alone, so the caller goes on to
// its next statement.
void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    QVERIFY2(query.exec(sql), qPrintable(sql + ": " + query.lastError().text()));
}

void arrangeForeignFile(QSqlDatabase& db) {
    exec(db, "Drop table UserInfo");
    exec(db, "Drop table UserSchedule");
    exec(db, "Create table UserInfo (Userid TEXT, Name TEXT, SchTempIdWeek1 INTEGER, "
             "SchTempIdWeek2 INTEGER, UseFingerprint INTEGER, Password TEXT, LunchDuration "
             "INTEGER, LunchPunchOut INTEGER, TemplateId INTEGER, Street TEXT, State TEXT, Zip "
             "TEXT, Phone1 TEXT, Phone2 TEXT)");
    exec(db, "Create table UserSchedule (Userid TEXT, StartDate TEXT, " +
                 ShiftFieldNames().join(" TEXT, ") + " TEXT)");
    // To this index "E1" and "e1" with one StartDate are two different keys. A save under the
    // employee's own spelling would add a second row, which the row count after the save would
    // show.
    exec(db, "Create unique index UserScheduleWeek on UserSchedule (Userid, StartDate)");
    const qint64 early = InsertTemplate(db, "Early", everyDay(8, 12));
    AddFixtureEmployee(db, "E1", "Ann", early, early);
    QSqlQuery insert(db);
    // Values bind by position: StartDate first, then one for each name in ShiftFieldNames, so the
    // record's fields must come in the order of those names.
    insert.prepare("Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
                   ") values ('e1', ?" + QString(", ?").repeated(ShiftFieldNames().size()) + ")");
    insert.addBindValue(DateToStored(WeekStartDate(QDate::currentDate())));
    for (const auto& field : everyDay(14, 18).fields)
        insert.addBindValue(TimeToStored(field));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
}

} // namespace

class OverrideCaseTest : public QObject {
    Q_OBJECT
private slots:
    void dayAndWeekTabsShowAndSaveTheRow();
};

void OverrideCaseTest::dayAndWeekTabsShowAndSaveTheRow() {
    auto fixture = OpenWindowFixture(arrangeForeignFile);
    QVERIFY(fixture);
    frmSchedule& form = *fixture->form;
    const QDate today = QDate::currentDate();
    const int todayColumn = 2 * (WeekdayNumber(today) - 1);
    // The empty second shift of Monday, or of Tuesday when today is Monday: a day the Day tab
    // does not show.
    const int editedColumn = todayColumn == 2 ? 5 : 3;

    form.tabSchedule->setCurrentIndex(WeekTabIndex);
    QTRY_COMPARE(form.session->week().WeekDate, WeekStartDate(today));
    for (int column = 0; column < WeekShiftColumns; column += 2)
        QCOMPARE(form.session->week().WeekTable[0].text(column),
                 WeekCellText(WeekShift{QTime(14, 0), QTime(18, 0)}));

    WeekGridPicture* grid = form.weekTab->picWeekTable;
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->cellCentre(editedColumn, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->cellCentre(editedColumn, 0));
    QTRY_VERIFY(form.weekTab->mebPicHour->hasFocus());
    QTest::keyClicks(form.weekTab->mebPicHour, "19002100");
    QTest::keyClick(form.weekTab->mebPicHour, Qt::Key_Return);
    QVERIFY(form.cmdSave->isEnabled());
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    QCOMPARE(form.session->week().WeekEditState, int(Saved));

    {
        QSqlDatabase db = FixtureConnection(fixture->path, "override-case-check");
        const QVector<WeekRecord> rows = QueryWeekRecords(db, WeekStartDate(today));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].userid, QString("e1"));
        const int day = editedColumn / 2;
        QCOMPARE(rows[0].shifts.in(day, 2), std::optional<QTime>(QTime(19, 0)));
        QCOMPARE(rows[0].shifts.in(day, 1), std::optional<QTime>(QTime(14, 0)));
        QCOMPARE(rows[0].shifts.in(todayColumn / 2, 1), std::optional<QTime>(QTime(14, 0)));
        db.close();
    }
    QSqlDatabase::removeDatabase("override-case-check");

    form.tabSchedule->setCurrentIndex(DayTabIndex);
    QTRY_COMPARE(form.session->day().DayDate, today);
    QTRY_COMPARE(int(form.session->day().DayMap.cell(14, 0)), 15);
    QCOMPARE(int(form.session->day().DayMap.cell(17, 0)), 15);
    QCOMPARE(int(form.session->day().DayMap.cell(9, 0)), 0); // not the template's 08:00 - 12:00
}

QTEST_MAIN(OverrideCaseTest)
#include "tst_overridecase.moc"
