#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/datetext.h"
#include "core/weektable.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "tabs/day/daytab.h"
#include "testsupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

namespace {

// Differs from "fixture", the name of the other connection, so both can be open on the same file
// at once.
const QString DbConnection = QStringLiteral("employeelist");
// A Tuesday of an even week.
const QDate EvenTuesday(1996, 1, 9);

// Fills Monday and also Tuesday, the latter half an hour later: (8, 12) gives Monday 08:00-12:00
// and Tuesday 08:30-12:30. The offset shows when a save has mixed up the two days.
ShiftRecord mondayShift(int fromHour, int toHour) {
    ShiftRecord shifts;
    shifts.in(1, 1) = QTime(fromHour, 0);
    shifts.out(1, 1) = QTime(toHour, 0);
    shifts.in(2, 1) = QTime(fromHour, 30);
    shifts.out(2, 1) = QTime(toHour, 30);
    return shifts;
}

// The employees as the collation orders them in SQL, the order the list must keep.
QVector<qint64> orderedBySql(QSqlDatabase& db, const QString& where = QString()) {
    // The condition is pasted directly behind the table name, so a caller's text has to begin with
    // a space.
    QSqlQuery query(db);
    // A failing query is merely logged and gives an empty list. The caller's comparison with the
    // real employees then fails.
    if (!query.exec("Select rowid from UserInfo" + where + EmployeeOrder))
        qWarning("%s", qPrintable(query.lastError().text()));
    QVector<qint64> ids;
    while (query.next())
        ids << query.value(0).toLongLong();
    return ids;
}

// Lists are compared by row id because several employees may have the same name.
QVector<qint64> rowIds(const QVector<EmployeeRecord>& employees) {
    QVector<qint64> ids;
    for (const EmployeeRecord& employee : employees)
        ids << employee.rowId;
    return ids;
}

// Every column of every override row, in row id order.
QStringList overrideRows(QSqlDatabase& db) {
    QSqlQuery query("Select rowid, * from UserSchedule Order by rowid", db);
    QStringList rows;
    while (query.next()) {
        QStringList values;
        // The columns are counted from the result, so a snapshot covers the whole row. NULL is
        // written as a word to keep it apart from an empty text.
        for (int column = 0; column < query.record().count(); ++column)
            values << (query.isNull(column) ? "NULL" : query.value(column).toString());
        rows << values.join('|');
    }
    return rows;
}

// Everything of an employee the list keeps.
QString describe(const EmployeeRecord& employee) {
    return QString("%1 %2 %3 %4 %5")
        .arg(employee.rowId)
        .arg(employee.userid, employee.name)
        .arg(employee.week1)
        .arg(employee.week2);
}

// One text per employee, so a failed comparison names the first employee that differs.
QStringList described(const QVector<EmployeeRecord>& employees) {
    QStringList lines;
    for (const EmployeeRecord& employee : employees)
        lines << describe(employee);
    return lines;
}

} // namespace

// The kept employee list: sorted in the program exactly as the collation sorts in SQL, read
// again whenever something changes who is listed or what is known of them, and used by
// loads and saves that then write what they always wrote.
class TestEmployeeList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Order
    void sortedAsTheCollationSorts_data();
    void sortedAsTheCollationSorts();
    void filteredListKeepsTheOrder();

    // Saves after loads
    void saveAfterLoadWritesTheSameRows_data();
    void saveAfterLoadWritesTheSameRows();
    void saveKeepsOtherDaysAndStoredUserid();

    // Following changes in the window
    void followsTheFilter();
    void followsAnEmployeesTemplateChange();
    void followsARenameIntoANewPlace();
    void staysAcrossASave();

private:
    void addEmployee(const QString& userid, const QVariant& name, qint64 week1 = 0,
                     qint64 week2 = 0);
    std::unique_ptr<WindowFixture> openWindow();

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    QSqlDatabase fixture;
    QSqlDatabase db;
};

void TestEmployeeList::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = CreateFixtureDatabase(*dir);
    // Opened through the test support and not through OpenScheduleDb, so arranging data does not
    // depend on the code under test.
    fixture = FixtureConnection(path);
    QString error;
    QVERIFY2(OpenScheduleDb(path, &error, DbConnection), qPrintable(error));
    db = QSqlDatabase::database(DbConnection);
}

