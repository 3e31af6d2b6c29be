// The schedule loads and saves on a database of a local PostgreSQL server: a throwaway cluster
// of the tests' own, the same generated data as the file benchmarks.

#include "benchdatabase.h"
#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

namespace {

// Starts a throwaway server, fills a database of the requested size with generated templates,
// employees and override rows, then times day loads, week loads and day saves on it. Main sets the
// shared server pointer before the benchmarks run. The first benchmark to ask for a size pays for
// making its database outside its timed loop, and later ones of that size get the same object.
// What a save writes therefore stays in the database for the benchmarks after it.
constexpr int ChangedRows = 100;
// Rows per insert statement while the database is made.
constexpr int RowsPerInsert = 200;

// Inserts the rows, each a list of values, many rows per statement.
void insertRows(QSqlDatabase& db, const QString& head, const QVector<QVariantList>& rows) {
    // With 450 rows the statements take 200, 200 and 50 rows; an empty list runs none.
    for (int first = 0; first < rows.size(); first += RowsPerInsert) {
        const int count = std::min<int>(RowsPerInsert, rows.size() - first);
        // The placeholder group is sized by the batch's first row, so the rows must all hold as
        // many values as the head names columns.
        const QString row = "(" + QStringList(rows[first].size(), "?").join(", ") + ")";
        QVariantList values;
        // The values are flattened row after row, the order in which the repeated groups of
        // question marks take them.
        for (int i = first; i < first + count; ++i)
            values += rows[i];
        ExecOrThrow(db, head + " values " + QStringList(count, row).join(", "), values);
    }
}

// Employee i gets template i for the first week and the next one for the second, both wrapping
// around. The ids must therefore number at least BenchTemplates.
void insertEmployees(QSqlDatabase& db, int employees, const QVector<qint64>& templateIds) {
    QVector<QVariantList> rows;
    for (int i = 0; i < employees; ++i)
        rows.push_back({BenchUserid(i), BenchEmployeeName(i), templateIds[i % BenchTemplates],
                        templateIds[(i + 1) % BenchTemplates]});
    insertRows(db, "Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2)", rows);
}

// Gives employees 0, 3, 6 and so on an override row in every bench week: 3334 rows a week for
// 10000 employees.
void insertOverrides(QSqlDatabase& db, int employees) {
    std::vector<std::pair<int, int>> order;
    for (int week = 0; week < BenchWeeks; ++week)
        for (int i = 0; i < employees; i += 3)
            order.emplace_back(i, week);
    // Shuffled so that the rows are not stored sorted by week or employee, which would favour
    // reads along that order. The fixed seed repeats the order from run to run.
    std::shuffle(order.begin(), order.end(), std::mt19937(20250607));
    QVector<QVariantList> rows;
    for (const auto& [employee, week] : order) {
        // The values must follow the column order of the statement below: user id, start date,
        // then the shift fields as ShiftFieldNames lists them.
        QVariantList row{BenchUserid(employee), DateToStored(BenchFirstSunday().addDays(7 * week))};
        for (const auto& field : BenchOverrideShifts(employee, week).fields)
            row << TimeToStored(field);
        rows.push_back(row);
    }
    insertRows(db,
               "Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") + ")",
               rows);
}

// Not owned: points to the server that lives in main, and is null until that one has started.
TestServer* server = nullptr;

// A server database of the given number of employees, made once per size for all benchmarks.
struct ServerDatabase {
    QSqlDatabase db;
    QVector<EmployeeRecord> employees;

