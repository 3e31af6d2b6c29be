// Undo on the Day tab: one paint stroke done and undone.

#include "app/frmschedule.h"
#include "benchdatabase.h"
#include "benchwindow.h"
#include "core/editstate.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"

#include <QApplication>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A stroke from 20:00 to 22:00 on an employee's row of the entered Day tab, released, then
// Ctrl+Z's undo: the map row, the edit state, the redraw and the tab's entry routine.
void BM_UndoPaint(benchmark::State& state) {
    const int size = int(state.range(0));
    const std::unique_ptr<frmSchedule> window = OpenBenchWindow(BenchDatabase::Kept(size).path);
    if (!window || !EnterTab(*window, DayTabIndex)) {
        state.SkipWithError("the day did not load");
        return;
    }
    ShiftGrid* grid = window->dayTab->grid;
    const double from = 20 * window->session->day().DayCellsPerHour + 0.5;
    const double to = 22 * window->session->day().DayCellsPerHour - 0.5;
    int row = 0;
    for (auto _ : state) {
        const double y = row + 0.5;
        row = (row + 997) % size;
        grid->MouseDown(from, y);
        grid->MouseMove(to, y);
        grid->MouseUp(to, y);
        grid->Undo();
        QCoreApplication::processEvents();
    }
    if (window->session->day().DayEditState != Unchanged || grid->UndoStack()->index() != 0)
        state.SkipWithError("the stroke was not undone");
}

BENCHMARK(BM_UndoPaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The window needs no screen on this platform.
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
