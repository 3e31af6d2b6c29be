// Undo on the Day tab: one paint stroke done and undone on a generated staff.

#include "app/frmschedule.h"
#include "core/editstate.h"
#include "data/database.h"
#include "data/records.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/day/daytab.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

constexpr int Templates = 4;

ShiftRecord templateShifts(int index) {
    ShiftRecord shifts;
    for (int day = 0; day < 7; ++day) {
        shifts.in(day, 1) = QTime(6 + index, 0);
        shifts.out(day, 1) = QTime(12 + index, 0);
    }
    return shifts;
}

// A database of the given number of employees, each with an odd-week and an even-week
// template, made once per size.
struct UndoDatabase {
    QTemporaryDir dir;
    QString path;

    explicit UndoDatabase(int size) : path(QDir(dir.path()).filePath(DatabaseFileName)) {
        const QString connection = QString("bench-undo-%1").arg(size);
        QString error;
        if (!CreateDatabaseFile(path, &error, connection + "-create") ||
            !OpenScheduleDb(path, &error, connection))
            qFatal("%s", qPrintable(error));
        QSqlDatabase db = QSqlDatabase::database(connection);
        const bool ok = RunInTransaction(
            db,
            [&] {
                QVector<qint64> ids;
                for (int i = 0; i < Templates; ++i)
                    ids << InsertTemplate(db, QString("Template %1").arg(i), templateShifts(i));
                QSqlQuery insert(db);
                insert.prepare("Insert into UserInfo (Userid, Name, SchTempIdWeek1, "
                               "SchTempIdWeek2) values (?, ?, ?, ?)");
                for (int i = 0; i < size; ++i) {
                    insert.addBindValue(QString("E%1").arg(i, 5, 10, QChar('0')));
                    insert.addBindValue(QString("Employee %1").arg(i, 5, 10, QChar('0')));
                    insert.addBindValue(ids[i % Templates]);
                    insert.addBindValue(ids[(i + 1) % Templates]);
                    ExecOrThrow(insert);
                }
            },
            &error);
        if (!ok)
            qFatal("%s", qPrintable(error));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
    }
};

UndoDatabase& undoDatabase(int size) {
    static std::map<int, std::unique_ptr<UndoDatabase>> databases;
    auto& database = databases[size];
    if (!database)
        database = std::make_unique<UndoDatabase>(size);
    return *database;
}

// A stroke from 20:00 to 22:00 on an employee's row of the entered Day tab, released, then
// Ctrl+Z's undo: the map row, the edit state, the redraw and the tab's entry routine.
void BM_UndoPaint(benchmark::State& state) {
    const int size = int(state.range(0));
    frmSchedule window(undoDatabase(size).path);
    if (!window.ok()) {
        state.SkipWithError(qPrintable(window.error()));
        return;
    }
    window.show();
    window.tabSchedule->setCurrentIndex(DayTabIndex);
    for (int round = 0; round < 1000 && window.state.DayLoaded == 0; ++round)
        QCoreApplication::processEvents();
    if (window.state.DayLoaded == 0) {
        state.SkipWithError("the day did not load");
        return;
    }
    ShiftGrid* grid = window.dayTab->grid;
    const double from = 20 * window.state.DayCellsPerHour + 0.5;
    const double to = 22 * window.state.DayCellsPerHour - 0.5;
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
    if (window.state.DayEditState != Unchanged || grid->UndoStack()->index() != 0)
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
    return 0;
}
