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
    frmSchedule* shown = window.get();
    SetFatalErrorHandler([shown](const QString& text) {
        ShowMessage(text, QObject::tr("Error"), MessageInfo, shown);
    });
    *exitCode = 0;
    return window;
}
