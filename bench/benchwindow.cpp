#include "benchwindow.h"

#include "core/editstate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QWindow>

namespace {

constexpr qint64 WaitLimitMs = 60000;

} // namespace

bool ProcessUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        // Checked only between rounds, after the condition: one slow round can overrun the limit,
        // and its result still counts.
        if (waited.elapsed() > WaitLimitMs)
            return false;
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    return true;
}

std::unique_ptr<frmSchedule> OpenBenchWindow(const QString& path) {
    auto window = std::make_unique<frmSchedule>(path);
    if (!window->ok()) {
        qWarning("%s", qPrintable(window->error()));
        return nullptr;
    }
    window->show();
    frmSchedule* shown = window.get();
    // The native handle can be null until the window is created, so it is tested before its
    // exposure. On a timeout the unique_ptr destroys the window.
    if (!ProcessUntil(
            [shown] { return shown->windowHandle() && shown->windowHandle()->isExposed(); }))
        return nullptr;
    return window;
}

bool EnterTab(frmSchedule& window, int tab) {
    PlanSession& session = *window.session;
    window.tabSchedule->setCurrentIndex(tab);
    switch (tab) {
    case DayTabIndex:
        return ProcessUntil([&session] { return session.day().DayLoaded != 0; });
    case WeekTabIndex:
        return ProcessUntil([&session] { return session.week().WeekLoaded != 0; });
    default:
        // The other entries do their work in the tab switch; the Reports tab's first entry
        // commits its date after it, which the next rounds of events draw.
        return ProcessUntil([&window, tab] { return window.CurrentTab() == tab; });
    }
}

ResidentMemory ReadResidentMemory() {
    ResidentMemory memory;
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return memory;
    // Files under /proc report size 0, so the text is read whole, not by size.
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Tabs and padding collapse to single spaces: "VmRSS:   2048 kB" gives words[1] = "2048".
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2)
            continue;
        if (words[0] == "VmHWM:")
            memory.peakKb = words[1].toLongLong();
        else if (words[0] == "VmRSS:")
            memory.currentKb = words[1].toLongLong();
    }
    return memory;
}
