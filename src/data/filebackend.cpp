#include "data/filebackend.h"

#include "data/collation.h"
#include "data/databaseerror.h"
#include "data/schema.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>

namespace {

std::atomic<long long> busyTimeoutMs = 5000;

int compareNames(void* context, int leftBytes, const void* left, int rightBytes,
                 const void* right) {
    const auto* collator = static_cast<const QCollator*>(context);
    const QString a = QString::fromRawData(static_cast<const QChar*>(left), leftBytes / 2);
    const QString b = QString::fromRawData(static_cast<const QChar*>(right), rightBytes / 2);
    return collator->compare(a, b);
}

void destroyCollator(void* context) {
    delete static_cast<QCollator*>(context);
}

sqlite3* handleOf(const QSqlDatabase& db) {
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Runs a read-only query whose one bound value names a table or an index.
bool runNamed(QSqlQuery& query, const QString& sql, const QString& name, QString* error) {
    query.setForwardOnly(true);
    if (query.prepare(sql)) {
        query.addBindValue(name);
        if (query.exec())
            return true;
    }
    *error = query.lastError().text();
    return false;
}

// SchedTempId must be the table's row id, which SQLite numbers itself. A key that SQLite keeps
// in an index of its own (another type, a composite key, DESC, WITHOUT ROWID) is not.
bool checkTemplateKey(QSqlDatabase& db, QString* error) {
    const QString field = QStringLiteral("SchedTempId");
    QSqlQuery keys(db);
    if (!runNamed(keys, "Select name from pragma_table_info(?) where pk > 0", ScheduleTemplateTable,
                  error))
        return false;
    QStringList keyFields;
    while (keys.next())
        keyFields << keys.value(0).toString().toLower();
    QSqlQuery keyIndexes(db);
    if (!runNamed(keyIndexes, "Select count(*) from pragma_index_list(?) where origin = 'pk'",
                  ScheduleTemplateTable, error))
        return false;
    const bool rowId = keyIndexes.next() && keyIndexes.value(0).toInt() == 0;
    if (keyFields == QStringList{field.toLower()} && rowId)
        return true;
    *error =
        QObject::tr("The table %1 has no auto-numbered key %2.").arg(ScheduleTemplateTable, field);
    return false;
}

// One row per employee and period: a unique index on exactly (Userid, dateField), in any order.
bool checkDayIndex(QSqlDatabase& db, const QString& table, const QString& dateField,
                   QString* error) {
    QSqlQuery indexes(db);
    if (!runNamed(indexes,
                  "Select name from pragma_index_list(?) where \"unique\" = 1 and partial = 0",
                  table, error))
        return false;
    QStringList wanted{dateField.toLower(), QStringLiteral("userid")};
    wanted.sort();
    while (indexes.next()) {
        QSqlQuery columns(db);
        if (!runNamed(columns, "Select name from pragma_index_info(?)", indexes.value(0).toString(),
                      error))
            return false;
        QStringList indexed;
        while (columns.next())
            indexed << columns.value(0).toString().toLower();
        indexed.sort();
        if (indexed == wanted)
            return true;
    }
    *error = QObject::tr("The table %1 has no unique index on %2 and %3.")
                 .arg(table, QStringLiteral("Userid"), dateField);
    return false;
}

// True when the column holds only texts (and NULLs) of which no two are equal ignoring ASCII
// case: one pass in that order through its index, each text compared with the one before as
// NOCASE compares them. The grouping query below takes three times as long on a large staff,
// so it runs only where this cannot tell: a value of another type, a pair found, no SQLite.
bool plainlyWithoutCaseTwins(QSqlDatabase& db, const QString& table, const QString& field) {
    sqlite3* connection = handleOf(db);
    if (!connection)
        return false;
    const QByteArray sql =
        QString("Select %1 from %2 where %1 is not null order by %1 COLLATE NOCASE")
            .arg(field, table)
            .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    std::string previous;
    bool first = true;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT)
            break;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int bytes = sqlite3_column_bytes(statement, 0);
        if (!first && bytes == int(previous.size()) &&
            sqlite3_strnicmp(text, previous.data(), bytes) == 0)
            break;
        previous.assign(text, bytes);
        first = false;
    }
    sqlite3_finalize(statement);
    return status == SQLITE_DONE;
}

