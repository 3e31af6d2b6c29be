/*
 * Creates the three tables that hold employees, schedule templates and week schedules, and tests
 * whether an opened database has the shape and the unique ids the rest of the program relies on.
 * The shift column names are built from one pair of name lists, so creation, checking and callers
 * that ask for field names agree on spelling and order. Creation runs as one transaction. The
 * check goes from missing tables and fields to keys and indexes, then to the stored ids and names,
 * and stops at the first failure with its message in error.
 */
#include "data/schema.h"

#include "data/database.h"
#include "data/sqlitestatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <string>

namespace {

// Indexed by day with 0 for Sunday; a shift number, 1 or 2, completes the column name.
const char* const InStems[7] = {"SunIn", "MonIn", "TueIn", "WedIn", "ThuIn", "FriIn", "SatIn"};
const char* const OutStems[7] = {"SunOut", "MonOut", "TueOut", "WedOut",
                                 "ThuOut", "FriOut", "SatOut"};

// CheckSchema requires each of these in UserInfo, so a field added here must also go into the
// CREATE TABLE text in CreateSchema, or a newly created database would be refused.
const QStringList UserInfoFields = {
    "Userid",   "Name",          "SchTempIdWeek1", "SchTempIdWeek2", "UseFingerprint",
    "Password", "LunchDuration", "LunchPunchOut",  "TemplateId",     "Street",
    "State",    "Zip",           "Phone1",         "Phone2"};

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
    // SQLite treats column names as equal whatever their case, so they are compared in lower case.
    // A composite key gives more than one entry here and so fails the comparison below.
    QStringList keyFields;
    while (keys.next())
        keyFields << keys.value(0).toString().toLower();
    QSqlQuery keyIndexes(db);
    if (!runNamed(keyIndexes, "Select count(*) from pragma_index_list(?) where origin = 'pk'",
                  ScheduleTemplateTable, error))
        return false;
    // An INTEGER PRIMARY KEY is the row id itself and has no index of origin 'pk', so the count is
    // 0; a TEXT key, for example, gives 1. The count query returns one row, which next() must
    // reach before it can be read.
    const bool rowId = keyIndexes.next() && keyIndexes.value(0).toInt() == 0;
    if (keyFields == QStringList{field.toLower()} && rowId)
        return true;
    *error =
        QObject::tr("The table %1 has no auto-numbered key %2.").arg(ScheduleTemplateTable, field);
    return false;
}

// One row per employee and week: a unique index on exactly (Userid, StartDate), in any order.
bool checkWeekIndex(QSqlDatabase& db, QString* error) {
    const QStringList fields = {"Userid", "StartDate"};
    QSqlQuery indexes(db);
    // Partial indexes are left out because they enforce uniqueness only on the rows they cover.
    if (!runNamed(indexes,
                  "Select name from pragma_index_list(?) where \"unique\" = 1 and partial = 0",
                  UserScheduleTable, error))
        return false;
    while (indexes.next()) {
        QSqlQuery columns(db);
        if (!runNamed(columns, "Select name from pragma_index_info(?)", indexes.value(0).toString(),
                      error))
            return false;
        QStringList indexed;
        while (columns.next())
            indexed << columns.value(0).toString().toLower();
        // Sorting makes (StartDate, Userid) and (Userid, StartDate) compare alike. An index with a
        // third column does not match, since it would let one employee have two rows for the same
        // week.
        indexed.sort();
        if (indexed == QStringList{"startdate", "userid"})
            return true;
    }
    *error = QObject::tr("The table %1 has no unique index on %2 and %3.")
                 .arg(UserScheduleTable, fields[0], fields[1]);
    return false;
}

