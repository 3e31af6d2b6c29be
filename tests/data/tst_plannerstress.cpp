#include "core/weektable.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "testserver.h"
#include "testsupport.h"
#include "weekrowtext.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

namespace {

// The weeks the planners share, and the employees, few of each so that they meet often.
const QDate Weeks[] = {QDate(1996, 6, 2), QDate(1996, 6, 9)};
constexpr int Employees = 4;
constexpr int Planners = 4;
// Rounds of each planner in CI; KESTRANE_STRESS_ROUNDS sets another number.
constexpr int DefaultRounds = 100;

// What the template gives every week: a row that shows it has no override row.
const QString TemplateCell = QStringLiteral("06:00 - 14:00");

// Every override row a save writes is told apart by its first shift: planner and save number
// as the start's minutes of the day, so no two saves write the same row.
QString markCell(int planner, int save) {
    const QTime start = QTime(0, 0).addSecs(60 * ((planner * 4000 + save) % (23 * 60)));
    return start.toString("HH:mm") + " - 23:59";
}

// The history of every override row: who wrote it in which save, and what it held before and
// after (the first shift as the Week tab shows it; NULL for no row).
const char* const HistoryStatements[] = {
    "Create table RowHistory (Planner text, Save text, Userid text, StartDate text, Before "
    "text, After text)",
    "Create function kestrane_history() returns trigger language plpgsql as $$ begin insert "
    "into RowHistory values (current_setting('kestrane.planner', true), "
    "current_setting('kestrane.save', true), coalesce(new.Userid, old.Userid), "
    "coalesce(new.StartDate, old.StartDate), case when tg_op = 'INSERT' then null else "
    "to_char(old.SunIn1::time, 'HH24:MI') || ' - ' || to_char(old.SunOut1::time, 'HH24:MI') "
    "end, case when tg_op = 'DELETE' then null else to_char(new.SunIn1::time, 'HH24:MI') || ' "
    "- ' || to_char(new.SunOut1::time, 'HH24:MI') end); return null; end $$",
    "Create trigger history after insert or update or delete on UserSchedule for each row "
    "execute function kestrane_history()",
};

int roundsPerPlanner() {
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("KESTRANE_STRESS_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : DefaultRounds;
}

void setOnConnection(QSqlDatabase& db, const QString& name, const QString& value) {
    QSqlQuery query(db);
    if (!query.exec("Set " + name + " = '" + value + "'"))
        qFatal("%s", qPrintable(query.lastError().text()));
}

// One planner process: loads a week, edits a few rows, saves; a refused save loads the week
// again. Prints a line for each save that went through, and each row it wrote:
//   saved <save> <userid> <week> <what the planner's table showed before> <what it wrote>
// and at the end "refused <count>".
int runPlanner(const QString& url, int planner, int rounds) {
    QString error;
    const QString connection = QStringLiteral("planner");
    if (!OpenScheduleDb(url, &error, connection)) {
        QTextStream(stderr) << error << '\n';
        return 2;
    }
    int refused = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(connection);
        setOnConnection(db, "kestrane.planner", QString::number(planner));
        const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
        QRandomGenerator random(quint32(planner) * 7919u + 1u);
        QTextStream out(stdout);
        int shown = -1; // the week loaded; -1 for none
        WeekTableRows table;
        QVector<bool> changed;
        for (int save = 1; save <= rounds; ++save) {
            if (shown < 0 || random.bounded(4) == 0) {
                shown = random.bounded(2);
                LoadWeekSchedule(db, employees, Weeks[shown], table, employees.size(), changed);
            }
            QStringList written;
            const int edits = 1 + random.bounded(2);
            for (int i = 0; i < edits; ++i) {
                const int row = random.bounded(int(employees.size()));
                if (changed[row])
                    continue;
                const QString before = table[row].text(0);
                // Now and then the row goes back to the template, which removes it.
                const QString after = before != TemplateCell && random.bounded(5) == 0
                                          ? TemplateCell
                                          : markCell(planner, save);
                SetCellText(table[row], 0, after);
                changed[row] = true;
                written << QStringList{employees[row].userid, DateToStored(Weeks[shown]), before,
                                       after}
                               .join('|');
            }
            setOnConnection(db, "kestrane.save", QString::number(save));
            if (SaveWeekSchedule(db, employees, Weeks[shown], table, changed, &error)) {
                changed.fill(false);
                for (const QString& row : written)
                    out << "saved|" << save << '|' << row << '\n';
            } else {
                if (!error.contains("was changed by someone else") &&
                    !error.contains("at the same moment")) {
                    QTextStream(stderr) << error << '\n';
                    return 3;
                }
                ++refused;
                LoadWeekSchedule(db, employees, Weeks[shown], table, employees.size(), changed);
            }
        }
        out << "refused|" << refused << '\n';
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return 0;
}

QString noRowAsTemplate(const QVariant& value) {
    return value.isNull() ? TemplateCell : value.toString();
}

} // namespace

// Several planner processes save the same weeks as fast as they can through the program's own
// stores; a row history on the server shows what every save replaced.
class PlannerStressTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void noSaveReplacesARowItsPlannerHadNotLoaded();

private:
    TestServer server;
};

