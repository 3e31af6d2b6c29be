#include "core/calendar.h"
#include "core/shiftmap.h"
#include "core/weektable.h"
#include "data/database.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "data/rowversions.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "data/templatestore.h"
#include "testserver.h"
#include "testsupport.h"
#include "weekrowtext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <thread>

namespace {

// A Sunday, as the week functions need; error texts show it as 06-02-1996.
const QDate Week(1996, 6, 2);

// One planner: a connection of the program's own, the employees and the week it loaded.
struct Planner {
    QSqlDatabase db;
    QVector<EmployeeRecord> employees;
    WeekTableRows weekTable;
    QVector<bool> rowChanged;

    Planner(const QString& url, const QString& connection) {
        QString error;
        if (!OpenScheduleDb(url, &error, connection))
            qFatal("%s", qPrintable(error));
        db = QSqlDatabase::database(connection);
        employees = QueryEmployees(db, AllEmployeesQuery);
    }
    void load() { LoadWeekSchedule(db, employees, Week, weekTable, employees.size(), rowChanged); }
    // Types a shift into a cell of an employee's row (column 0 = Sunday's first shift).
    void edit(int row, int column, const QString& cell) {
        SetCellText(weekTable[row], column, cell);
        rowChanged[row] = true;
    }
    bool save(QString* error) {
        const bool saved = SaveWeekSchedule(db, employees, Week, weekTable, rowChanged, error);
        if (saved)
            rowChanged.fill(false);
        return saved;
    }
};

// Gives a row of a loaded day the one shift from hour to hour, as painted on the Day tab.
void paintDay(ShiftMap& dayMap, QVector<bool>& rowChanged, int row, int from, int to) {
    // The loaded shift has to go first, because marking a new span leaves the other hours alone.
    // Painting 7 to 16 over a loaded 06:00 - 14:00 would otherwise keep hour 6 and store 06:00 -
    // 16:00.
    for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
        dayMap.cell(hour, row) = 0;
    MarkShift(dayMap, row, from, 0, to, 0);
    rowChanged[row] = true;
}

// Reads the table itself rather than a planner's loaded copy, giving text such as "A1
// 07:00:00-15:00:00, B2 09:00:00-17:00:00". An employee who simply follows the template has no row
// here, so an empty result means that no week of their own is stored for anyone. The sort by
// Userid keeps the text comparable.
QString storedSundays(QSqlDatabase& db) {
    QSqlQuery query(db);
    query.exec("Select Userid, SunIn1, SunOut1 from UserSchedule Order by Userid");
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + " " + query.value(1).toString() + "-" +
                    query.value(2).toString();
    return rows.join(", ");
}

// A trigger that holds the inserts into a table of one planner's connection (the one that set
// kestrane.delay) for as long as the test holds the advisory lock it waits for.
const qint64 DelayLock = 31;

void delayInserts(QSqlDatabase& db, const QString& table) {
    QSqlQuery query(db);
    QVERIFY2(query.exec("Create or replace function kestrane_delay() returns trigger language "
                        "plpgsql as $$ begin if current_setting('kestrane.delay', true) = 'on' "
                        "then perform pg_advisory_xact_lock(" +
                        QString::number(DelayLock) + "); end if; return new; end $$"),
             qPrintable(query.lastError().text()));
    QVERIFY2(query.exec("Create trigger delay before insert on " + table +
                        " for each row execute function kestrane_delay()"),
             qPrintable(query.lastError().text()));
}

// Runs work with a planner of its own in another thread, whose inserts wait until release is
// called; the planner's connection is set up before the call returns, work once it waits.
class DelayedPlanner {
public:
    DelayedPlanner(const QString& url, QSqlDatabase& holder,
                   const std::function<void(Planner&)>& work)
        : holder(holder) {
        QSqlQuery query(holder);
        if (!query.exec(QString("Select pg_advisory_lock(%1)").arg(DelayLock)))
            qFatal("%s", qPrintable(query.lastError().text()));
        thread = std::thread([url, work] {
            {
                Planner planner(url, "delayed");
                QSqlQuery(planner.db).exec("Set kestrane.delay = 'on'");
                work(planner);
            }
            QSqlDatabase::removeDatabase("delayed");
        });
    }
    ~DelayedPlanner() { release(); }
    // Whether the planner's insert waits for the lock now.
    bool waiting() {
        QSqlQuery query(holder);
        query.exec("Select count(*) from pg_locks where locktype = 'advisory' and not granted");
        return query.next() && query.value(0).toInt() > 0;
    }
    // Lets the insert go on and waits for the work to end.
    void release() {
        if (!thread.joinable())
            return;
        QSqlQuery(holder).exec(QString("Select pg_advisory_unlock(%1)").arg(DelayLock));
        thread.join();
    }

private:
    QSqlDatabase& holder;
    std::thread thread;
};

} // namespace

