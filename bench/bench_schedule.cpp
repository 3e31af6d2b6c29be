#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/plannedhours.h"
#include "core/weektable.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "data/sqlitestatement.h"
#include "export/exportfile.h"
#include "export/resolvedshifts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int Templates = 12;
constexpr int Weeks = 52;
constexpr int ChangedRows = 100;

// A year of weeks around today, so that the Day tab's first entry loads a week with rows.
QDate firstSunday() {
    return WeekStartDate(QDate::currentDate()).addDays(-7 * (Weeks / 2));
}

// Today, a day of the generated weeks.
QDate benchDay() {
    return QDate::currentDate();
}

ShiftRecord templateShifts(int index) {
    ShiftRecord shifts;
    for (int day = 1; day < 6; ++day) {
        shifts.in(day, 1) = QTime(6 + index % 6, 0);
        shifts.out(day, 1) = QTime(10 + index % 6, 30);
        shifts.in(day, 2) = QTime(12 + index % 6, 15);
        shifts.out(day, 2) = QTime(17 + index % 6, 0);
    }
    return shifts;
}

ShiftRecord overrideShifts(int employee, int week) {
    ShiftRecord shifts;
    for (int day = 0; day < 7; ++day) {
        shifts.in(day, 1) = QTime((employee + week + day) % 12, 15 * (day % 4));
        shifts.out(day, 1) = QTime(13 + day, 0);
        if (day == 5) {
            shifts.in(day, 2) = QTime(20, 0);
            shifts.out(day, 2) = QTime(0, 0);
        }
    }
    return shifts;
}

QString userid(int employee) {
    return QString("E%1").arg(employee, 5, 10, QChar('0'));
}

// Names with accents and mixed case, in an order other than the ids, with some alike: the
// collation decides the order, and ties go to the row id.
QString employeeName(int employee) {
    static const QStringList first{"Émile", "anna", "Ängel", "zoë", "Øystein", "björn", "Çelik",
                                   "ines",  "Ida",  "ÁRON",  "Ève", "lukas",   "Noé",   "otto"};
    static const QStringList last{"Åberg",  "de la Cruz", "Dvořák", "MÜLLER", "o'Brien", "Ñúñez",
                                  "Schütz", "van Dijk",   "Łukasz", "Zoller", "Éclair",  "adams"};
    const int scrambled = int((qint64(employee) * 7919) % 100003);
    return QString("%1 %2 %3")
        .arg(last[scrambled % last.size()], first[(scrambled / 12) % first.size()])
        .arg(scrambled % 997);
}

void insertEmployees(QSqlDatabase& db, int employees, const QVector<qint64>& templateIds) {
    QSqlQuery insert(db);
    insert.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                   "values (?, ?, ?, ?)");
    for (int i = 0; i < employees; ++i) {
        insert.addBindValue(userid(i));
        insert.addBindValue(employeeName(i));
        insert.addBindValue(templateIds[i % Templates]);
        insert.addBindValue(templateIds[(i + 1) % Templates]);
        ExecOrThrow(insert);
    }
}

// The rows go in shuffled, as edits over a year would write them, not week by week.
void insertOverrides(QSqlDatabase& db, int employees) {
    std::vector<std::pair<int, int>> rows;
    for (int week = 0; week < Weeks; ++week)
        for (int i = 0; i < employees; i += 3)
            rows.emplace_back(i, week);
    std::shuffle(rows.begin(), rows.end(), std::mt19937(20250607));
    QSqlQuery insert(db);
    insert.prepare("Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
                   ") values (?, ?" + QString(", ?").repeated(28) + ")");
    for (const auto& [employee, week] : rows) {
        insert.addBindValue(userid(employee));
        insert.addBindValue(DateToStored(firstSunday().addDays(7 * week)));
        for (const auto& field : overrideShifts(employee, week).fields)
            insert.addBindValue(TimeToStored(field));
        ExecOrThrow(insert);
    }
}

// A database of the given number of employees, 12 templates and a year of override rows for a
// third of them, made once per size for all benchmarks, with the employees listed in order.
struct BenchDatabase {
    QTemporaryDir dir;
    QString path;
    QSqlDatabase db;
    QVector<EmployeeRecord> employees;

