#include "benchdatabase.h"
#include "benchwindow.h"

#include "app/frmschedule.h"
#include "core/calendar.h"
#include "core/plannedhours.h"
#include "core/weektable.h"
#include "data/database.h"
#include "data/filebackend.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "export/exportfile.h"
#include "export/resolvedshifts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int ChangedRows = 100;

int employeesWithOverrides(int size) {
    return (size + 2) / 3;
}

// One prepared statement of the sqlite3 C API on a bench connection.
struct Statement {
    Statement(QSqlDatabase& db, const QString& sql) : connection(SqliteHandle(db)) {
        if (sqlite3_prepare_v2(connection, sql.toUtf8().constData(), -1, &statement, nullptr) !=
            SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(connection));
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3* connection;
    sqlite3_stmt* statement = nullptr;
};

// One override row as the floor copies it out: the employee's row id and the stored times.
template <int Fields> struct FloorRow {
    sqlite3_int64 employee;
    std::array<std::array<char, 8>, Fields> times;
};

// One read of the floor's rows; out of line, so that a profiler can count it on its own.
template <int Fields>
[[gnu::noinline]] void readFloorRows(sqlite3_stmt* query, const QByteArray& start,
                                     std::vector<FloorRow<Fields>>& rows) {
    rows.clear();
    sqlite3_bind_text(query, 1, start.constData(), int(start.size()), SQLITE_STATIC);
    while (sqlite3_step(query) == SQLITE_ROW) {
        FloorRow<Fields>& row = rows.emplace_back();
        row.employee = sqlite3_column_int64(query, 0);
        for (int field = 0; field < Fields; ++field) {
            const auto* text = sqlite3_column_text(query, 1 + field);
            const int size = std::min(sqlite3_column_bytes(query, 1 + field), 8);
            row.times[field] = {};
            if (text)
                std::memcpy(row.times[field].data(), text, size_t(size));
        }
    }
    sqlite3_reset(query);
}

// The floor of a load: the week's override rows taken through the StartDate index, each joined
// to its employee for the row id, only the given shift columns read and copied into a vector.
// A load reads at least this much; the employee list it resolves against is kept already.
template <int Fields> void floorOf(benchmark::State& state, const QStringList& columns) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    // CROSS JOIN keeps UserSchedule as the outer loop, so the index named is the one used.
    const Statement query(bench.db, "Select u.rowid, s." + columns.join(", s.") +
                                        " from UserSchedule s indexed by UserScheduleStart"
                                        " cross join UserInfo u on u.Userid = s.Userid"
                                        " where s.StartDate = ?");
    const QByteArray start = DateToStored(WeekStartDate(BenchDay())).toUtf8();
    std::vector<FloorRow<Fields>> rows;
    for (auto _ : state) {
        readFloorRows(query.statement, start, rows);
        benchmark::DoNotOptimize(rows.data());
        if (int(rows.size()) != employeesWithOverrides(int(state.range(0))))
            state.SkipWithError("wrong row count");
    }
}

QStringList dayColumns(const QDate& day) {
    const int index = WeekdayNumber(day) - 1;
    return {ShiftFieldName(0, index, 1), ShiftFieldName(1, index, 1), ShiftFieldName(0, index, 2),
            ShiftFieldName(1, index, 2)};
}

// The floor of the day load: the day's four shift columns.
void BM_Floor(benchmark::State& state) {
    floorOf<4>(state, dayColumns(BenchDay()));
}

// The floor of the week load: all 28 shift columns.
void BM_FloorWeek(benchmark::State& state) {
    floorOf<28>(state, ShiftFieldNames());
}

// The former floor: every employee left-joined with the week's override row through the
// (Userid, StartDate) index, the employee's columns and all 28 shift columns read, none copied.
void BM_FloorLeftJoin(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    const Statement query(bench.db,
                          "Select u.rowid, u.Userid, u.Name, u.SchTempIdWeek1, u.SchTempIdWeek2, " +
                              ShiftFieldNames().join(", s.").prepend("s.") +
                              " from UserInfo u left join UserSchedule s"
                              " on s.Userid = u.Userid and s.StartDate = ?");
    const QByteArray start = DateToStored(WeekStartDate(BenchDay())).toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(query.statement, 1, start.constData(), -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(query.statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(query.statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_text16(query.statement, 1));
            benchmark::DoNotOptimize(sqlite3_column_text16(query.statement, 2));
            benchmark::DoNotOptimize(sqlite3_column_int64(query.statement, 3));
            benchmark::DoNotOptimize(sqlite3_column_int64(query.statement, 4));
            for (int column = 5; column < 5 + 28; ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(query.statement, column));
            ++rows;
        }
        sqlite3_reset(query.statement);
        if (rows != state.range(0))
            state.SkipWithError("wrong row count");
    }
}