void PlannerStressTest::initTestCase() {
    START_TEST_SERVER(server);
}

void PlannerStressTest::noSaveReplacesARowItsPlannerHadNotLoaded() {
    QVERIFY2(server.createDatabase("stress"), qPrintable(server.error()));
    const QString url = server.url("stress");
    QString error;
    QVERIFY2(CreateDatabaseFile(url, &error, "create"), qPrintable(error));
    QSqlDatabase db = server.connect("stress", "arrange");
    ShiftRecord early;
    early.in(0, 1) = QTime(6, 0);
    early.out(0, 1) = QTime(14, 0);
    const qint64 id = InsertTemplate(db, "Early", early);
    for (int i = 0; i < Employees; ++i)
        AddFixtureEmployee(db, QString("E%1").arg(i), QString("Employee %1").arg(i), id, id);
    for (const char* statement : HistoryStatements) {
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }

    const int rounds = roundsPerPlanner();
    std::vector<std::unique_ptr<QProcess>> planners;
    for (int planner = 0; planner < Planners; ++planner) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       {"--planner", url, QString::number(planner), QString::number(rounds)});
        QVERIFY2(process->waitForStarted(), qPrintable(process->errorString()));
        planners.push_back(std::move(process));
    }
    // What each planner's table showed before each row it saved, by planner, save and row.
    QHash<QString, QString> shownBefore;
    int saves = 0;
    int refused = 0;
    for (int planner = 0; planner < Planners; ++planner) {
        QProcess& process = *planners[planner];
        QVERIFY(process.waitForFinished(-1));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAllStandardError().constData());
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QSet<QString> savesOfPlanner;
        for (const QString& line : lines) {
            const QStringList fields = line.split('|');
            if (fields[0] == "refused") {
                refused += fields[1].toInt();
                continue;
            }
            // saved|save|userid|week|before|after
            QCOMPARE(fields.size(), 6);
            savesOfPlanner << fields[1];
            shownBefore.insert(
                QStringList{QString::number(planner), fields[1], fields[2], fields[3], fields[5]}
                    .join('|'),
                fields[4]);
        }
        saves += int(savesOfPlanner.size());
    }
    qInfo("%d saves went through, %d were refused", saves, refused);
    QVERIFY(saves > 0);

    // Every row a save wrote was written over what its planner had loaded (or saved itself),
    // and every save the planners took for done is in the history.
    QSqlQuery history(db);
    QVERIFY(history.exec("Select Planner, Save, Userid, StartDate, Before, After from "
                         "RowHistory"));
    QSet<QString> inHistory;
    while (history.next()) {
        const QString key = QStringList{history.value(0).toString(), history.value(1).toString(),
                                        history.value(2).toString(), history.value(3).toString(),
                                        noRowAsTemplate(history.value(5))}
                                .join('|');
        QVERIFY2(shownBefore.contains(key), qPrintable("a write no planner saved: " + key));
        QVERIFY2(noRowAsTemplate(history.value(4)) == shownBefore.value(key),
                 qPrintable(key + " replaced " + noRowAsTemplate(history.value(4)) +
                            ", its planner had loaded " + shownBefore.value(key)));
        inHistory << key;
    }
    for (auto saved = shownBefore.cbegin(); saved != shownBefore.cend(); ++saved)
        QVERIFY2(inHistory.contains(saved.key()),
                 qPrintable("saved, but not in the history: " + saved.key() + ", loaded as " +
                            saved.value()));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("arrange");
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments[1] == "--planner")
        return runPlanner(arguments[2], arguments[3].toInt(), arguments[4].toInt());
    PlannerStressTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plannerstress.moc"
