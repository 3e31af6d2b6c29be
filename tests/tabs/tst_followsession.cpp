#include "data/records.h"
#include "session/plansession.h"
#include "tabs/tab.h"
#include "testsupport.h"

#include <QDate>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString SessionConnection = QStringLiteral("followed");

// A tab that writes what it is told into a shared log, as "index:call".
class LoggingTab : public QObject, public Tab {
public:
    LoggingTab(int index, QStringList& log) : index(index), log(log) {}
    void Enter() override {}
    void EmployeesChanged() override { log << QString("%1:EmployeesChanged").arg(index); }
    void EmployeeRowMoved() override { log << QString("%1:EmployeeRowMoved").arg(index); }
    void OthersSaved() override { log << QString("%1:OthersSaved").arg(index); }
    void ScheduleSaved(int savedBy, SaveNotice notice) override {
        log << QString("%1:ScheduleSaved(%2,%3)")
                   .arg(index)
                   .arg(savedBy)
                   .arg(notice == SaveNotice::JustSaved ? "just" : "still");
    }
    QList<QWidget*> FocusOrder(const QList<QWidget*>&, QWidget*) const override { return {}; }

private:
    const int index;
    QStringList& log;
};

} // namespace

// What the plan session tells reaches every tab that follows it, in the order of the tabs'
// indexes, and a tab's own save is not told back to it.
class FollowSessionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabsAreToldInTheirOrder();
    void othersSaveIsFollowedTabByTab();

private:
    QTemporaryDir dir;
    QString path;
    int files = 0;
    QStringList log;
    std::unique_ptr<PlanSession> session;
    std::vector<std::unique_ptr<LoggingTab>> tabs;
};

void FollowSessionTest::init() {
    QVERIFY(dir.isValid());
    path = CreateFixtureDatabase(dir, QString("follow%1.mdb").arg(++files));
    ArrangeFixture(path, [](QSqlDatabase& db) {
        AddFixtureEmployee(db, "a1", "Adam");
        AddFixtureEmployee(db, "b2", "Bea");
    });
    session = std::make_unique<PlanSession>();
    QString error;
    QVERIFY2(session->Open(path, &error, SessionConnection), qPrintable(error));
    QVERIFY(session->AllocateEmployeeArrays());
    QVERIFY(session->ListEmployees(TemplateFilterChoice::All()));
    log.clear();
    for (int index = 0; index < TabCount; ++index) {
        tabs.push_back(std::make_unique<LoggingTab>(index, log));
        FollowSession(*session, *tabs.back(), tabs.back().get(), index);
    }
}

void FollowSessionTest::cleanup() {
    tabs.clear();
    session.reset();
}

void FollowSessionTest::tabsAreToldInTheirOrder() {
    QVERIFY(session->EmployeesChanged());
    QCOMPARE(log, (QStringList{"0:EmployeesChanged", "1:EmployeesChanged", "2:EmployeesChanged",
                               "3:EmployeesChanged", "4:EmployeesChanged"}));

    log.clear();
    session->day().DayDate = QDate(1996, 6, 4);
    QVERIFY(session->LoadDay());
    session->RowChanged[0] = true;
    QString error;
    QVERIFY2(session->SaveDay(&error), qPrintable(error));
    QCOMPARE(log, (QStringList{"0:ScheduleSaved(1,just)", "2:ScheduleSaved(1,just)",
                               "3:ScheduleSaved(1,just)", "4:ScheduleSaved(1,just)"}));
}

void FollowSessionTest::othersSaveIsFollowedTabByTab() {
    // Unchanged employees: each tab only reads what it shows again.
    QVERIFY(session->FollowOthersSaves());
    QCOMPARE(log, (QStringList{"0:OthersSaved", "1:OthersSaved", "2:OthersSaved", "3:OthersSaved",
                               "4:OthersSaved"}));

    // Another planner added an employee: each tab follows the employees, then reads again,
    // before the next tab is told.
    ArrangeFixture(path, [](QSqlDatabase& db) { AddFixtureEmployee(db, "c3", "Cleo"); });
    log.clear();
    QVERIFY(session->FollowOthersSaves());
    QCOMPARE(session->Employees.size(), 3);
    QStringList expected;
    for (int index = 0; index < TabCount; ++index)
        expected << QString("%1:EmployeesChanged").arg(index)
                 << QString("%1:OthersSaved").arg(index);
    QCOMPARE(log, expected);
}

QTEST_MAIN(FollowSessionTest)
#include "tst_followsession.moc"