void BM_LoadDay(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    const int size = bench.employees.size();
    ShiftMap dayMap(size + 1);
    QVector<bool> rowChanged(size + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LoadDaySchedule(bench.db, bench.employees, BenchDay(), dayMap, size, rowChanged));
}

void BM_LoadWeek(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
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
void BM_SaveDay100(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Writable(int(state.range(0)));
    const int size = bench.employees.size();
    ShiftMap dayMap(size + 1);
    QVector<bool> rowChanged(size + 1);
    LoadDaySchedule(bench.db, bench.employees, BenchDay(), dayMap, size, rowChanged);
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
        if (!SaveDaySchedule(bench.db, bench.employees, BenchDay(), dayMap, rowChanged, &error))
            state.SkipWithError(qPrintable(error));
    }
}

// One changed row of the week, alternating between two edits.
void BM_SaveWeek1(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Writable(int(state.range(0)));
    const int size = bench.employees.size();
    WeekTableRows weekTable;
    QVector<bool> rowChanged(size + 1);
    const QDate sunday = WeekStartDate(BenchDay());
    LoadWeekSchedule(bench.db, bench.employees, sunday, weekTable, size, rowChanged);
    const int row = size / 2;
    rowChanged[row] = true;
    int pass = 0;
    for (auto _ : state) {
        weekTable[row].setCell(2, WeekShift{QTime(5 + pass++ % 2, 0), QTime(9, 45)});
        QString error;
        if (!SaveWeekSchedule(bench.db, bench.employees, sunday, weekTable, rowChanged, &error))
            state.SkipWithError(qPrintable(error));
    }
}