    explicit BenchDatabase(int size) : path(QDir(dir.path()).filePath(DatabaseFileName)) {
        const QString connection = QString("bench-%1").arg(size);
        QString error;
        if (!CreateDatabaseFile(path, &error, connection + "-create") ||
            !OpenScheduleDb(path, &error, connection))
            qFatal("%s", qPrintable(error));
        db = QSqlDatabase::database(connection);
        const bool ok = RunInTransaction(
            db,
            [this, size] {
                QVector<qint64> ids;
                for (int i = 0; i < Templates; ++i)
                    ids << InsertTemplate(db, QString("Template %1").arg(i), templateShifts(i));
                insertEmployees(db, size, ids);
                insertOverrides(db, size);
            },
            &error);
        if (!ok)
            qFatal("%s", qPrintable(error));
        employees = QueryEmployees(db, AllEmployeesQuery);
    }
};

BenchDatabase& benchDatabase(int size) {
    static std::map<int, std::unique_ptr<BenchDatabase>> databases;
    auto& database = databases[size];
    if (!database)
        database = std::make_unique<BenchDatabase>(size);
    return *database;
}

// The floor: one indexed join of the employees with the week's override rows through the
// sqlite3 C API, every column a load needs read out.
void BM_Floor(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    sqlite3* connection = SqliteHandle(bench.db);
    const QByteArray sql =
        "Select u.rowid, u.Userid, u.Name, u.SchTempIdWeek1, u.SchTempIdWeek2, " +
        ShiftFieldNames().join(", s.").prepend("s.").toUtf8() +
        " from UserInfo u left join UserSchedule s"
        " on s.Userid = u.Userid and s.StartDate = ?";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(connection));
    const QByteArray start = DateToStored(WeekStartDate(benchDay())).toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(statement, 1, start.constData(), -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text16(statement, 1));
            benchmark::DoNotOptimize(sqlite3_column_text16(statement, 2));
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 3));
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 4));
            for (int column = 5; column < 5 + 28; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            ++rows;
        }
        sqlite3_reset(statement);
        if (rows != state.range(0))
            state.SkipWithError("wrong row count");
    }
    sqlite3_finalize(statement);
}

void BM_LoadDay(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    ShiftMap dayMap(size + 1);
    QVector<bool> rowChanged(size + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadDaySchedule(bench.db, bench.employees, benchDay(), dayMap, size, rowChanged));
}

void BM_LoadWeek(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    QVector<QStringList> weekTable;
    QVector<bool> rowChanged(size + 1);
    const QDate sunday = WeekStartDate(benchDay());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadWeekSchedule(bench.db, bench.employees, sunday, weekTable, size, rowChanged));
}

// 100 changed rows spread over the list, a third of them with an override row already; each
// save alternates between two edits so every one writes.
void BM_SaveDay100(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    ShiftMap dayMap(size + 1);
    QVector<bool> rowChanged(size + 1);
    LoadDaySchedule(bench.db, bench.employees, benchDay(), dayMap, size, rowChanged);
    for (int row = 0; row < size; row += size / ChangedRows)
        rowChanged[row] = true;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 0; row < size; ++row) {
            if (!rowChanged[row])
                continue;
            for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
                dayMap.cell(hour, row) = 0;
            MarkShift(dayMap, row, 5 + pass % 2, 0, 9, 45);
        }
        ++pass;
        state.ResumeTiming();
        QString error;
        if (!SaveDaySchedule(bench.db, bench.employees, benchDay(), dayMap, rowChanged, &error))
            state.SkipWithError(qPrintable(error));
    }
}

// One changed row of the week, alternating between two edits.
void BM_SaveWeek1(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    QVector<QStringList> weekTable;
    QVector<bool> rowChanged(size + 1);
    const QDate sunday = WeekStartDate(benchDay());
    LoadWeekSchedule(bench.db, bench.employees, sunday, weekTable, size, rowChanged);
    const int row = size / 2;
    rowChanged[row] = true;
    int pass = 0;
    for (auto _ : state) {
        weekTable[row][2] = WeekCellText(QTime(5 + pass++ % 2, 0), QTime(9, 45));
        QString error;
        if (!SaveWeekSchedule(bench.db, bench.employees, sunday, weekTable, rowChanged, &error))
            state.SkipWithError(qPrintable(error));
    }
}

