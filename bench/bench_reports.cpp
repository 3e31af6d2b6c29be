#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "reports/drawreport.h"
#include "reports/painttarget.h"
#include "reports/recordingtarget.h"
#include "reports/reportgeometry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr int Templates = 6;
// Thursday 2 May 1996 and the Sunday of its week.
const QDate ReportDate(1996, 5, 2);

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

// N employees on six templates, a third of them with an override row for the report's week.
struct ReportDatabase {
    QTemporaryDir dir;
    QSqlDatabase db;
    QVector<EmployeeRecord> employees;

    explicit ReportDatabase(int count) {
        const QString connection = QString("bench-reports-%1").arg(count);
        const QString path = QDir(dir.path()).filePath(DatabaseFileName);
        QString error;
        if (!CreateDatabaseFile(path, &error, connection + "-create") ||
            !OpenScheduleDb(path, &error, connection))
            qFatal("%s", qPrintable(error));
        db = QSqlDatabase::database(connection);
        if (!RunInTransaction(
                db, [&] { fill(count); }, &error))
            qFatal("%s", qPrintable(error));
        employees = QueryEmployees(db, AllEmployeesQuery);
    }

    void fill(int count) {
        QVector<qint64> ids;
        for (int i = 0; i < Templates; ++i)
            ids << InsertTemplate(db, QString("Template %1").arg(i), templateShifts(i));
        QSqlQuery insert(db);
        insert.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2) "
                       "values (?, ?, ?, ?)");
        for (int i = 0; i < count; ++i) {
            insert.addBindValue(QString("E%1").arg(i, 5, 10, QChar('0')));
            insert.addBindValue(QString("Employee %1").arg((i * 7919) % count, 5, 10, QChar('0')));
            insert.addBindValue(ids[i % Templates]);
            insert.addBindValue(ids[(i + 1) % Templates]);
            ExecOrThrow(insert);
        }
        for (int i = 0; i < count; i += 3)
            StoreWeekRecord(db, {QString("E%1").arg(i, 5, 10, QChar('0')),
                                 WeekStartDate(ReportDate), templateShifts(i % Templates)});
    }

    ReportChoice choice(ReportType type) {
        ReportChoice choice;
        choice.type = type;
        choice.form = ReportForm::Text;
        choice.employees.date = ReportDate;
        choice.employees.employees = &employees;
        choice.employees.loadSources = [this](const QDate& date,
                                              const QVector<EmployeeRecord>& drawn) {
            return LoadWeekSources(db, date, drawn);
        };
        return choice;
    }
};

ReportDatabase& reportDatabase(int count) {
    static std::map<int, std::unique_ptr<ReportDatabase>> databases;
    auto& database = databases[count];
    if (!database)
        database = std::make_unique<ReportDatabase>(count);
    return *database;
}

// The last page of the day text report, as the preview draws it.
void BM_ReportPage(benchmark::State& state) {
    ReportDatabase& database = reportDatabase(int(state.range(0)));
    const ReportChoice choice = database.choice(ReportType::Day);
    for (auto _ : state) {
        RecordingTarget target;
        int page = int(state.range(0));
        DrawReport(target, PrinterBaseSize, choice, page);
        benchmark::DoNotOptimize(target.items.size());
    }
}
BENCHMARK(BM_ReportPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole week report to a PDF file, as the printer gets it.
void BM_WeekReportPdf(benchmark::State& state) {
    ReportDatabase& database = reportDatabase(int(state.range(0)));
    const ReportChoice choice = database.choice(ReportType::Week);
    const QString pdf = QDir(database.dir.path()).filePath("week.pdf");
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(pdf);
        PageTarget target(printer);
        int page = 0;
        DrawReport(target, PrinterBaseSize, choice, page);
        if (target.Failed())
            state.SkipWithError("the PDF file could not be written");
    }
    state.counters["bytes"] = double(QFile(pdf).size());
}
BENCHMARK(BM_WeekReportPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and the printer need the application object.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
