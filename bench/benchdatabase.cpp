#include "benchdatabase.h"

#include "core/calendar.h"
#include "core/shiftrecord.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "data/filebackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

// The generated weeks are placed around the first Sunday of the quarter they were made in, so
// a kept file serves the whole quarter with today's week and its neighbours among them.
QDate quarterStart(const QDate& day) {
    return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
}

QString quarterTag() {
    const QDate start = quarterStart(BenchDay());
    return QString("%1q%2").arg(start.year()).arg((start.month() - 1) / 3 + 1);
}

// The generator writes through the sqlite3 C API: at 100,000 employees it stores 1.7 million
// rows, and Qt's query layer would spend most of the time on variants.
class Writer {
public:
    Writer(sqlite3* connection, const char* sql) : connection(connection) {
        if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~Writer() { sqlite3_finalize(statement); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void text(int parameter, const char* value, int size = -1) {
        sqlite3_bind_text(statement, parameter, value, size, SQLITE_TRANSIENT);
    }
    void integer(int parameter, qint64 value) { sqlite3_bind_int64(statement, parameter, value); }
    void null(int parameter) { sqlite3_bind_null(statement, parameter); }
    void run() {
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail();
        sqlite3_reset(statement);
    }

private:
    [[noreturn]] void fail() const { qFatal("%s", sqlite3_errmsg(connection)); }

    sqlite3* connection;
    sqlite3_stmt* statement = nullptr;
};

void execute(sqlite3* connection, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(connection, sql, nullptr, nullptr, &message) != SQLITE_OK)
        qFatal("%s: %s", sql, message);
}

void insertEmployees(sqlite3* connection, int employees, const QVector<qint64>& templateIds) {
    Writer insert(connection, "Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2)"
                              " values (?, ?, ?, ?)");
    for (int i = 0; i < employees; ++i) {
        const QByteArray id = BenchUserid(i).toUtf8(), name = BenchEmployeeName(i).toUtf8();
        insert.text(1, id.constData(), int(id.size()));
        insert.text(2, name.constData(), int(name.size()));
        insert.integer(3, templateIds[i % BenchTemplates]);
        insert.integer(4, templateIds[(i + 1) % BenchTemplates]);
        insert.run();
    }
}

// The rows go in shuffled, as edits over a year would write them, not week by week, so that a
// week's rows lie on pages all over the file.
void insertOverrides(sqlite3* connection, int employees) {
    std::vector<std::pair<int, int>> rows;
    for (int week = 0; week < BenchWeeks; ++week)
        for (int i = 0; i < employees; i += 3)
            rows.emplace_back(i, week);
    std::shuffle(rows.begin(), rows.end(), std::mt19937(20250607));
    const QByteArray sql =
        ("Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
         ") values (?, ?" + QString(", ?").repeated(28) + ")")
            .toUtf8();
    Writer insert(connection, sql.constData());
    std::array<QByteArray, BenchWeeks> starts;
    for (int week = 0; week < BenchWeeks; ++week)
        starts[week] = DateToStored(BenchFirstSunday().addDays(7 * week)).toUtf8();
    for (const auto& [employee, week] : rows) {
        const QByteArray id = BenchUserid(employee).toUtf8();
        insert.text(1, id.constData(), int(id.size()));
        insert.text(2, starts[week].constData(), int(starts[week].size()));
        const ShiftRecord shifts = BenchOverrideShifts(employee, week);
        for (int field = 0; field < int(shifts.fields.size()); ++field) {
            if (const std::optional<QTime>& time = shifts.fields[field]) {
                // The stored form, "HH:MM:SS".
                char stored[9];
                std::snprintf(stored, sizeof stored, "%02d:%02d:00", time->hour(), time->minute());
                insert.text(3 + field, stored, 8);
            } else {
                insert.null(3 + field);
            }
        }
        insert.run();
    }
}

void generate(const QString& path, int employees) {
    QElapsedTimer timer;
    timer.start();
    const QString connection = QString("bench-generate-%1").arg(employees);
    QString error;
    if (!CreateDatabaseFile(path, &error, connection + "-create") ||
        !OpenScheduleDb(path, &error, connection))
        qFatal("%s", qPrintable(error));
    {
        QSqlDatabase db = QSqlDatabase::database(connection);
        sqlite3* handle = SqliteHandle(db);
        // The file is renamed into place only when complete, so the generator needs no journal;
        // a large cache keeps the shuffled index inserts off the disk.
        execute(handle, "PRAGMA journal_mode = OFF");
        execute(handle, "PRAGMA synchronous = OFF");
        execute(handle, "PRAGMA cache_size = -524288");
        execute(handle, "Begin");
        QVector<qint64> ids;
        for (int i = 0; i < BenchTemplates; ++i)
            ids << InsertTemplate(db, QString("Template %1").arg(i), BenchTemplateShifts(i));
        insertEmployees(handle, employees, ids);
        insertOverrides(handle, employees);
        execute(handle, "Commit");
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    std::fprintf(stderr, "Generated %s (%d employees) in %.1f s\n", qPrintable(path), employees,
                 timer.elapsed() / 1000.0);
}

// Removes the kept files of other generators or quarters of the same size.
void removeOlderFiles(const QDir& folder, int employees, const QString& current) {
    const QString pattern = QString("kestrane-bench-*-n%1-*.mdb").arg(employees);
    for (const QString& name : folder.entryList({pattern, pattern + ".part"}, QDir::Files))
        if (name != current)
            QFile::remove(folder.filePath(name));
}

} // namespace

QDate BenchDay() {
    return QDate::currentDate();
}

QDate BenchFirstSunday() {
    return WeekStartDate(quarterStart(BenchDay())).addDays(-7 * (BenchWeeks / 2));
}

QString KeptBenchDatabase(int employees) {
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    const QString name = QString("kestrane-bench-g%1-n%2-%3.mdb")
                             .arg(GeneratorVersion)
                             .arg(employees)
                             .arg(quarterTag());
    const QString path = folder.filePath(name);
    // One run generates while another waits for it; the lock of a killed run is stale.
    QLockFile lock(path + ".lock");
    lock.setStaleLockTime(0);
    if (!lock.lock())
        qFatal("cannot lock %s", qPrintable(lock.fileName()));
    if (QFile::exists(path))
        return path;
    removeOlderFiles(folder, employees, name);
    // Written under another name and renamed when complete: a killed run leaves no file that
    // looks finished.
    const QString part = path + ".part";
    QFile::remove(part);
    generate(part, employees);
    if (!QFile::rename(part, path))
        qFatal("cannot rename %s", qPrintable(part));
    return path;
}

BenchDatabase::BenchDatabase(const QString& path, const QString& connection) : path(path) {
    QString error;
    if (!OpenScheduleDb(path, &error, connection))
        qFatal("%s", qPrintable(error));
    db = QSqlDatabase::database(connection);
    employees = QueryEmployees(db, AllEmployeesQuery);
}

BenchDatabase::~BenchDatabase() {
    const QString connection = db.connectionName();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

namespace {

std::map<int, std::unique_ptr<BenchDatabase>> keptDatabases, writableDatabases;

} // namespace

BenchDatabase& BenchDatabase::Kept(int employees) {
    std::unique_ptr<BenchDatabase>& kept = keptDatabases[employees];
    if (!kept)
        kept.reset(new BenchDatabase(KeptBenchDatabase(employees),
                                     QString("bench-kept-%1").arg(employees)));
    return *kept;
}

BenchDatabase& BenchDatabase::Writable(int employees) {
    std::unique_ptr<BenchDatabase>& copy = writableDatabases[employees];
    if (copy)
        return *copy;
    auto dir = std::make_unique<QTemporaryDir>();
    const QString path = QDir(dir->path()).filePath(DatabaseFileName);
    if (!QFile::copy(KeptBenchDatabase(employees), path))
        qFatal("cannot copy the bench database to %s", qPrintable(path));
    copy.reset(new BenchDatabase(path, QString("bench-copy-%1").arg(employees)));
    copy->copyDir = std::move(dir);
    return *copy;
}

void BenchDatabase::CloseAll() {
    keptDatabases.clear();
    writableDatabases.clear();
}

ShiftRecord BenchTemplateShifts(int index) {
    ShiftRecord shifts;
    for (int day = 1; day < 6; ++day) {
        shifts.in(day, 1) = QTime(6 + index % 6, 0);
        shifts.out(day, 1) = QTime(10 + index % 6, 30);
        shifts.in(day, 2) = QTime(12 + index % 6, 15);
        shifts.out(day, 2) = QTime(17 + index % 6, 0);
    }
    return shifts;
}

ShiftRecord BenchOverrideShifts(int employee, int week) {
    ShiftRecord shifts;
    for (int day = 0; day < 7; ++day) {
        shifts.in(day, 1) = QTime((employee + week + day) % 12, 15 * (day % 4));
        shifts.out(day, 1) = QTime(13 + day, 0);
        if (day == 5) {
            shifts.in(day, 2) = QTime(20, 0);
            shifts.out(day, 2) = QTime(0, 0);
        }
    }
    return shifts;
}

QString BenchUserid(int employee) {
    return QString("E%1").arg(employee, 5, 10, QChar('0'));
}

// Names with accents and mixed case, in an order other than the ids, with some alike: the
// collation decides the order, and ties go to the row id.
QString BenchEmployeeName(int employee) {
    static const QStringList first{"Émile", "anna", "Ängel", "zoë", "Øystein", "björn", "Çelik",
                                   "ines",  "Ida",  "ÁRON",  "Ève", "lukas",   "Noé",   "otto"};
    static const QStringList last{"Åberg",  "de la Cruz", "Dvořák", "MÜLLER", "o'Brien", "Ñúñez",
                                  "Schütz", "van Dijk",   "Łukasz", "Zoller", "Éclair",  "adams"};
    const int scrambled = int((qint64(employee) * 7919) % 100003);
    return QString("%1 %2 %3")
        .arg(last[scrambled % last.size()], first[(scrambled / 12) % first.size()])
        .arg(scrambled % 997);
}