// Ids and template names are compared ignoring the case of ASCII letters (COLLATE NOCASE), so
// two that differ only so would stand for one: refused, naming the first such pair.
bool checkCaseTwins(QSqlDatabase& db, const QString& table, const QString& field,
                    const QString& what, QString* error) {
    if (plainlyWithoutCaseTwins(db, table, field))
        return true;
    QSqlQuery twins(db);
    twins.setForwardOnly(true);
    if (!twins.exec(QString("Select min(%1 COLLATE BINARY), max(%1 COLLATE BINARY) from %2 "
                            "group by %1 COLLATE NOCASE having count(%1) > 1 limit 1")
                        .arg(field, table))) {
        *error = twins.lastError().text();
        return false;
    }
    if (!twins.next())
        return true;
    *error = QObject::tr("The table %1 holds the %2 \"%3\" and \"%4\", which are equal "
                         "ignoring letter case.")
                 .arg(table, what, twins.value(0).toString(), twins.value(1).toString());
    return false;
}

QString shiftColumns() {
    QStringList columns;
    for (const QString& name : ShiftFieldNames())
        columns << name + " TEXT";
    return columns.join(", ");
}

QStringList absenceStatements() {
    return {
        "CREATE TABLE Absence (Userid TEXT COLLATE NOCASE, AbsenceDate TEXT, Kind TEXT)",
        "CREATE UNIQUE INDEX AbsenceDay ON Absence (Userid, AbsenceDate)",
        "CREATE INDEX AbsenceByDate ON Absence (AbsenceDate)",
    };
}

QString busyTimeoutOption() {
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs.load());
}

// SQLite opens lazily and reports a locked file only at the first write, so try one now.
bool probeWriteLock(QSqlDatabase& db, QString* engineError) {
    QSqlQuery query(db);
    if (!query.exec("BEGIN IMMEDIATE")) {
        *engineError = EngineErrorText(query.lastError());
        return false;
    }
    query.exec("ROLLBACK");
    return true;
}

// The folder of the file a link leads to: SQLite writes its journal beside the real file, and
// a folder without write access turns every save into an error.
QString fileFolder(const QFileInfo& info) {
    return QFileInfo(info.canonicalFilePath()).absolutePath();
}

// SQLite's text for a file another connection holds locked (SQLITE_BUSY). Qt keeps no error code
// for BEGIN and COMMIT, only this text, so the text is what tells a busy file.
bool isBusyFile(const QString& engineText) {
    static const QString busy = QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY));
    return engineText.startsWith(busy) &&
           (engineText.size() == busy.size() || engineText.at(busy.size()) == u' ');
}

QString lockedFileText(const QString& path) {
    return QObject::tr("The database file %1 is locked by another program. Try again when "
                       "it is done.")
        .arg(QDir::toNativeSeparators(path));
}

// Why a file that is there cannot be used in place; empty when it can be read and written.
QString accessRefusal(const QFileInfo& info, const QString& file) {
    // Permission bits too: root may write any file, yet a read-only file is meant to stay so.
    const auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isReadable())
        return QObject::tr("The database file %1 cannot be read.").arg(file);
    if (!info.isWritable() || !(info.permissions() & writeBits))
        return QObject::tr("The database file %1 is read-only.").arg(file);
    if (const QString folder = fileFolder(info); !QFileInfo(folder).isWritable())
        return QObject::tr("The folder %1 cannot be written to, so %2 cannot be saved.")
            .arg(QDir::toNativeSeparators(folder), info.fileName());
    return {};
}

// A refusal by the engine, named by the file as every refusal of a file is; whatFailed when the
// engine gave no reason, and the one sentence of a locked file for a busy one.
QString fileRefusal(const QSqlDatabase& db, const QString& file, const QString& whatFailed,
                    const QString& engineText) {
    if (isBusyFile(engineText))
        return lockedFileText(db.databaseName());
    return engineText.trimmed().isEmpty() ? whatFailed : file + ": " + engineText;
}