// Two planners on one server database: a save does not overwrite unseen what the other saved
// since it loaded the week, and each hears of the other's saves.
class PlannersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void overwriteOfAnotherPlannersWeekIsRefusedOnce_data();
    void overwriteOfAnotherPlannersWeekIsRefusedOnce();
    void rowsTheOtherDidNotTouchAreSaved();
    void weekBothAddAtOnceIsRefusedOnce();
    void employeeOrTemplateBothAddAtOnceIsTaken_data();
    void employeeOrTemplateBothAddAtOnceIsTaken();
    void othersSavesAreHeardOwnAreNot();
    void templateAnotherPlannerSavedIsRefusedOnce();
    void employeeAnotherPlannerChangedIsRefusedOnce_data();
    void employeeAnotherPlannerChangedIsRefusedOnce();
    void templateRenameOrDeleteAfterAnotherPlannersChangeIsRefusedOnce_data();
    void templateRenameOrDeleteAfterAnotherPlannersChangeIsRefusedOnce();
    void ownTemplateRenameAndDeleteGoThrough();
    void dayAndWeekAreCheckedAgainstWhatEachLoaded();
    void ownWeekSaveCountsAsSeenByTheDay();

private:
    TestServer server;
    int databases = 0;
    QString url;
    QString databaseName;
    // Held by pointer so that cleanup() can destroy the planners, and with them their handles,
    // before it removes the connections.
    std::unique_ptr<Planner> ann;
    std::unique_ptr<Planner> bob;
};

void PlannersTest::initTestCase() {
    START_TEST_SERVER(server);
}

void PlannersTest::init() {
    const QString name = QString("planners%1").arg(++databases);
    QVERIFY2(server.createDatabase(name), qPrintable(server.error()));
    url = server.url(name);
    databaseName = name;
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    QSqlDatabase db = server.connect(name, "arrange");
    ShiftRecord early;
    early.in(0, 1) = QTime(6, 0);
    early.out(0, 1) = QTime(14, 0);
    const qint64 id = InsertTemplate(db, "Early", early);
    AddFixtureEmployee(db, "A1", "Ann Lee", id, id);
    AddFixtureEmployee(db, "B2", "Bo Chan", id, id);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("arrange");
    ann = std::make_unique<Planner>(url, "ann");
    bob = std::make_unique<Planner>(url, "bob");
}

void PlannersTest::cleanup() {
    ann.reset();
    bob.reset();
    for (const char* name : {"ann", "bob", "holder"})
        QSqlDatabase::removeDatabase(name);
}

void PlannersTest::overwriteOfAnotherPlannersWeekIsRefusedOnce_data() {
    QTest::addColumn<QString>("before"); // Ann Lee's Sunday before both load; empty: template
    QTest::addColumn<QString>("theirs"); // what the other planner saves
    // With nothing stored beforehand, bob's save inserts the row. Ann's connection then has to
    // notice a row where it had seen none.
    QTest::newRow("a row added") << ""
                                 << "07:00 - 15:00";
    QTest::newRow("a row changed") << "08:00 - 16:00"
                                   << "07:00 - 15:00";
    // 06:00 - 14:00 is what Early gives on Sunday. A week equal to its template needs no row, so
    // bob's save deletes the one stored before.
    QTest::newRow("a row deleted") << "08:00 - 16:00"
                                   << "06:00 - 14:00";
}