// The week's planned hours of every listed employee from the week table rows the Week tab
// holds, loaded once.
void BM_WeekHours(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    const int size = bench.employees.size();
    WeekTableRows weekTable;
    QVector<bool> rowChanged(size + 1);
    LoadWeekSchedule(bench.db, bench.employees, WeekStartDate(BenchDay()), weekTable, size,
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
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    const WeekSources sources = LoadWeekSources(bench.db, WeekStartDate(BenchDay()));
    for (auto _ : state) {
        qint64 minutes = 0;
        for (const EmployeeRecord& employee : bench.employees)
            if (const ShiftRecord* record = GoverningRecord(sources, employee))
                minutes += PlannedWeekMinutes(*record);
        benchmark::DoNotOptimize(minutes);
    }
}

// --- The real window, offscreen ---

// A window of the kept file; skips the benchmark when it does not open.
std::unique_ptr<frmSchedule> openWindow(benchmark::State& state, const QString& path) {
    std::unique_ptr<frmSchedule> window = OpenBenchWindow(path);
    if (!window)
        state.SkipWithError("the window did not open");
    return window;
}

bool enterTab(benchmark::State& state, frmSchedule& window, int tab) {
    if (EnterTab(window, tab))
        return true;
    state.SkipWithError("the tab's entry did not finish");
    return false;
}

// The window constructed (the database opened, the employees read and listed on the Employees
// tab), shown and painted.
void BM_StartUp(benchmark::State& state) {
    const QString path = BenchDatabase::Kept(int(state.range(0))).path;
    for (auto _ : state) {
        std::unique_ptr<frmSchedule> window = openWindow(state, path);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The first entry of a tab on a window just started (start-up not timed), with what it loads.
void enterFirstTime(benchmark::State& state, int tab) {
    const QString path = BenchDatabase::Kept(int(state.range(0))).path;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmSchedule> window = openWindow(state, path);
        if (!window)
            break;
        state.ResumeTiming();
        if (!enterTab(state, *window, tab))
            break;
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

// The Day tab: names listed, the filter filled, today's day loaded and painted.
void BM_EnterDayTab(benchmark::State& state) {
    enterFirstTime(state, DayTabIndex);
}

// The Week tab: names drawn, the filter filled, this week loaded and painted.
void BM_EnterWeekTab(benchmark::State& state) {
    enterFirstTime(state, WeekTabIndex);
}

// The Employees tab entered from the Day tab, as after looking at today's schedule (start-up
// and the Day tab's entry not timed).
void BM_EnterEmployeesTab(benchmark::State& state) {
    const QString path = BenchDatabase::Kept(int(state.range(0))).path;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<frmSchedule> window = openWindow(state, path);
        if (!window || !enterTab(state, *window, DayTabIndex))
            break;
        auto* names = window->findChild<QListWidget*>("lstENames");
        state.ResumeTiming();
        window->tabSchedule->setCurrentIndex(EmployeesTabIndex);
        ProcessUntil([names] { return names->count() > 0; });
        state.PauseTiming();
        if (names->count() != window->session->Employees.size())
            state.SkipWithError("the Employees tab does not list every employee");
        window.reset();
        state.ResumeTiming();
    }
}

// One step of the names scroll bar on the entered Day tab, painted.
void BM_ScrollNames(benchmark::State& state) {
    const std::unique_ptr<frmSchedule> window =
        openWindow(state, BenchDatabase::Kept(int(state.range(0))).path);
    if (!window || !enterTab(state, *window, DayTabIndex))
        return;
    auto* names = window->findChild<QScrollBar*>("vscNames");
    int step = 0;
    for (auto _ : state) {
        // Down and back, so every step moves.
        names->setValue(names->value() + (step++ % 2 == 0 ? 1 : -1));
        QCoreApplication::processEvents();
    }
}

// Clicks a button of a tab and waits until the tab shows the date that follows.
bool stepDate(frmSchedule& window, const char* button, const QDate& expected, const QDate& date) {
    window.findChild<QPushButton*>(button)->click();
    return ProcessUntil([&] { return date == expected; });
}

// The Day tab's ">>" on the entered tab: the next day loaded and painted. Each step is undone
// with "<<" untimed, so every iteration loads the same day of the generated weeks.
void BM_NextDay(benchmark::State& state) {
    const std::unique_ptr<frmSchedule> window =
        openWindow(state, BenchDatabase::Kept(int(state.range(0))).path);
    if (!window || !enterTab(state, *window, DayTabIndex))
        return;
    const QDate today = window->session->day().DayDate;
    for (auto _ : state) {
        if (!stepDate(*window, "cmdNextDay", today.addDays(1), window->session->day().DayDate)) {
            state.SkipWithError("the next day did not load");
            break;
        }
        state.PauseTiming();
        const bool back =
            stepDate(*window, "cmdPreviousDay", today, window->session->day().DayDate);
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError("the previous day did not load");
            break;
        }
    }
}

// The Week tab's ">>" on the entered tab: the next week loaded and painted; undone untimed.
void BM_NextWeek(benchmark::State& state) {
    const std::unique_ptr<frmSchedule> window =
        openWindow(state, BenchDatabase::Kept(int(state.range(0))).path);
    if (!window || !enterTab(state, *window, WeekTabIndex))
        return;
    const QDate week = window->session->week().WeekDate;
    for (auto _ : state) {
        if (!stepDate(*window, "cmdNextWeek", week.addDays(7), window->session->week().WeekDate)) {
            state.SkipWithError("the next week did not load");
            break;
        }
        state.PauseTiming();
        const bool back =
            stepDate(*window, "cmdPreviousWeek", week, window->session->week().WeekDate);
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError("the previous week did not load");
            break;
        }
    }
}

// Answers the employee dialog as a user does: types an id and a name and clicks OK. Any other
// dialog is unexpected: it is closed and counted.
class EmployeeDialogAnswer : public QObject {
public:
    EmployeeDialogAnswer() { qApp->installEventFilter(this); }
    ~EmployeeDialogAnswer() override { qApp->removeEventFilter(this); }

    QString id, name;
    int unexpected = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog)
            return false;
        // Answered once the dialog's own event loop runs.
        if (dialog->objectName() == "frmNewEmp") {
            QTimer::singleShot(0, dialog, [this, dialog] {
                dialog->findChild<QLineEdit*>("txtUID")->setText(id);
                dialog->findChild<QLineEdit*>("txtName")->setText(name);
                dialog->findChild<QPushButton*>("cmdOK")->click();
            });
        } else {
            ++unexpected;
            QTimer::singleShot(0, dialog, [dialog] { dialog->QDialog::done(QDialog::Rejected); });
        }
        return false;
    }
};