    explicit ServerDatabase(int size) {
        const QString name = QString("bench%1").arg(size);
        if (!server->createDatabase(name))
            qFatal("%s", qPrintable(server->error()));
        const QString url = server->url(name);
        QString error;
        if (!CreateDatabaseFile(url, &error, name + "-create") ||
            !OpenScheduleDb(url, &error, name))
            qFatal("%s", qPrintable(error));
        db = QSqlDatabase::database(name);
        const bool ok = RunInTransaction(
            db,
            [this, size] {
                QVector<qint64> ids;
                for (int i = 0; i < BenchTemplates; ++i)
                    ids << InsertTemplate(db, QString("Template %1").arg(i),
                                          BenchTemplateShifts(i));
                insertEmployees(db, size, ids);
                insertOverrides(db, size);
            },
            &error);
        if (!ok)
            qFatal("%s", qPrintable(error));
        // The planner's figures of the new rows, as autovacuum would gather them in time.
        QSqlQuery analyze(db);
        if (!analyze.exec("Analyze"))
            qFatal("analyze failed");
        employees = QueryEmployees(db, AllEmployeesQuery);
    }
};

ServerDatabase& benchDatabase(int size) {
    static std::map<int, std::unique_ptr<ServerDatabase>> databases;
    // A first lookup inserts a null pointer, which the next lines fill. The map holds pointers, so
    // returned references stay valid as sizes are added.
    auto& database = databases[size];
    if (!database)
        database = std::make_unique<ServerDatabase>(size);
    return *database;
}

void BM_LoadDayPg(benchmark::State& state) {
    ServerDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    // The buffers are made once and reused, which keeps their allocation out of the timing.
    ShiftMap dayMap(size + 1);
    QVector<bool> rowChanged(size + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadDaySchedule(bench.db, bench.employees, BenchDay(), dayMap, size, rowChanged));
}

void BM_LoadWeekPg(benchmark::State& state) {
    ServerDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    WeekTableRows weekTable;
    QVector<bool> rowChanged(size + 1);
    const QDate sunday = WeekStartDate(BenchDay());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadWeekSchedule(bench.db, bench.employees, sunday, weekTable, size, rowChanged));
}

// 100 changed rows spread over the list, a third of them with an override row already; each
// save alternates between two edits so every one writes.
void BM_SaveDay100Pg(benchmark::State& state) {
    ServerDatabase& bench = benchDatabase(int(state.range(0)));
    const int size = bench.employees.size();
    ShiftMap dayMap(size + 1);
    QVector<bool> rowChanged(size + 1);
    // Loaded before the rows are marked, since the load is handed rowChanged as well.
    LoadDaySchedule(bench.db, bench.employees, BenchDay(), dayMap, size, rowChanged);
    // 10000 employees give a step of 100, so rows 0, 100, up to 9900 are marked. Fewer than
    // ChangedRows employees would make the step zero and the loop endless.
    for (int row = 0; row < size; row += size / ChangedRows)
        rowChanged[row] = true;
    int pass = 0;
    for (auto _ : state) {
        // Editing the map is untimed; only the save is measured.
        state.PauseTiming();
        for (int row = 0; row < size; ++row) {
            if (!rowChanged[row])
                continue;
            // Clears the row's old marks, so the shift marked next is the only one left in it.
            for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
                dayMap.cell(hour, row) = 0;
            // Even passes start the shift at hour 5, odd ones at hour 6; both end at 9:45.
            MarkShift(dayMap, row, 5 + pass % 2, 0, 9, 45);
        }
        ++pass;
        state.ResumeTiming();
        QString error;
        if (!SaveDaySchedule(bench.db, bench.employees, BenchDay(), dayMap, rowChanged, &error))
            state.SkipWithError(qPrintable(error));
    }
}

BENCHMARK(BM_LoadDayPg)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWeekPg)->Arg(10000)->Unit(benchmark::kMillisecond);
// Registered after the loads, so in the default order they read the generated rows before any save
// changes them.
BENCHMARK(BM_SaveDay100Pg)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object to load its SQL driver plugins.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (const QString missing = TestServer::missingPieces(); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    TestServer local;
    if (!local.start()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(local.error()));
        return 1;
    }
    // Must be set before the benchmarks run, as the first database made uses it.
    server = &local;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
