#include "app/frmschedule.h"
#include "data/database.h"
#include "dialogs/frmkmessage.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrane");

    frmSchedule window(DefaultDatabasePath());
    if (!window.ok()) {
        ShowMessage(window.error(), QObject::tr("Error"), MessageInfo, nullptr);
        return 1;
    }
    SetFatalErrorHandler([&window](const QString& text) {
        ShowMessage(text, QObject::tr("Error"), MessageInfo, &window);
    });
    window.show();
    return app.exec();
}
