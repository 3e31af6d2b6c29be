#include "app/frmschedule.h"
#include "app/startup.h"
#include "data/database.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrane");

    int exitCode = 0;
    auto window = OpenMainWindow(DefaultDatabasePath(), &exitCode);
    if (!window)
        return exitCode;
    window->show();
    return app.exec();
}