void PlannersTest::overwriteOfAnotherPlannersWeekIsRefusedOnce() {
    QFETCH(QString, before);
    QFETCH(QString, theirs);
    QString error;
    // Stored before ann loads, so this state counts as seen by her and is not what she is refused
    // for.
    if (!before.isEmpty()) {
        bob->load();
        bob->edit(0, 0, before);
        QVERIFY2(bob->save(&error), qPrintable(error));
    }
    // Both now hold the same state, and bob's next save is the one change ann has not seen.
    ann->load();
    bob->load();
    bob->edit(0, 0, theirs);
    QVERIFY2(bob->save(&error), qPrintable(error));
    // Taken after bob's save, this is what the refusal has to leave in place. In the deleted case
    // it is an empty text.
    const QString stored = storedSundays(ann->db);

    ann->edit(0, 0, "10:00 - 18:00");
    // The first try writes nothing, but it does make bob's state known to ann's connection, which
    // is why the same call succeeds below.
    QVERIFY(!ann->save(&error));
    QCOMPARE(error, QString("The week of 06-02-1996 of Ann Lee was changed by someone else; "
                            "reload it to see their changes, or save again to replace them."));
    QCOMPARE(storedSundays(ann->db), stored);
    // Saved again, hers replace theirs.
    QVERIFY2(ann->save(&error), qPrintable(error));
    QCOMPARE(storedSundays(ann->db), QString("A1 10:00:00-18:00:00"));
    // Her own save is hers: the next one goes through as well.
    ann->edit(0, 0, "11:00 - 18:00");
    QVERIFY2(ann->save(&error), qPrintable(error));
    QCOMPARE(storedSundays(ann->db), QString("A1 11:00:00-18:00:00"));
}

// The check goes by employee, not by week. Ann's copy of row 0 is out of date here, but it is not
// marked as changed, so it is neither compared nor written back over bob's shift.
void PlannersTest::rowsTheOtherDidNotTouchAreSaved() {
    QString error;
    ann->load();
    bob->load();
    bob->edit(0, 0, "07:00 - 15:00");
    QVERIFY2(bob->save(&error), qPrintable(error));
    ann->edit(1, 0, "09:00 - 17:00");
    QVERIFY2(ann->save(&error), qPrintable(error));
    QCOMPARE(storedSundays(ann->db), QString("A1 07:00:00-15:00:00, B2 09:00:00-17:00:00"));
}

// Neither planner saw a row of Ann Lee's week (it came from the template); the insert of the
// slow one waits until the other's has gone in.
void PlannersTest::weekBothAddAtOnceIsRefusedOnce() {
    QSqlDatabase holder = server.connect(databaseName, "holder");
    delayInserts(holder, "UserSchedule");
    if (QTest::currentTestFailed())
        return;
    bool firstSaved = true;
    bool secondSaved = false;
    QString firstError;
    QString secondError;
    QString between;
    {
        DelayedPlanner cy(url, holder, [&](Planner& planner) {
            planner.load();
            planner.edit(0, 0, "10:00 - 18:00");
            firstSaved = planner.save(&firstError);
            between = storedSundays(planner.db);
            secondSaved = planner.save(&secondError);
        });
        QTRY_VERIFY(cy.waiting());
        bob->load();
        bob->edit(0, 0, "07:00 - 15:00");
        QString error;
        QVERIFY2(bob->save(&error), qPrintable(error));
        cy.release();
    }
    QVERIFY(!firstSaved);
    QCOMPARE(firstError, QString("The week of 06-02-1996 of Ann Lee was changed by someone "
                                 "else; reload it to see their changes, or save again to "
                                 "replace them."));
    QCOMPARE(between, QString("A1 07:00:00-15:00:00"));
    // Seen now: saved again, hers replace his.
    QVERIFY2(secondSaved, qPrintable(secondError));
    QCOMPARE(storedSundays(ann->db), QString("A1 10:00:00-18:00:00"));
}

void PlannersTest::employeeOrTemplateBothAddAtOnceIsTaken_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("mine"); // the id or name the slow planner adds
    QTest::addColumn<QString>("theirs");
    QTest::newRow("employee") << "UserInfo"
                              << "C3"
                              << "c3";
    QTest::newRow("template") << "ScheduleTemplate"
                              << "Late"
                              << "LATE";
}