// The Employees tab's Add, the dialog answered: the employee stored and every view following,
// on a window whose Day and Week tabs were visited (untimed). Each iteration adds another
// employee to this run's copy of the file.
void BM_AddEmployee(benchmark::State& state) {
    const std::unique_ptr<frmSchedule> window =
        openWindow(state, BenchDatabase::Writable(int(state.range(0))).path);
    if (!window || !enterTab(state, *window, DayTabIndex) ||
        !enterTab(state, *window, WeekTabIndex) || !enterTab(state, *window, EmployeesTabIndex))
        return;
    auto* add = window->findChild<QPushButton*>("cmdEAdd");
    EmployeeDialogAnswer answer;
    // The benchmark runs more than once on the same copy: the ids go on from the last run.
    static int added = 0;
    for (auto _ : state) {
        const qsizetype before = window->session->Employees.size();
        answer.id = QString("N%1").arg(added);
        answer.name = QString("Neuer Mitarbeiter %1").arg(added++);
        add->click();
        QCoreApplication::processEvents();
        if (answer.unexpected > 0 || window->session->Employees.size() != before + 1) {
            state.SkipWithError("the employee was not added");
            break;
        }
    }
}

// One export as kestrane-db runs it: the shifts resolved, written as text and saved to a file.
void exportToFile(benchmark::State& state, const QDate& from, const QDate& to,
                  ExportFormat format) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath("plan." + ExportSuffix(format));
    qint64 shifts = 0;
    for (auto _ : state) {
        const ResolvedPlan plan = ResolveShifts(bench.db, bench.employees, from, to);
        QString error;
        if (!WriteExportFile(path, ExportText(plan, format), QString(), &error))
            state.SkipWithError(qPrintable(error));
        shifts = plan.shifts.size();
    }
    state.counters["shifts"] = double(shifts);
    state.counters["bytes"] = double(QFileInfo(path).size());
}

// The CSV of this week, every employee.
void BM_ExportWeekCsv(benchmark::State& state) {
    const QDate sunday = WeekStartDate(BenchDay());
    exportToFile(state, sunday, sunday.addDays(6), ExportFormat::Csv);
}

// The iCalendar of the generated year of weeks, every employee.
void BM_ExportYearIcs(benchmark::State& state) {
    exportToFile(state, BenchFirstSunday(), BenchFirstSunday().addDays(7 * BenchWeeks - 1),
                 ExportFormat::Ics);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_FloorWeek)->Apply(sizes);
BENCHMARK(BM_FloorLeftJoin)->Apply(sizes);
BENCHMARK(BM_LoadDay)->Apply(sizes);
BENCHMARK(BM_LoadWeek)->Apply(sizes);
BENCHMARK(BM_SaveDay100)->Apply(sizes);
BENCHMARK(BM_SaveWeek1)->Apply(sizes);
BENCHMARK(BM_WeekHours)->Apply(sizes);
BENCHMARK(BM_WeekHoursOfRecords)->Apply(sizes);
BENCHMARK(BM_StartUp)->Apply(sizes);
BENCHMARK(BM_EnterDayTab)->Apply(sizes);
BENCHMARK(BM_ExportWeekCsv)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportYearIcs)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterWeekTab)->Apply(sizes);
BENCHMARK(BM_EnterEmployeesTab)->Apply(sizes);
BENCHMARK(BM_ScrollNames)->Apply(sizes);
BENCHMARK(BM_NextDay)->Apply(sizes);
BENCHMARK(BM_NextWeek)->Apply(sizes);
BENCHMARK(BM_AddEmployee)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    // The window benchmarks run the real window, which needs no screen on this platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchDatabase::CloseAll();
    return 0;
}
