#include "benchdatabase.h"

#include "core/calendar.h"
#include "data/schedulestore.h"
#include "reports/drawreport.h"
#include "reports/employeereport.h"
#include "reports/painttarget.h"
#include "reports/recordingtarget.h"
#include "reports/reportgeometry.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The preview picture at 100%: four times its smallest size of 4025 by 3125 twips, landscape,
// with the base font of 3 points a zoom step.
constexpr int PreviewWidthTwips = 4 * 4025;
constexpr int PreviewHeightTwips = 4 * 3125;
constexpr double PreviewBaseSize = 12;

ReportChoice choice(BenchDatabase& bench, ReportType type, ReportForm form) {
    ReportChoice choice;
    choice.type = type;
    choice.form = form;
    choice.employees.date = BenchDay();
    choice.employees.employees = &bench.employees;
    choice.employees.loadSources = [&bench](const QDate& date,
                                            const QVector<EmployeeRecord>& drawn) {
        return LoadWeekSources(bench.db, date, drawn);
    };
    return choice;
}

// The last page of the day text report, as the preview draws it, recorded.
void BM_ReportPage(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    const ReportChoice day = choice(bench, ReportType::Day, ReportForm::Text);
    for (auto _ : state) {
        RecordingTarget target;
        int page = int(state.range(0));
        DrawReport(target, PrinterBaseSize, day, page);
        benchmark::DoNotOptimize(target.items.size());
    }
}

// The reports of the second argument, as the Reports tab offers them for a day or week.
struct PagedReport {
    ReportType type;
    ReportForm form;
    int rowsPerPage;
};
const PagedReport PagedReports[] = {
    {ReportType::Day, ReportForm::Graphical, DayRowsPerPage(true)},
    {ReportType::Day, ReportForm::Text, DayRowsPerPage(true)},
    {ReportType::Week, ReportForm::Text, WeekRowsPerPage(true)},
};

// A full page from the middle of a report drawn into the preview's image at 100%: the day
// chart (0), the day table (1) or the week table (2).
void BM_ReportPagePainted(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    const PagedReport& report = PagedReports[state.range(1)];
    const ReportChoice chosen = choice(bench, report.type, report.form);
    QImage image(Px(PreviewWidthTwips), Px(PreviewHeightTwips), QImage::Format_RGB32);
    const int middle = int(state.range(0)) / report.rowsPerPage / 2;
    for (auto _ : state) {
        ImageTarget target(image);
        int page = middle;
        DrawReport(target, PreviewBaseSize, chosen, page);
        if (page != middle)
            state.SkipWithError("the report has fewer pages");
    }
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}

// The whole week report to a PDF file, as the printer gets it.
void BM_WeekReportPdf(benchmark::State& state) {
    BenchDatabase& bench = BenchDatabase::Kept(int(state.range(0)));
    const ReportChoice week = choice(bench, ReportType::Week, ReportForm::Text);
    const QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("week.pdf");
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(pdf);
        PageTarget target(printer);
        int page = 0;
        DrawReport(target, PrinterBaseSize, week, page);
        if (target.Failed())
            state.SkipWithError("the PDF file could not be written");
    }
    state.counters["bytes"] = double(QFile(pdf).size());
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void sizesAndReports(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReportPage)->Apply(sizes);
BENCHMARK(BM_ReportPagePainted)->Apply(sizesAndReports);
BENCHMARK(BM_WeekReportPdf)->Apply(sizes)->Iterations(2);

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
    BenchDatabase::CloseAll();
    return 0;
}
