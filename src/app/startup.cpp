#include "app/startup.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "dialogs/frmkmessage.h"

std::unique_ptr<frmSchedule> OpenMainWindow(const QString& path, int* exitCode) {
    auto window = std::make_unique<frmSchedule>(path);
    if (!window->ok()) {
        const QString error = window->error();
        window.reset();
        ShowMessage(error, QObject::tr("Error"), MessageInfo, nullptr);
        *exitCode = 1;
        return nullptr;
    }
    *exitCode = 0;
    return window;
}
