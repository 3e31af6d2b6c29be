// Prints the resident memory of the program after its window has visited every tab on the
// kept bench database of N employees: kestrane_bench_memory [N], N = 100000 when not given.

#include "benchdatabase.h"
#include "benchwindow.h"

#include "core/editstate.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void print(const char* when) {
    const ResidentMemory memory = ReadResidentMemory();
    std::printf("%-28s resident %7.1f MB, peak %7.1f MB\n", when, memory.currentKb / 1024.0,
                memory.peakKb / 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int employees = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (employees <= 0) {
        std::fprintf(stderr, "usage: %s [employees]\n", argv[0]);
        return 2;
    }
    {
        QCoreApplication probe(argc, argv);
        const QString path = KeptBenchDatabase(employees);
        // Generating made this process large: the measurement starts again in a fresh one.
        if (!qEnvironmentVariableIsSet("KESTRANE_BENCH_MEMORY_FRESH")) {
            qputenv("KESTRANE_BENCH_MEMORY_FRESH", "1");
            execv("/proc/self/exe", argv);
            std::perror("execv");
            return 1;
        }
        std::printf("%s, %d employees, %.0f MB\n", qPrintable(path), employees,
                    QFileInfo(path).size() / 1e6);
    }
    QApplication app(argc, argv);
    print("before the window");
    const std::unique_ptr<frmSchedule> window = OpenBenchWindow(KeptBenchDatabase(employees));
    if (!window)
        return 1;
    print("after start-up");
    static const struct {
        int tab;
        const char* shown;
    } visits[] = {{TemplateTabIndex, "after the Template tab"},
                  {DayTabIndex, "after the Day Schedule tab"},
                  {WeekTabIndex, "after the Week Schedule tab"},
                  {ReportsTabIndex, "after the Reports tab"},
                  {EmployeesTabIndex, "after the Employees tab"}};
    for (const auto& visit : visits) {
        if (!EnterTab(*window, visit.tab)) {
            std::fprintf(stderr, "the tab's entry did not finish\n");
            return 1;
        }
        print(visit.shown);
    }
    return 0;
}