// Opens the connection and checks the file; gives an empty text when it can be used.
QString openAndCheck(const QFileInfo& info, const QString& file, const QString& connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    db.setDatabaseName(info.absoluteFilePath());
    db.setConnectOptions(busyTimeoutOption());
    const QString cannotOpen = QObject::tr("The database file %1 cannot be opened.").arg(file);
    if (!db.open())
        return fileRefusal(db, file, cannotOpen, EngineErrorText(db.lastError()));
    if (!RegisterNameCollation(db))
        return file + ": " + QObject::tr("the name order cannot be set up.");
    QString engineError;
    {
        QSqlQuery probe(db);
        if (!probe.exec("SELECT count(*) FROM sqlite_master"))
            return fileRefusal(db, file, cannotOpen, EngineErrorText(probe.lastError()));
    }
    if (!CheckSchema(db, &engineError) || !probeWriteLock(db, &engineError))
        return fileRefusal(db, file, cannotOpen, engineError);
    return {};
}

QString fileIdentity(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return {};
    return QString::number(qulonglong(info.st_dev)) + ':' +
           QString::number(qulonglong(info.st_ino));
}

} // namespace

sqlite3* SqliteHandle(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(
            QCoreApplication::translate("SqliteStatement", "Not an SQLite database"));
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        throw DatabaseError(QCoreApplication::translate("SqliteStatement", "Database not open"));
    return connection;
}

bool RegisterNameCollation(QSqlDatabase& db) {
    sqlite3* connection = handleOf(db);
    if (!connection)
        return false;
    auto collator = std::make_unique<QCollator>(NameCollator());
    if (sqlite3_create_collation_v2(connection, NameCollation, SQLITE_UTF16_ALIGNED, collator.get(),
                                    compareNames, destroyCollator) != SQLITE_OK)
        return false; // SQLite calls destroyCollator only once it has taken the collator
    collator.release();
    return true;
}

void SetFileBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeoutMs = timeout.count();
}

std::chrono::milliseconds FileBusyTimeout() {
    return std::chrono::milliseconds(busyTimeoutMs.load());
}

bool CreateSchema(QSqlDatabase& db, QString* error) {
    const QStringList statements = {
        "CREATE TABLE UserInfo (Userid TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, "
        "SchTempIdWeek1 INTEGER, SchTempIdWeek2 INTEGER, UseFingerprint INTEGER, Password TEXT, "
        "LunchDuration INTEGER, LunchPunchOut INTEGER, TemplateId INTEGER, Street TEXT, State "
        "TEXT, "
        "Zip TEXT, Phone1 TEXT, Phone2 TEXT)",
        "CREATE INDEX UserInfoName ON UserInfo (Name)",
        "CREATE INDEX UserInfoUserid ON UserInfo (Userid)",
        "CREATE TABLE ScheduleTemplate (SchedTempId INTEGER PRIMARY KEY AUTOINCREMENT, "
        "TempName TEXT COLLATE NOCASE, " +
            shiftColumns() + ")",
        "CREATE INDEX ScheduleTemplateName ON ScheduleTemplate (TempName)",
        "CREATE TABLE UserSchedule (Userid TEXT COLLATE NOCASE, StartDate TEXT, " + shiftColumns() +
            ")",
        "CREATE UNIQUE INDEX UserScheduleWeek ON UserSchedule (Userid, StartDate)",
        "CREATE INDEX UserScheduleStart ON UserSchedule (StartDate)",
    };
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : statements + absenceStatements()) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

bool CheckSchema(QSqlDatabase& db, QString* error) {
    bool absences = false;
    for (const QString& table :
         {UserInfoTable, ScheduleTemplateTable, UserScheduleTable, AbsenceTable}) {
        QSqlQuery query(db);
        if (!query.exec("PRAGMA table_info(" + table + ")")) {
            *error = query.lastError().text();
            return false;
        }
        QStringList present;
        while (query.next())
            present << query.value(1).toString().toLower();
        // A database made before the absences has no table of them.
        if (present.isEmpty() && table == AbsenceTable)
            continue;
        if (present.isEmpty()) {
            *error = QObject::tr("The table %1 is missing.").arg(table);
            return false;
        }
        absences = absences || table == AbsenceTable;
        for (const QString& field : TableFields(table)) {
            if (!present.contains(field.toLower())) {
                *error = QObject::tr("The table %1 has no field %2.").arg(table, field);
                return false;
            }
        }
    }
    return checkTemplateKey(db, error) &&
           checkDayIndex(db, UserScheduleTable, QStringLiteral("StartDate"), error) &&
           (!absences || checkDayIndex(db, AbsenceTable, QStringLiteral("AbsenceDate"), error)) &&
           checkCaseTwins(db, UserInfoTable, "Userid", QObject::tr("ids"), error) &&
           checkCaseTwins(db, ScheduleTemplateTable, "TempName", QObject::tr("template names"),
                          error);
}

