#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// Store tests run one table of cases on both engines: the test class runs once on SQLite files
// and once on databases of a throwaway PostgreSQL server (TestServer), which a machine without
// the server skips with a message.
enum class Engine { File, Server };

// The engine of the pass that runs now.
Engine CurrentEngine();
// Why the current pass cannot run (no server on this machine, or it did not start); empty
// when it can.
QString EngineMissing();

// An empty database with the three tables on the current engine, for one test.
class EngineDatabase {
public:
    EngineDatabase();
    // The path of the file or the server URL, as --database takes it.
    QString address() const { return where; }
    // An open connection of its own; on a file with the name collation registered.
    QSqlDatabase connect(const QString& connectionName) const;

private:
    QTemporaryDir dir;
    QString where;
    QString serverDatabase;
};

// Runs the test object's functions on each engine in turn; gives the failures of both passes.
int RunOnBothEngines(QObject* test, int argc, char** argv);

// The first statement of a test class's initTestCase: skips the pass of an engine this machine
// lacks.
#define SKIP_WITHOUT_ENGINE()                                                                      \
    do {                                                                                           \
        if (const QString missing = EngineMissing(); !missing.isEmpty())                           \
            QSKIP(qPrintable(missing));                                                            \
    } while (false)

#define KESTRANE_BOTH_ENGINES_MAIN(TestObject, Application)                                        \
    int main(int argc, char** argv) {                                                              \
        Application app(argc, argv);                                                               \
        TestObject test;                                                                           \
        return RunOnBothEngines(&test, argc, argv);                                                \
    }

// Makes the engine refuse every insert, update or delete (event) on the table with the
// message, as a trigger does, until StopRefusing.
void RefuseChanges(QSqlDatabase& db, const QString& table, const QString& event,
                   const QString& message);
void StopRefusing(QSqlDatabase& db, const QString& table);
