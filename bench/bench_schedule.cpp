#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Employees = 1000;
constexpr int Templates = 6;
constexpr int Weeks = 52;
constexpr int ChangedRows = 100;
const QDate FirstSunday(1996, 1, 7);
const QString Connection = QStringLiteral("bench");

ShiftRecord templateShifts(int index) {
    ShiftRecord shifts;
    for (int day = 1; day < 6; ++day) {
        shifts.in(day, 1) = QTime(6 + index, 0);
        shifts.out(day, 1) = QTime(10 + index, 30);
        shifts.in(day, 2) = QTime(12 + index, 15);
        shifts.out(day, 2) = QTime(17 + index, 0);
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

void insertEmployees(QSqlDatabase& db, const QVector<qint64>& templateIds) {
    QSqlQuery insert(db);
    insert.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                   "values (?, ?, ?, ?)");
    for (int i = 0; i < Employees; ++i) {
        // Names in an order other than the ids, so the load really sorts.
        insert.addBindValue(QString("E%1").arg(i, 4, 10, QChar('0')));
        insert.addBindValue(QString("Employee %1").arg((i * 7919) % Employees, 4, 10, QChar('0')));
        insert.addBindValue(templateIds[i % Templates]);
        insert.addBindValue(templateIds[(i + 1) % Templates]);
        ExecOrThrow(insert);
    }
}

void insertOverrides(QSqlDatabase& db) {
    QSqlQuery insert(db);
    insert.prepare("Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
                   ") values (?, ?" + QString(", ?").repeated(28) + ")");
    for (int week = 0; week < Weeks; ++week) {
        const QDate start = FirstSunday.addDays(7 * week);
        for (int i = 0; i < Employees; i += 3) {
            insert.addBindValue(QString("E%1").arg(i, 4, 10, QChar('0')));
            insert.addBindValue(DateToStored(start));
            for (const auto& field : overrideShifts(i, week).fields)
                insert.addBindValue(TimeToStored(field));
            ExecOrThrow(insert);
        }
    }
}

// A database of 1,000 employees, 6 templates and a year of override rows for a third of them,
// made once for all benchmarks.
struct BenchDatabase {
    QTemporaryDir dir;
    QSqlDatabase db;

    BenchDatabase() {
        const QString path = QDir(dir.path()).filePath(DatabaseFileName);
        QString error;
        if (!CreateDatabaseFile(path, &error, "bench-create") ||
            !OpenScheduleDb(path, &error, Connection))
            qFatal("%s", qPrintable(error));
        db = QSqlDatabase::database(Connection);
        const bool ok = RunInTransaction(
            db,
            [this] {
                QVector<qint64> ids;
                for (int i = 0; i < Templates; ++i)
                    ids << InsertTemplate(db, QString("Template %1").arg(i), templateShifts(i));
                insertEmployees(db, ids);
                insertOverrides(db);
            },
            &error);
        if (!ok)
            qFatal("%s", qPrintable(error));
    }
};

BenchDatabase& benchDatabase() {
    static BenchDatabase database;
    return database;
}

// Wednesday of the twentieth generated week.
QDate benchDay() {
    return AddDays(FirstSunday.addDays(7 * 19), 3);
}

void BM_LoadDaySchedule(benchmark::State& state) {
    QSqlDatabase& db = benchDatabase().db;
    ShiftMap dayMap(Employees + 1);
    QVector<bool> rowChanged(Employees + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadDaySchedule(db, AllEmployeesQuery, benchDay(), dayMap, Employees, rowChanged));
}
BENCHMARK(BM_LoadDaySchedule)->Unit(benchmark::kMillisecond);

void BM_LoadWeekSchedule(benchmark::State& state) {
    QSqlDatabase& db = benchDatabase().db;
    QVector<QStringList> weekTable;
    QVector<bool> rowChanged(Employees + 1);
    const QDate sunday = WeekStartDate(benchDay());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadWeekSchedule(db, AllEmployeesQuery, sunday, weekTable, Employees, rowChanged));
}
BENCHMARK(BM_LoadWeekSchedule)->Unit(benchmark::kMillisecond);

// 100 changed rows, a third of them with an override row already; each save alternates between
// two edits so every one writes.
void BM_SaveDaySchedule100(benchmark::State& state) {
    QSqlDatabase& db = benchDatabase().db;
    ShiftMap dayMap(Employees + 1);
    QVector<bool> rowChanged(Employees + 1);
    LoadDaySchedule(db, AllEmployeesQuery, benchDay(), dayMap, Employees, rowChanged);
    for (int row = 0; row < Employees; row += Employees / ChangedRows)
        rowChanged[row] = true;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 0; row < Employees; ++row) {
            if (!rowChanged[row])
                continue;
            for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
                dayMap.cell(hour, row) = 0;
            MarkShift(dayMap, row, 5 + pass % 2, 0, 9, 45);
        }
        ++pass;
        state.ResumeTiming();
        QString error;
        if (!SaveDaySchedule(db, AllEmployeesQuery, benchDay(), dayMap, rowChanged, &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_SaveDaySchedule100)->Unit(benchmark::kMillisecond);

// The three reads a load is made of.
void BM_QueryEmployees(benchmark::State& state) {
    QSqlDatabase& db = benchDatabase().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryEmployees(db, AllEmployeesQuery));
}
BENCHMARK(BM_QueryEmployees)->Unit(benchmark::kMillisecond);

void BM_QueryWeekRecords(benchmark::State& state) {
    QSqlDatabase& db = benchDatabase().db;
    const QDate sunday = WeekStartDate(benchDay());
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryWeekRecords(db, sunday));
}
BENCHMARK(BM_QueryWeekRecords)->Unit(benchmark::kMillisecond);

void BM_QueryTemplates(benchmark::State& state) {
    QSqlDatabase& db = benchDatabase().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryTemplates(db));
}
BENCHMARK(BM_QueryTemplates)->Unit(benchmark::kMillisecond);

// The floor: one indexed query returning the employees with their week's rows, every value read.
void BM_FloorEmployeesWithWeekRows(benchmark::State& state) {
    QSqlDatabase& db = benchDatabase().db;
    const QString start = DateToStored(WeekStartDate(benchDay()));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("Select u.rowid, u.Userid, u.Name, u.SchTempIdWeek1, u.SchTempIdWeek2, s.* "
                  "from UserInfo u left join UserSchedule s "
                  "on s.Userid = u.Userid and s.StartDate = ? Order by u.Name, u.rowid");
    for (auto _ : state) {
        query.addBindValue(start);
        ExecOrThrow(query);
        int rows = 0;
        const int columns = query.record().count();
        while (query.next()) {
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(query.value(column));
            ++rows;
        }
        if (rows != Employees)
            state.SkipWithError("wrong row count");
        query.finish();
    }
}
BENCHMARK(BM_FloorEmployeesWithWeekRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The SQL driver plugin is loaded through the application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
