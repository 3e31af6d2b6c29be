#pragma once

#include "app/frmschedule.h"

#include <QString>
#include <functional>
#include <memory>

// The main window on a database file, shown offscreen and exposed, its start-up done; null
// when it did not open.
std::unique_ptr<frmSchedule> OpenBenchWindow(const QString& path);

// Processes events until done holds and once more, so what the last step changed is painted;
// false when it did not come within a minute.
bool ProcessUntil(const std::function<bool()>& done);

// Makes a tab current through the tab control and waits for what its entry loads: the Day
// and Week tabs their date, the Reports tab its preview; false when that did not come.
bool EnterTab(frmSchedule& window, int tab);

// The peak and the current resident memory of this process in kB, from /proc/self/status
// (VmHWM and VmRSS); 0 where the file does not say.
struct ResidentMemory {
    qint64 peakKb = 0;
    qint64 currentKb = 0;
};
ResidentMemory ReadResidentMemory();