// The week's planned hours of every listed employee from the week table rows the Week tab
// holds, loaded once.
void BM_WeekHours(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    QVector<QStringList> weekTable;
    QVector<bool> rowChanged(size + 1);
    LoadWeekSchedule(bench.db, bench.employees, WeekStartDate(benchDay()), weekTable, size,
                     rowChanged);
    for (auto _ : state) {
        qint64 minutes = 0;
        for (int row = 0; row < size; ++row)
            minutes += PlannedWeekMinutes(weekTable[row]);
        benchmark::DoNotOptimize(minutes);
    }
}

// The same from the records that govern the week, the week's sources read once: each employee
// resolved to its override row or template, then counted.
void BM_WeekHoursOfRecords(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    const WeekSources sources = LoadWeekSources(bench.db, WeekStartDate(benchDay()));
    for (auto _ : state) {
        qint64 minutes = 0;
        for (const EmployeeRecord& employee : bench.employees)
            if (const ShiftRecord* record = GoverningRecord(sources, employee))
                minutes += PlannedWeekMinutes(*record);
        benchmark::DoNotOptimize(minutes);
    }
}

// The main window on a bench database, shown offscreen, its start-up done.
std::unique_ptr<frmSchedule> openWindow(const BenchDatabase& bench) {
    auto window = std::make_unique<frmSchedule>(bench.path);
    if (!window->ok())
        qFatal("%s", qPrintable(window->error()));
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// Shows the Day tab and waits for the day its first entry commits to be loaded.
bool enterDayTab(frmSchedule& window) {
    window.tabSchedule->setCurrentIndex(DayTabIndex);
    for (int round = 0; round < 1000 && window.state.DayLoaded == 0; ++round)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return window.state.DayLoaded != 0;
}

// One step of the names scroll bar on the entered Day tab, painted.
void BM_ScrollNames(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    const std::unique_ptr<frmSchedule> window = openWindow(bench);
    if (!enterDayTab(*window)) {
        state.SkipWithError("the day did not load");
        return;
    }
    auto* names = window->findChild<QScrollBar*>("vscNames");
    int step = 0;
    for (auto _ : state) {
        // Down and back, so every step moves.
        names->setValue(names->value() + (step++ % 2 == 0 ? 1 : -1));
        QCoreApplication::processEvents();
    }
}

// The first entry of the Day tab on a window just started: names listed, the filter filled,
// today's day loaded and painted.
void BM_EnterDayTab(benchmark::State& state) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmSchedule> window = openWindow(bench);
        state.ResumeTiming();
        if (!enterDayTab(*window))
            state.SkipWithError("the day did not load");
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// One export as kestrane-db runs it: the shifts resolved, written as text and saved to a file.
void exportToFile(benchmark::State& state, const QDate& from, const QDate& to,
                  ExportFormat format) {
    BenchDatabase& bench = benchDatabase(int(state.range(0)));
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("plan." + ExportSuffix(format));
    qint64 shifts = 0;
    for (auto _ : state) {
        const ResolvedPlan plan = ResolveShifts(bench.db, bench.employees, from, to);
        QString error;
        if (!WriteExportFile(path, ExportText(plan, format), &error))
            state.SkipWithError(qPrintable(error));
        shifts = plan.shifts.size();
    }
    state.counters["shifts"] = double(shifts);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// The CSV of this week, every employee.
void BM_ExportWeekCsv(benchmark::State& state) {
    const QDate sunday = WeekStartDate(benchDay());
    exportToFile(state, sunday, sunday.addDays(6), ExportFormat::Csv);
}

// The iCalendar of the generated year of weeks, every employee.
void BM_ExportYearIcs(benchmark::State& state) {
    exportToFile(state, firstSunday(), firstSunday().addDays(7 * Weeks - 1), ExportFormat::Ics);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_LoadDay)->Apply(sizes);
BENCHMARK(BM_LoadWeek)->Apply(sizes);
BENCHMARK(BM_SaveDay100)->Apply(sizes);
BENCHMARK(BM_SaveWeek1)->Apply(sizes);
BENCHMARK(BM_WeekHours)->Apply(sizes);
BENCHMARK(BM_WeekHoursOfRecords)->Apply(sizes);
BENCHMARK(BM_ScrollNames)->Apply(sizes);
BENCHMARK(BM_EnterDayTab)->Apply(sizes);
BENCHMARK(BM_ExportWeekCsv)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportYearIcs)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The tab benchmarks run the real window, which needs no screen on this platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