bool OpenFileDatabase(const QString& path, QString* error, const QString& connectionName) {
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        *error =
            QObject::tr("The database file %1 does not exist. Make one with "
                        "kestrane-db create %1 (empty) or kestrane-db demo %1 (with demo data).")
                .arg(file);
    else if (info.isDir())
        *error = QObject::tr("%1 is not a database file but a folder.").arg(file);
    else if (!info.isFile())
        *error = QObject::tr("%1 is not a regular file.").arg(file);
    else if (const QString refused = accessRefusal(info, file); !refused.isEmpty())
        *error = refused;
    else
        *error = openAndCheck(info, file, connectionName);
    if (error->isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        FileBackend::attach(db, true);
        return true;
    }
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    return false;
}

bool CreateFileDatabase(const QString& path, QString* error, const QString& connectionName) {
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.exists()) {
        *error = QObject::tr("%1 already exists; it is not overwritten.").arg(file);
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
        db.setDatabaseName(info.absoluteFilePath());
        const QString cannotCreate =
            QObject::tr("The database file %1 cannot be created.").arg(file);
        if (!db.open()) {
            *error = fileRefusal(db, file, cannotCreate, EngineErrorText(db.lastError()));
        } else {
            QString schemaError;
            ok = CreateSchema(db, &schemaError);
            if (!ok)
                *error = fileRefusal(db, file, cannotCreate, schemaError);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!ok)
        QFile::remove(info.absoluteFilePath());
    return ok;
}

FileWatch::FileWatch(const QString& path, QObject* parent)
    : QObject(parent), path(QFile::encodeName(path)), identity(fileIdentity(this->path)) {}

bool FileWatch::check() {
    const bool inPlace = fileIdentity(path) == identity;
    setMoved(!inPlace);
    return inPlace;
}

void FileWatch::takeFileAtPath() {
    identity = fileIdentity(path);
    setMoved(false);
}

void FileWatch::setMoved(bool now) {
    if (now == isMoved)
        return;
    isMoved = now;
    if (isMoved)
        emit fileMoved();
    else
        emit fileBack();
}

FileBackend::FileBackend(QSqlDriver* driver, const QString& connectionName, bool watched)
    : Backend(driver), connectionName(connectionName) {
    if (watched)
        watch = new FileWatch(database().databaseName(), this);
}