void TestEmployeeList::cleanup() {
    // Both handles are emptied before the loop, as removing a connection that a handle still
    // refers to makes Qt warn.
    db = QSqlDatabase();
    fixture = QSqlDatabase();
    for (const QString& name : {DbConnection, QStringLiteral("fixture")}) {
        // The argument false keeps Qt from opening the connection just to close it. The temporary
        // handle ends with this statement, before the removal on the next line.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // Deleted last, once no connection has the file open.
    dir.reset();
}

void TestEmployeeList::addEmployee(const QString& userid, const QVariant& name, qint64 week1,
                                   qint64 week2) {
    // The name is a QVariant so that a test can store NULL, which a plain QString parameter would
    // not express as clearly.
    QSqlQuery query(fixture);
    query.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                  "values (?, ?, ?, ?)");
    query.addBindValue(userid);
    query.addBindValue(name);
    query.addBindValue(week1);
    query.addBindValue(week2);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

std::unique_ptr<WindowFixture> TestEmployeeList::openWindow() {
    // The window opens a connection of its own; the test's stay for arranging and checking.
    auto window = std::make_unique<WindowFixture>();
    window->path = path;
    // Returns null on failure for the caller to check, since QVERIFY returns without a value and
    // cannot be used in a function that has to return one.
    if (!window->open())
        return nullptr;
    return window;
}

void TestEmployeeList::sortedAsTheCollationSorts_data() {
    QTest::addColumn<QVariantList>("names");
    // These rows give input names without an expected order. The test takes the expectation from
    // SQL, so a row needs no change if the collation does.
    QTest::newRow("accents beside their letters")
        << QVariantList{"Zoe", "Émile", "Eve", "Ångström", "Anders", "Örn", "Otto", "Çelik"};
    QTest::newRow("case ignored") << QVariantList{"bob", "Bob", "BOB", "alice", "Alice", "carl"};
    // Ignoring case there are just two names here, each three times and interleaved. The second,
    // fourth and sixth rows come first in that order, then the first, third and fifth.
    QTest::newRow("equal names by row id")
        << QVariantList{"Dee", "Ann", "Dee", "ann", "Dee", "ANN"};
    // A QVariant made from the type alone is null and is stored as NULL, while QString("") is
    // stored as an empty text. The two alternate, so treating them alike where SQL does not, or
    // the reverse, changes the order of the row ids.
    QTest::newRow("null and empty first")
        << QVariantList{"Bo", QString(""), QVariant(QMetaType(QMetaType::QString)),
                        "Al", QString(""), QVariant(QMetaType(QMetaType::QString))};
    QTest::newRow("punctuation and digits")
        << QVariantList{"o'Brien", "Obrien", "O Brien", "de la Cruz", "Delacroix", "10", "9"};
}

void TestEmployeeList::sortedAsTheCollationSorts() {
    QFETCH(QVariantList, names);
    for (int i = 0; i < names.size(); ++i)
        addEmployee(QString("E%1").arg(i), names[i]);
    // Both lists are read through the same connection and so under the same collation.
    QCOMPARE(rowIds(QueryEmployees(db, AllEmployeesQuery)), orderedBySql(db));
}

void TestEmployeeList::filteredListKeepsTheOrder() {
    const qint64 early = InsertTemplate(fixture, "Early", mondayShift(8, 12));
    const qint64 late = InsertTemplate(fixture, "Late", mondayShift(14, 18));
    addEmployee("e1", "Zoë", early, late);
    addEmployee("e2", "zoe", late, late);
    addEmployee("e3", "Åsa", late, early);
    addEmployee("e4", "Ada", early, early);
    addEmployee("e5", "ada", late, late);
    const QString where = QString(" where SchTempIdWeek1 = %1 or SchTempIdWeek2 = %1").arg(early);
    QCOMPARE(rowIds(QueryEmployeesOfTemplate(db, early)), orderedBySql(db, where));
    QCOMPARE(QueryEmployeesOfTemplate(db, early).size(), 3);
}

void TestEmployeeList::saveAfterLoadWritesTheSameRows_data() {
    QTest::addColumn<bool>("week");
    QTest::newRow("day") << false;
    QTest::newRow("week") << true;
}

// Loading and saving every row unchanged rewrites what is stored and adds or removes nothing.
void TestEmployeeList::saveAfterLoadWritesTheSameRows() {
    QFETCH(bool, week);
    const qint64 early = InsertTemplate(fixture, "Early", mondayShift(8, 12));
    const qint64 late = InsertTemplate(fixture, "Late", mondayShift(14, 18));
    addEmployee("ann", "Ann", early, late);
    addEmployee("bob", "Bob", late, early);
    addEmployee("cy", "Cy");
    addEmployee("dee", "Dee", 999, late);
    const QDate sunday = WeekStartDate(EvenTuesday);
    StoreWeekRecord(fixture, {"ANN", sunday, mondayShift(6, 9)});
    StoreWeekRecord(fixture, {"cy", sunday, mondayShift(10, 11)});
    StoreWeekRecord(fixture, {"bob", sunday.addDays(7), mondayShift(7, 9)});
    const QStringList before = overrideRows(fixture);

    const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
    QVector<bool> rowChanged(employees.size() + 1);
    QString error;
    bool saved = false;
    if (week) {
        WeekTableRows weekTable;
        QCOMPARE(LoadWeekSchedule(db, employees, sunday, weekTable, 4, rowChanged), 4);
        rowChanged.fill(true);
        saved = SaveWeekSchedule(db, employees, sunday, weekTable, rowChanged, &error);
    } else {
        ShiftMap dayMap(employees.size() + 1);
        const QDate monday = sunday.addDays(1);
        QCOMPARE(LoadDaySchedule(db, employees, monday, dayMap, 4, rowChanged), 4);
        rowChanged.fill(true);
        saved = SaveDaySchedule(db, employees, monday, dayMap, rowChanged, &error);
    }
    QVERIFY2(saved, qPrintable(error));
    QCOMPARE(overrideRows(fixture), before);
}

// A day save changes that day only: the row found under another case of its Userid keeps that
// Userid and the other days, and a new row takes the other days from the template.
void TestEmployeeList::saveKeepsOtherDaysAndStoredUserid() {
    const qint64 early = InsertTemplate(fixture, "Early", mondayShift(8, 12));
    addEmployee("ann", "Ann", early, early);
    addEmployee("bob", "Bob", early, early);
    const QDate sunday = WeekStartDate(EvenTuesday);
    // Gives Ann Monday 06:00-09:00 and Tuesday 06:30-09:30 in place of the template's hours. Bob
    // gets no row and stays on the template.
    StoreWeekRecord(fixture, {"ANN", sunday, mondayShift(6, 9)});

    const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
    ShiftMap dayMap(3);
    QVector<bool> rowChanged(3);
    const QDate monday = sunday.addDays(1);
    LoadDaySchedule(db, employees, monday, dayMap, 2, rowChanged);
    for (int row : {0, 1}) {
        // Removes the shifts that were loaded. Otherwise 20:00-22:00 would stand beside the old
        // Monday shift and become the second shift instead of the first.
        for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
            dayMap.cell(hour, row) = 0;
        MarkShift(dayMap, row, 20, 0, 22, 0);
        rowChanged[row] = true;
    }
    QString error;
    QVERIFY2(SaveDaySchedule(db, employees, monday, dayMap, rowChanged, &error), qPrintable(error));

    // One row is Ann's, updated in place, and the other is new for Bob.
    QCOMPARE(CountRecords(fixture, UserScheduleTable), 2);
    QSqlQuery stored("Select Userid from UserSchedule Order by rowid", fixture);
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), QString("ANN"));
    // Tuesday shows where the untouched days come from: Ann keeps 06:30 from her stored week, and
    // Bob's new row takes 08:30 from the Early template.
    for (const auto& [userid, tuesdayFrom] : {std::pair{"ann", 6}, std::pair{"bob", 8}}) {
        const std::optional<WeekRecord> row = FindWeekRecord(fixture, userid, sunday);
        QVERIFY(row);
        QCOMPARE(row->shifts.in(1, 1), std::optional(QTime(20, 0)));
        QCOMPARE(row->shifts.out(1, 1), std::optional(QTime(22, 0)));
        QCOMPARE(row->shifts.in(2, 1), std::optional(QTime(tuesdayFrom, 30)));
    }
}

