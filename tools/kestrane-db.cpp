// kestrane-db: creates the database file that the program opens, empty or with demo data,
// exports the plan it holds, records absences and checks the file for damage.

#include "absencecommand.h"
#include "data/database.h"
#include "data/server.h"
#include "demodata.h"
#include "exportcommand.h"
#include "verifycommand.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// main passes on the status of RunExport unchanged, so these values must agree with those of the
// export command.
enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

const QString CreateConnection = QStringLiteral("kestrane-db-create");
const QString DemoConnection = QStringLiteral("kestrane-db-demo");

void PrintUsage(FILE* stream) {
    std::fputs("kestrane-db writes the database file that the kestrane program opens.\n"
               "\n"
               "Usage: kestrane-db create PATH   write an empty database with the three tables\n"
               "       kestrane-db demo PATH     write a database with demo data\n"
               "       kestrane-db export ...    write the plan as CSV or iCalendar\n"
               "                                 (kestrane-db export --help tells how)\n"
               "       kestrane-db absence ...   mark an employee absent or present on days\n"
               "                                 (kestrane-db absence --help tells how)\n"
               "       kestrane-db verify PATH   check the database file for damage\n"
               "                                 (kestrane-db verify --help tells more)\n"
               "       kestrane-db --help        show this text\n"
               "       kestrane-db --version     show the version\n"
               "An existing file is never overwritten. Start the program on the new file with\n"
               "kestrane --database PATH.\n"
               "PATH may also be an empty database on a PostgreSQL server,\n"
               "postgresql://[user@]host[:port]/dbname, which then gets the tables; the password\n"
               "comes from ~/.pgpass, the file PGPASSFILE names or PGPASSWORD.\n",
               stream);
}

// Returns the status so that callers can write return Fail(...).
int Fail(const QString& message) {
    std::fprintf(stderr, "kestrane-db: %s\n", qPrintable(message));
    return Failure;
}

bool FillWithDemoData(const QString& path, QString* error) {
    bool ok = false;
    {
        if (!OpenScheduleDb(path, error, DemoConnection))
            return false;
        // Scoped to this block: the handle must be gone before removeDatabase below.
        QSqlDatabase db = QSqlDatabase::database(DemoConnection);
        // The current date decides which weeks get the changed shifts, so runs in different weeks
        // differ there.
        ok = WriteDemoData(db, QDate::currentDate(), error);
        db.close();
    }
    QSqlDatabase::removeDatabase(DemoConnection);
    return ok;
}

int Create(const QString& path, bool withDemoData) {
    QString error;
    // A failure here returns before any of the clean-up below. The order matters: a file that
    // already existed is refused at this step and so is never removed.
    if (!CreateDatabaseFile(path, &error, CreateConnection))
        return Fail(error);
    if (withDemoData && !FillWithDemoData(path, &error)) {
        // A half-made database would be refused by the next attempt, so it goes.
        if (IsServerUrl(path)) {
            // Kept apart from error, so the message shown remains the reason why the filling
            // failed.
            QString dropError;
            DropServerSchema(path, &dropError, CreateConnection);
            return Fail(ServerUrlShown(path) + ": " + error);
        }
        // Comes after FillWithDemoData has closed its connection; some systems, Windows among
        // them, refuse to delete a file that is open.
        QFile::remove(path);
        return Fail(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + ": " + error);
    }
    return Success;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);

    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(stdout);
        return Success;
    }
    if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
        std::printf("kestrane-db %s\n", KESTRANE_VERSION);
        return Success;
    }
    if (!args.isEmpty() && args[0] == "export")
        return RunExport(args.mid(1));
    if (!args.isEmpty() && args[0] == "absence")
        return RunAbsence(args.mid(1));
    if (!args.isEmpty() && args[0] == "verify")
        return RunVerify(args.mid(1));
    if (args.size() != 2 || (args[0] != "create" && args[0] != "demo") || args[1].isEmpty()) {
        PrintUsage(stderr);
        return UsageError;
    }
    return Create(args[1], args[0] == "demo");
}