void PlannersTest::employeeOrTemplateBothAddAtOnceIsTaken() {
    QFETCH(QString, table);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QSqlDatabase holder = server.connect(databaseName, "holder");
    delayInserts(holder, table);
    if (QTest::currentTestFailed())
        return;
    const bool employee = table == "UserInfo";
    int outcome = -1;
    QString error;
    {
        DelayedPlanner cy(url, holder, [&](Planner& planner) {
            if (employee) {
                const EmployeeChangeResult result = AddEmployee(planner.db, mine, "Cy Ode");
                outcome = int(result.outcome);
                error = result.error;
            } else {
                const TemplateChangeResult result =
                    AddTemplate(planner.db, mine, [](ShiftRecord&) {});
                outcome = int(result.outcome);
                error = result.error;
            }
        });
        QTRY_VERIFY(cy.waiting());
        if (employee)
            QCOMPARE(AddEmployee(bob->db, theirs, "Cy Other").outcome, EmployeeChange::Stored);
        else
            QCOMPARE(AddTemplate(bob->db, theirs, [](ShiftRecord&) {}).outcome,
                     TemplateChange::Stored);
    }
    QSqlQuery query(holder);
    if (employee) {
        QCOMPARE(outcome, int(EmployeeChange::IdTaken));
        QVERIFY(query.exec("Select string_agg(Userid || ' ' || Name, ', ' order by rowid) from "
                           "UserInfo"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString("A1 Ann Lee, B2 Bo Chan, c3 Cy Other"));
    } else {
        QCOMPARE(outcome, int(TemplateChange::NameTaken));
        QCOMPARE(error, QString("Template name already exists!"));
        QCOMPARE(TemplateNamesByName(ann->db), QStringList({"Early", "LATE"}));
    }
}

void PlannersTest::othersSavesAreHeardOwnAreNot() {
    int annHeard = 0;
    int bobHeard = 0;
    // Declared after the counters and so destroyed before them, which matters because the
    // callbacks hold references to those counters.
    QObject context;
    FollowOtherSaves(ann->db, &context, [&] { ++annHeard; });
    FollowOtherSaves(bob->db, &context, [&] { ++bobHeard; });
    QString error;
    bob->load();
    bob->edit(0, 0, "07:00 - 15:00");
    QVERIFY2(bob->save(&error), qPrintable(error));
    // The notice arrives through the event loop some time after the save returns, so the test
    // polls for it instead of comparing at once.
    QTRY_COMPARE(annHeard, 1);
    ann->load();
    ann->edit(1, 0, "09:00 - 17:00");
    QVERIFY2(ann->save(&error), qPrintable(error));
    // Waiting until bob has heard also gives a notice wrongly sent to ann time to arrive. Without
    // that wait, the comparison after it could pass too early.
    QTRY_COMPARE(bobHeard, 1);
    QCOMPARE(annHeard, 1);
}

void PlannersTest::templateAnotherPlannerSavedIsRefusedOnce() {
    // Makes a callback that sets Monday's first shift to four hours from the given one: 7 gives
    // 07:00 to 11:00. The hour written later shows whose save is stored.
    const auto writeMonday = [](int hour) {
        return [hour](ShiftRecord& shifts) {
            shifts.in(1, 1) = QTime(hour, 0);
            shifts.out(1, 1) = QTime(hour + 4, 0);
        };
    };
    // Opening is what records the state a connection has seen. The two spellings reach the same
    // template, and the refusal repeats the spelling its caller used.
    QVERIFY(OpenTemplateNamed(ann->db, "early"));
    QVERIFY(OpenTemplateNamed(bob->db, "Early"));
    QCOMPARE(StoreTemplateShifts(bob->db, "Early", writeMonday(7)).outcome, TemplateChange::Stored);
    const TemplateChangeResult refused = StoreTemplateShifts(ann->db, "early", writeMonday(9));
    QCOMPARE(refused.outcome, TemplateChange::Failed);
    QCOMPARE(refused.error, QString("The template early was changed by someone else; open it "
                                    "again to see their changes, or save again to replace them."));
    // Still bob's 7, so the refused call did not write its 9.
    QCOMPARE(FindTemplateByName(ann->db, "Early")->shifts.in(1, 1), QTime(7, 0));
    QCOMPARE(StoreTemplateShifts(ann->db, "early", writeMonday(9)).outcome, TemplateChange::Stored);
    QCOMPARE(FindTemplateByName(ann->db, "Early")->shifts.in(1, 1), QTime(9, 0));
    // Her own saves stay hers.
    QCOMPARE(StoreTemplateShifts(ann->db, "early", writeMonday(10)).outcome,
             TemplateChange::Stored);
}

void PlannersTest::employeeAnotherPlannerChangedIsRefusedOnce_data() {
    QTest::addColumn<QString>("change"); // what this planner does to Ann Lee
    QTest::newRow("edit") << "edit";
    QTest::newRow("template") << "template";
    QTest::newRow("delete") << "delete";
}

void PlannersTest::employeeAnotherPlannerChangedIsRefusedOnce() {
    QFETCH(QString, change);
    const qint64 rowId = ListEmployeesForEditing(ann->db).first().rowId;
    // The list itself is not used; the call makes bob's connection see the employee first, so that
    // his edit is accepted at once.
    ListEmployeesForEditing(bob->db);
    QCOMPARE(EditEmployee(bob->db, rowId, "A1", "Ann Other").outcome, EmployeeChange::Stored);
    // One callable for both tries, so the second is exactly the change that was refused.
    const auto run = [&] {
        if (change == "edit")
            return EditEmployee(ann->db, rowId, "A7", "Ann Lee");
        if (change == "template")
            return SetEmployeeTemplate(ann->db, rowId, WeekSlot::Even, 0);
        return DeleteEmployee(ann->db, rowId);
    };
    const EmployeeChangeResult refused = run();
    QCOMPARE(refused.outcome, EmployeeChange::Failed);
    // The name is the one ann's connection had listed, not the new "Ann Other". The template and
    // delete changes pass no name at all, so the text cannot have come from their arguments.
    QCOMPARE(refused.error, QString("The employee Ann Lee was changed by someone else; choose "
                                    "the employee again to see their changes, or make the "
                                    "change again to replace them."));
    QCOMPARE(QueryEmployees(ann->db, AllEmployeesQuery).first().name, QString("Ann Other"));
    QCOMPARE(run().outcome, EmployeeChange::Stored);
    // Rows the other planner did not touch are changed at once.
    const qint64 bo = QueryEmployees(ann->db, AllEmployeesQuery).last().rowId;
    // The last row is B2 in all three cases: the other employee sorts before it, or is gone after
    // the delete.
    QCOMPARE(SetEmployeeTemplate(ann->db, bo, WeekSlot::Odd, 0).outcome, EmployeeChange::Stored);
}

void PlannersTest::templateRenameOrDeleteAfterAnotherPlannersChangeIsRefusedOnce_data() {
    QTest::addColumn<QString>("theirs"); // what the other planner did to Early
    QTest::addColumn<QString>("mine");   // what this planner does then
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("second"); // TemplateChange of the second try
    const QStringList none;
    for (const char* theirs : {"shifts", "rename"}) {
        // After bob's rename the template is called Morning, yet a repeated rename of "Early" must
        // still reach it and leave only Dawn. The name a planner opened leads to the row she saw,
        // not to whatever bears that name now.
        QTest::addRow("%s, rename", theirs)
            << QString(theirs) << "rename" << QStringList{"Dawn"} << int(TemplateChange::Stored);
        QTest::addRow("%s, delete", theirs)
            << QString(theirs) << "delete" << none << int(TemplateChange::Stored);
    }
    // Nothing is left to rename or delete: the second try finds it gone.
    QTest::newRow("delete, rename") << "delete"
                                    << "rename" << none << int(TemplateChange::Missing);
    // The first try is refused like the others, so the planner learns of the deletion before the
    // second reports Missing.
    QTest::newRow("delete, delete") << "delete"
                                    << "delete" << none << int(TemplateChange::Missing);
}

void PlannersTest::templateRenameOrDeleteAfterAnotherPlannersChangeIsRefusedOnce() {
    QFETCH(QString, theirs);
    QFETCH(QString, mine);
    QFETCH(QStringList, after);
    QFETCH(int, second);
    QVERIFY(OpenTemplateNamed(ann->db, "Early"));
    QVERIFY(OpenTemplateNamed(bob->db, "Early"));
    TemplateChangeResult done;
    if (theirs == "shifts")
        done = StoreTemplateShifts(bob->db, "Early",
                                   [](ShiftRecord& shifts) { shifts.in(1, 1) = QTime(7, 0); });
    else if (theirs == "rename")
        done = RenameTemplateNamed(bob->db, "Early", "Morning");
    else
        done = DeleteTemplateNamed(bob->db, "Early");
    QCOMPARE(done.outcome, TemplateChange::Stored);
    // The names after bob's change: Early, Morning or none, depending on the row. The refused call
    // must not alter them.
    const QStringList stored = TemplateNamesByName(ann->db);

    const auto run = [&] {
        return mine == "rename" ? RenameTemplateNamed(ann->db, "Early", "Dawn")
                                : DeleteTemplateNamed(ann->db, "Early");
    };
    const TemplateChangeResult refused = run();
    QCOMPARE(refused.outcome, TemplateChange::Failed);
    // arg() fills both places marked %1, giving for example "or delete it again to delete it all
    // the same."
    QCOMPARE(refused.error,
             QString("The template Early was changed by someone else; open it "
                     "again to see their changes, or %1 it again to %1 it all the same.")
                 .arg(mine));
    QCOMPARE(TemplateNamesByName(ann->db), stored);
    // Compared as int because the data column holds the enum value as one.
    QCOMPARE(int(run().outcome), second);
    QCOMPARE(TemplateNamesByName(ann->db), after);
    // Deleting released the employees' weeks.
    if (mine == "delete")
        QCOMPARE(QueryEmployees(ann->db, AllEmployeesQuery).first().week1, qint64(0));
}

// Each step changes what is stored and the next one follows without reopening. This passes only if
// a connection's own changes, renames included, update what it counts as seen.
void PlannersTest::ownTemplateRenameAndDeleteGoThrough() {
    QVERIFY(OpenTemplateNamed(ann->db, "Early"));
    QCOMPARE(RenameTemplateNamed(ann->db, "Early", "Dawn").outcome, TemplateChange::Stored);
    QCOMPARE(StoreTemplateShifts(ann->db, "Dawn",
                                 [](ShiftRecord& shifts) { shifts.in(1, 1) = QTime(7, 0); })
                 .outcome,
             TemplateChange::Stored);
    QCOMPARE(RenameTemplateNamed(ann->db, "Dawn", "Dusk").outcome, TemplateChange::Stored);
    QCOMPARE(DeleteTemplateNamed(ann->db, "Dusk").outcome, TemplateChange::Stored);
    QCOMPARE(TemplateNamesByName(ann->db), QStringList());
    // A template another planner added under a name this one used is theirs to change.
    QCOMPARE(AddTemplate(bob->db, "Dawn", [](ShiftRecord&) {}).outcome, TemplateChange::Stored);
    // Ann did not open this new Dawn, and what she remembered of her own former Dawn must not be
    // held against it, so her delete passes at the first try.
    QCOMPARE(DeleteTemplateNamed(ann->db, "Dawn").outcome, TemplateChange::Stored);
}

// The Day tab's day and the Week tab's week of the same dates, on one connection.
void PlannersTest::dayAndWeekAreCheckedAgainstWhatEachLoaded() {
    ShiftMap dayMap(int(ann->employees.size()) + 1);
    QVector<bool> dayChanged;
    LoadDaySchedule(ann->db, ann->employees, Week, dayMap, ann->employees.size(), dayChanged);
    QString error;
    bob->load();
    bob->edit(0, 0, "07:00 - 15:00");
    QVERIFY2(bob->save(&error), qPrintable(error));
    // The week loaded after their save shows it; the day loaded before does not.
    ann->load();
    QCOMPARE(ann->weekTable[0].text(0), QString("07:00 - 15:00"));
    paintDay(dayMap, dayChanged, 0, 10, 18);
    QVERIFY(!SaveDaySchedule(ann->db, ann->employees, Week, dayMap, dayChanged, &error));
    QCOMPARE(error, QString("The week of 06-02-1996 of Ann Lee was changed by someone else; "
                            "reload it to see their changes, or save again to replace them."));
    QCOMPARE(storedSundays(ann->db), QString("A1 07:00:00-15:00:00"));
    QVERIFY2(SaveDaySchedule(ann->db, ann->employees, Week, dayMap, dayChanged, &error),
             qPrintable(error));
    QCOMPARE(storedSundays(ann->db), QString("A1 10:00:00-18:00:00"));
    // The week she loaded had seen what her day's save replaced: that save was her own.
    ann->edit(0, 0, "09:00 - 17:00");
    QVERIFY2(ann->save(&error), qPrintable(error));
    QCOMPARE(storedSundays(ann->db), QString("A1 09:00:00-17:00:00"));
}

void PlannersTest::ownWeekSaveCountsAsSeenByTheDay() {
    ShiftMap dayMap(int(ann->employees.size()) + 1);
    QVector<bool> dayChanged;
    // The reverse order: the day is loaded first and is then made stale by this planner's own week
    // save, which must not be reported as someone else's.
    LoadDaySchedule(ann->db, ann->employees, Week, dayMap, ann->employees.size(), dayChanged);
    ann->load();
    ann->edit(0, 0, "07:00 - 15:00");
    QString error;
    QVERIFY2(ann->save(&error), qPrintable(error));
    paintDay(dayMap, dayChanged, 0, 7, 16);
    // Row 1 has no stored week yet, so one save covers both a row written since the day was loaded
    // and one that was not.
    paintDay(dayMap, dayChanged, 1, 10, 18);
    QVERIFY2(SaveDaySchedule(ann->db, ann->employees, Week, dayMap, dayChanged, &error),
             qPrintable(error));
    QCOMPARE(storedSundays(ann->db), QString("A1 07:00:00-16:00:00, B2 10:00:00-18:00:00"));
}

QTEST_GUILESS_MAIN(PlannersTest)
#include "tst_planners.moc"
