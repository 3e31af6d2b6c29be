#include "core/editstate.h"
#include "core/shiftmap.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "data/schema.h"
#include "session/plansession.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString SessionConnection = QStringLiteral("session");

QStringList Userids(const QVector<EmployeeRecord>& employees) {
    QStringList ids;
    for (const EmployeeRecord& employee : employees)
        ids << employee.userid;
    return ids;
}

} // namespace

// The plan session on a fixture file: who it lists for a filter choice, what it tells by its
// signals and the views' loads and saves, without a window.
class PlanSessionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choiceListsItsEmployees_data();
    void choiceListsItsEmployees();
    void choosingTellsOnlyAChangedList();
    void renamedEmployeeMovesOneRow();
    void savedDayIsToldToTheOtherViews();

private:
    QTemporaryDir dir;
    QString path;
    int files = 0;
    qint64 early = 0;
    std::unique_ptr<PlanSession> session;
};

void PlanSessionTest::init() {
    QVERIFY(dir.isValid());
    path = CreateFixtureDatabase(dir, QString("plan%1.mdb").arg(++files));
    ArrangeFixture(path, [this](QSqlDatabase& db) {
        early = InsertTemplate(db, "Early", {});
        InsertTemplate(db, "Late", {});
        InsertTemplate(db, "Kim's", {});
        InsertTemplate(db, "All", {});
        AddFixtureEmployee(db, "c3", "Cleo", early);
        AddFixtureEmployee(db, "a1", "Adam");
        AddFixtureEmployee(db, "b2", "Bea", 0, early);
    });
    session = std::make_unique<PlanSession>();
    QString error;
    QVERIFY2(session->Open(path, &error, SessionConnection), qPrintable(error));
    QVERIFY(session->AllocateEmployeeArrays());
    QVERIFY(session->ListEmployees(TemplateFilterChoice::All()));
}

void PlanSessionTest::cleanup() {
    session.reset();
    QVERIFY(!QSqlDatabase::contains(SessionConnection));
}

void PlanSessionTest::choiceListsItsEmployees_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("All item") << 0 << "All" << true << QStringList{"a1", "b2", "c3"};
    QTest::newRow("template") << 1 << "Early" << false << QStringList{"b2", "c3"};
    QTest::newRow("name in another case") << 1 << "EARLY" << false << QStringList{"b2", "c3"};
    QTest::newRow("template nobody uses") << 2 << "Late" << false << QStringList{};
    QTest::newRow("quote in the name") << 3 << "Kim's" << false << QStringList{};
    // A template called "All" is still one template.
    QTest::newRow("template named All") << 4 << "All" << false << QStringList{};
    QTest::newRow("template gone") << 5 << "Night" << true << QStringList{"a1", "b2", "c3"};
}

void PlanSessionTest::choiceListsItsEmployees() {
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(bool, all);
    QFETCH(QStringList, listed);
    const std::optional<TemplateFilterChoice> choice = session->ChoiceOf(index, name);
    QVERIFY(choice);
    QCOMPARE(choice->isAll(), all);
    if (!all) {
        const std::optional<TemplateRecord> chosen = FindTemplateByName(session->ScheduleDb, name);
        QVERIFY(chosen);
        QCOMPARE(choice->templateId(), std::optional<qint64>(chosen->id));
    }
    QVERIFY(session->ListEmployees(*choice));
    QCOMPARE(session->filter(), *choice);
    QCOMPARE(Userids(session->Employees), listed);
}

void PlanSessionTest::choosingTellsOnlyAChangedList() {
    QSignalSpy changed(session.get(), &PlanSession::employeesChanged);
    // All, while the current kept list is listed: nobody's place changes.
    QVERIFY(session->ListsCurrentKeptEmployees());
    QVERIFY(session->ChooseFilter(TemplateFilterChoice::All()));
    QCOMPARE(changed.count(), 0);
    QVERIFY(session->ChooseFilter(TemplateFilterChoice::Template(early)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Userids(session->Employees), (QStringList{"b2", "c3"}));
    QVERIFY(!session->ListsCurrentKeptEmployees());
    QVERIFY(session->ChooseFilter(TemplateFilterChoice::All()));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(Userids(session->Employees), (QStringList{"a1", "b2", "c3"}));
}

void PlanSessionTest::renamedEmployeeMovesOneRow() {
    // Adam goes from the first row to the last; Bea's row of the loaded day follows her up,
    // and Adam's is read again.
    DayModel& day = session->day();
    day.DayDate = QDate(1996, 6, 4);
    QVERIFY(session->LoadDay());
    MarkShift(day.DayMap, 0, 14, 0, 15, 0);
    MarkShift(day.DayMap, 1, 9, 0, 10, 0);
    QSignalSpy moved(session.get(), &PlanSession::employeeRowMoved);
    QSignalSpy changed(session.get(), &PlanSession::employeesChanged);

    EmployeeRecord adam = session->Employees.first();
    const bool wasCurrent = session->KeptEmployees().IsCurrent(session->ScheduleDb);
    QVERIFY(wasCurrent);
    adam.name = "Zeno";
    QCOMPARE(EditEmployee(session->ScheduleDb, adam.rowId, adam.userid, adam.name).outcome,
             EmployeeChange::Stored);
    const EmployeeMove move = session->EmployeeStored({adam, false}, wasCurrent);

    QCOMPARE(move.from, 0);
    QCOMPARE(move.to, 2);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(Userids(session->Employees), (QStringList{"b2", "c3", "a1"}));
    QCOMPARE(WorkedRuns(day.DayMap, 0), QString("09:00-10:00"));
    QCOMPARE(WorkedRuns(day.DayMap, 2), QString());
}

void PlanSessionTest::savedDayIsToldToTheOtherViews() {
    DayModel& day = session->day();
    day.DayDate = QDate(1996, 6, 4);
    QCOMPARE(session->LoadDay(), std::optional<int>(3));
    MarkShift(day.DayMap, 1, 8, 0, 12, 30);
    session->RowChanged[1] = true;
    QSignalSpy saved(session.get(), &PlanSession::rowsSaved);
    QString error;
    QVERIFY2(session->SaveDay(&error), qPrintable(error));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).toInt(), int(DayTabIndex));

    // What was saved is what the day then loads.
    ClearShiftMap(day.DayMap, HoursPerDay, day.DayMap.rowCount());
    QCOMPARE(session->LoadDay(), std::optional<int>(3));
    QCOMPARE(WorkedRuns(day.DayMap, 1), QString("08:00-12:30"));
    QCOMPARE(WorkedRuns(day.DayMap, 0), QString());
}

QTEST_GUILESS_MAIN(PlanSessionTest)
#include "tst_plansession.moc"