void TestEmployeeList::followsTheFilter() {
    const qint64 early = InsertTemplate(fixture, "Early", mondayShift(8, 12));
    const qint64 late = InsertTemplate(fixture, "Late", mondayShift(14, 18));
    addEmployee("e1", "Zed", early, early);
    addEmployee("e2", "Åke", late, late);
    addEmployee("e3", "ada", late, early);
    const auto window = openWindow();
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ClickTab(form.tabSchedule, DayTabIndex);
    QTRY_COMPARE(ItemTexts(form.cboSchedules), QStringList({"All", "Early", "Late"}));

    form.cboSchedules->setCurrentIndex(2);
    QCOMPARE(described(form.session->Employees), described(QueryEmployeesOfTemplate(db, late)));
    QCOMPARE(form.session->Employees.size(), 2);
    form.cboSchedules->setCurrentIndex(0);
    QCOMPARE(described(form.session->Employees), described(QueryEmployees(db, AllEmployeesQuery)));
    QCOMPARE(form.session->Employees.size(), 3);
}

// An employee given another template is listed with it, and the day then shows that template.
void TestEmployeeList::followsAnEmployeesTemplateChange() {
    const qint64 early = InsertTemplate(fixture, "Early", mondayShift(8, 12));
    const qint64 late = InsertTemplate(fixture, "Late", mondayShift(14, 18));
    addEmployee("e1", "Ann", early, early);
    const auto window = openWindow();
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ClickTab(form.tabSchedule, DayTabIndex);
    auto* day = static_cast<DayTab*>(form.tab(DayTabIndex));
    day->CommitDate(DateText(WeekStartDate(EvenTuesday).addDays(1)));
    QTRY_COMPARE(WorkedRuns(form.session->day().DayMap, 0), QString("08:00-12:00"));

    QSqlQuery change(fixture);
    QVERIFY(change.exec(
        QString("Update UserInfo set SchTempIdWeek1 = %1, SchTempIdWeek2 = %1").arg(late)));
    QCOMPARE(form.session->Employees.first().week2, early);
    QVERIFY(form.session->EmployeesChanged());
    QCOMPARE(described(form.session->Employees), described(QueryEmployees(db, AllEmployeesQuery)));
    QCOMPARE(form.session->Employees.first().week2, late);
    QCOMPARE(WorkedRuns(form.session->day().DayMap, 0), QString("14:00-18:00"));
}