FileBackend* FileBackend::attach(QSqlDatabase& db, bool watched) {
    if (db.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    auto* backend = new FileBackend(db.driver(), db.connectionName(), watched);
    RegisterBackend(db, backend);
    return backend;
}

QSqlDatabase FileBackend::database() const {
    return QSqlDatabase::database(connectionName, false);
}

sqlite3* FileBackend::handle() {
    QSqlDatabase db = database();
    return SqliteHandle(db);
}

std::unique_ptr<PreparedStatement> FileBackend::prepare(const QString& sql) {
    return prepareFile(sql);
}

bool FileBackend::hasTable(const QString& table) {
    const std::unique_ptr<PreparedStatement> query =
        prepare("Select 1 from sqlite_master where type = 'table' and name = ? COLLATE NOCASE");
    query->bind(1, table);
    return query->step();
}

void FileBackend::addAbsenceTable() {
    for (const QString& statement : absenceStatements())
        execute(statement);
}

std::unique_ptr<SqliteStatement> FileBackend::prepareFile(const QString& sql) {
    if (!inCheckedScope()) {
        QString error;
        if (!checkFile(&error))
            throw DatabaseError(error);
    }
    return std::make_unique<SqliteStatement>(handle(), sql);
}

qint64 FileBackend::insert(const QString& sql, const QVariantList& values, const QString&) {
    // An insert that added nothing has no id of its own.
    return execute(sql, values) > 0 ? lastInsertId() : 0;
}

qint64 FileBackend::lastInsertId() {
    return sqlite3_last_insert_rowid(handle());
}

QString FileBackend::busyFailureText(const QString& engineText) const {
    return isBusyFile(engineText) ? lockedFileText(database().databaseName()) : QString();
}

QString FileBackend::filePath() const {
    return database().databaseName();
}

// Nothing runs on the connection: no statement is prepared and no transaction is open (or it
// is closed, after an opening that failed), so it can be opened again without cutting a read
// short.
bool FileBackend::idle() {
    QSqlDatabase db = database();
    if (!db.isOpen())
        return true;
    sqlite3* connection = handleOf(db);
    return connection && sqlite3_next_stmt(connection, nullptr) == nullptr &&
           sqlite3_get_autocommit(connection);
}

// Opens the connection on the file now at its path, when that file passes the checks of
// start-up; the connection stays on the file it has otherwise.
bool FileBackend::reopenOnPath() {
    QSqlDatabase db = database();
    const QString probe = connectionName + "-reopen";
    QString refused;
    if (!OpenFileDatabase(db.databaseName(), &refused, probe))
        return false;
    QSqlDatabase::database(probe, false).close();
    QSqlDatabase::removeDatabase(probe);
    db.close();
    ++reopenCount;
    if (!db.open() || !RegisterNameCollation(db))
        return false;
    watch->takeFileAtPath();
    moveReported = false;
    return true;
}

bool FileBackend::checkFile(QString* error) {
    if (!watch || watch->check())
        return true;
    const QString file = QDir::toNativeSeparators(database().databaseName());
    const bool reported = moveReported;
    if (idle() && reopenOnPath()) {
        if (reported)
            return true;
        // A file the user has not been told about is not written to unasked.
        *error = QObject::tr("The database file %1 was moved or deleted. Save again to use "
                             "the new file.")
                     .arg(file);
        return false;
    }
    moveReported = true;
    // A file that is there, only not to be written, is no file to put back.
    const QFileInfo info(database().databaseName());
    const QString refused = info.isFile() ? accessRefusal(info, file) : QString();
    *error = !refused.isEmpty() ? refused
                                : QObject::tr("The database file %1 was moved or deleted. Put it "
                                              "back to save.")
                                      .arg(file);
    return false;
}

// A file moved while the save ran makes the engine refuse the write as read-only
// (SQLITE_READONLY_DBMOVED); the user is told what happened instead.
void FileBackend::explainFailedWrite(QString* error) {
    QString moved;
    if (watch && !watch->check() && !checkFile(&moved))
        *error = moved;
}

// This connection's writes of UserInfo are counted by triggers of its own, in its temporary
// schema, so the file stays as it is; a schedule saved is no change of the employees.
void FileBackend::countEmployeeWrites() try {
    prepareFile("Create temp table if not exists EmployeeWrites (count integer not null)")->run();
    prepareFile("Insert into temp.EmployeeWrites (count) select 0 "
                "where not exists (select 1 from temp.EmployeeWrites)")
        ->run();
    for (const char* event : {"insert", "update", "delete"})
        prepareFile(QString("Create temp trigger if not exists EmployeeWritten_%1 after %1 "
                            "on main.UserInfo begin "
                            "update EmployeeWrites set count = count + 1; end")
                        .arg(event))
            ->run();
} catch (const DatabaseError&) {
}

std::optional<WriteStamp> FileBackend::employeeStamp() {
    try {
        sqlite3* connection = handle();
        const std::unique_ptr<SqliteStatement> version = prepareFile("PRAGMA data_version");
        const std::unique_ptr<SqliteStatement> writes =
            prepareFile("Select count from temp.EmployeeWrites");
        if (!version->step() || !writes->step())
            return std::nullopt;
        return WriteStamp{connection, reopenCount, writes->integer(0), version->integer(0)};
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
}