// True when the column holds only texts (and NULLs) of which no two are equal ignoring ASCII
// case: one pass in that order through its index, each text compared with the one before as
// NOCASE compares them. The grouping query below takes three times as long on a large staff,
// so it runs only where this cannot tell: a value of another type, a pair found, no SQLite.
bool plainlyWithoutCaseTwins(QSqlDatabase& db, const QString& table, const QString& field) {
    sqlite3* connection = nullptr;
    try {
        connection = SqliteHandle(db);
    } catch (const DatabaseError&) {
        // False here means undecided, not failed: checkCaseTwins then runs its grouping query,
        // which gives the verdict or the engine's message.
        return false;
    }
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
    // Without this flag an empty first text would equal the still empty previous and be taken for
    // a pair.
    bool first = true;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT)
            break;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const int bytes = sqlite3_column_bytes(statement, 0);
        // The order puts texts that are equal ignoring case next to each other, so comparing
        // neighbours is enough. Equal lengths are required first, because comparing only the bytes
        // of "Ann" would also match the start of "Anna".
        if (!first && bytes == int(previous.size()) &&
            sqlite3_strnicmp(text, previous.data(), bytes) == 0)
            break;
        // The text is copied because SQLite may release its buffer at the next step.
        previous.assign(text, bytes);
        first = false;
    }
    sqlite3_finalize(statement);
    // Only a scan that reached the end leaves SQLITE_DONE. Both breaks leave SQLITE_ROW, and an
    // engine error leaves its own code.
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
    // The binary collation makes min and max return two different spellings, such as "ANN" and
    // "ann", where NOCASE would see them as equal. Exact duplicates are refused too, and
    // count(field) skips NULLs, so several rows without a value pass.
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

} // namespace

void DayFieldNames(QString names[2][7]) {
    for (int day = 0; day < 7; ++day) {
        names[0][day] = QString::fromLatin1(InStems[day]);
        names[1][day] = QString::fromLatin1(OutStems[day]);
    }
}

// For example, (0, 1, 2) gives "MonIn2". Any inOut other than 0 means Out; day must be 0 to 6, as
// it is not checked.
QString ShiftFieldName(int inOut, int day, int shift) {
    return QString::fromLatin1(inOut == 0 ? InStems[day] : OutStems[day]) + QString::number(shift);
}

// The 28 names run In1, Out1, In2, Out2 within each day, so a name's index is day * 4 + (shift -
// 1) * 2 + inOut: MonOut2 is 4 + 2 + 1 = 7. The list is built on the first call and shared
// afterwards.
const QStringList& ShiftFieldNames() {
    static const QStringList names = [] {
        QStringList list;
        for (int day = 0; day < 7; ++day)
            for (int shift = 1; shift <= 2; ++shift)
                list << ShiftFieldName(0, day, shift) << ShiftFieldName(1, day, shift);
        return list;
    }();
    return names;
}

// The key fields come before the shift fields. An unknown table name gives an empty list.
QStringList TableFields(const QString& table) {
    if (table == UserInfoTable)
        return UserInfoFields;
    if (table == ScheduleTemplateTable)
        return QStringList{"SchedTempId", "TempName"} + ShiftFieldNames();
    if (table == UserScheduleTable)
        return QStringList{"Userid", "StartDate"} + ShiftFieldNames();
    return {};
}

bool CreateSchema(QSqlDatabase& db, QString* error) {
    // Each table precedes its indexes. The indexes take over the NOCASE collation of their
    // columns, so UserScheduleWeek rejects a second row for the same week whose Userid differs
    // only in case. No statement has IF NOT EXISTS, so a database that already has one of these
    // tables makes the call fail.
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
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            // SQLite rolls back table creation as well, so the tables made before the failing
            // statement disappear.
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
    for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable}) {
        QSqlQuery query(db);
        if (!query.exec("PRAGMA table_info(" + table + ")")) {
            *error = query.lastError().text();
            return false;
        }
        QStringList present;
        while (query.next())
            present << query.value(1).toString().toLower();
        if (present.isEmpty()) {
            *error = QObject::tr("The table %1 is missing.").arg(table);
            return false;
        }
        // Additional columns in the table are accepted, in any order.
        for (const QString& field : TableFields(table)) {
            if (!present.contains(field.toLower())) {
                *error = QObject::tr("The table %1 has no field %2.").arg(table, field);
                return false;
            }
        }
    }
    // These run last because their queries name fields whose presence the loop has just
    // established.
    return checkTemplateKey(db, error) && checkWeekIndex(db, error) &&
           checkCaseTwins(db, UserInfoTable, "Userid", QObject::tr("ids"), error) &&
           checkCaseTwins(db, ScheduleTemplateTable, "TempName", QObject::tr("template names"),
                          error);
}