void TestEmployeeList::followsARenameIntoANewPlace() {
    addEmployee("e1", "Ann");
    addEmployee("e2", "Bob");
    addEmployee("e3", "Cy");
    const auto window = openWindow();
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ClickTab(form.tabSchedule, DayTabIndex);
    QTRY_COMPARE(ItemTexts(static_cast<DayTab*>(form.tab(DayTabIndex))->lstNames),
                 QStringList({"Ann", "Bob", "Cy"}));

    QSqlQuery rename(fixture);
    QVERIFY(rename.exec("Update UserInfo set Name = 'Ávila' where Userid = 'e3'"));
    QVERIFY(form.session->EmployeesChanged());
    QCOMPARE(described(form.session->Employees), described(QueryEmployees(db, AllEmployeesQuery)));
    QCOMPARE(ItemTexts(static_cast<DayTab*>(form.tab(DayTabIndex))->lstNames),
             QStringList({"Ann", "Ávila", "Bob"}));
}

// A day save writes schedules, not employees: the kept list stays as it was, and a reload
// with it shows what was saved.
void TestEmployeeList::staysAcrossASave() {
    const qint64 early = InsertTemplate(fixture, "Early", mondayShift(8, 12));
    addEmployee("e1", "Bob", early, early);
    addEmployee("e2", "Ann", early, early);
    const auto window = openWindow();
    QVERIFY(window);
    frmSchedule& form = *window->form;
    ClickTab(form.tabSchedule, DayTabIndex);
    auto* day = static_cast<DayTab*>(form.tab(DayTabIndex));
    const QDate monday = WeekStartDate(EvenTuesday).addDays(1);
    day->CommitDate(DateText(monday));
    QTRY_COMPARE(WorkedRuns(form.session->day().DayMap, 1), QString("08:00-12:00"));
    const QStringList listed = described(form.session->Employees);

    MarkShift(form.session->day().DayMap, 1, 13, 0, 15, 0);
    form.session->RowChanged[1] = true;
    QVERIFY(day->SaveDaySchedule());
    QCOMPARE(described(form.session->Employees), listed);
    QCOMPARE(listed, described(QueryEmployees(db, AllEmployeesQuery)));
    const std::optional<WeekRecord> stored = FindWeekRecord(fixture, "e1", monday.addDays(-1));
    QVERIFY(stored);
    QCOMPARE(stored->shifts.in(1, 2), std::optional(QTime(13, 0)));
    QVERIFY(day->ReloadDayGrid());
    QCOMPARE(WorkedRuns(form.session->day().DayMap, 1), QString("08:00-12:00,13:00-15:00"));
}

QTEST_MAIN(TestEmployeeList)
#include "tst_employeelist.moc"
