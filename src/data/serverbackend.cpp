#include "data/serverbackend.h"

#include "core/datetext.h"
#include "data/collation.h"
#include "data/databaseerror.h"
#include "data/key.h"
#include "data/schema.h"
#include "data/server.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Whether the row's version now differs from the one this planner saw; a changed row counts as
// seen from then on, so the next save replaces it.
bool TakeIfChanged(const QHash<QString, qint64>& now, QHash<QString, qint64>& seen,
                   const QString& key) {
    if (now.value(key, 0) == seen.value(key, 0))
        return false;
    if (now.contains(key))
        seen.insert(key, now.value(key));
    else
        seen.remove(key);
    return true;
}

const QStringList UrlSchemes = {QStringLiteral("postgresql"), QStringLiteral("postgres")};

// A server that does not answer is reported after this many seconds rather than waited for.
const QString DefaultConnectTimeout = QStringLiteral("connect_timeout=10");

QString serverText(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

struct ServerAddress {
    QString user, host, database;
    int port = -1;
    QStringList options; // libpq's key=value settings
};

bool parseUrl(const QString& text, ServerAddress* address, QString* error) {
    const QUrl url(text, QUrl::StrictMode);
    const QString shown = ServerUrlShown(text);
    if (!url.isValid() || !UrlSchemes.contains(url.scheme(), Qt::CaseInsensitive)) {
        *error = QObject::tr("%1 is no server address of the form "
                             "postgresql://[user@]host[:port]/dbname.")
                     .arg(shown);
        return false;
    }
    const QUrlQuery query(url);
    if (!url.password().isEmpty() || query.hasQueryItem(QStringLiteral("password"))) {
        *error = QObject::tr("The server address %1 holds a password. A password is not taken "
                             "from the command line: put it into ~/.pgpass or the file "
                             "PGPASSFILE names, or set PGPASSWORD.")
                     .arg(shown);
        return false;
    }
    address->database = url.path().mid(1);
    if (address->database.isEmpty() || address->database.contains('/')) {
        *error =
            QObject::tr("The server address %1 names no database: it ends in /dbname.").arg(shown);
        return false;
    }
    address->user = url.userName(QUrl::FullyDecoded);
    address->host = url.host(QUrl::FullyDecoded);
    address->port = url.port();
    address->options << DefaultConnectTimeout << QStringLiteral("application_name=kestrane");
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        address->options << key + '=' + value;
    return true;
}

// An id or a name (a column or a parameter) as the server compares them: the ASCII letters in
// lower case, every other character as it is.
QString CaseBlindFolded(const QString& operand) {
    return "lower(" + operand + " COLLATE \"C\")";
}

// Runs a query whose values are bound; false with the server's text.
bool runBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error) {
    query.setForwardOnly(true);
    if (query.prepare(sql)) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
    }
    *error = serverText(query.lastError());
    return false;
}

// The lower-case names of the columns of a table of the connection's schema; empty when the
// table is missing.
bool tableColumns(QSqlDatabase& db, const QString& table, QStringList* columns, QString* error) {
    // The catalog rather than information_schema, which hides what a login may not change.
    QSqlQuery query(db);
    if (!runBound(query,
                  "Select lower(a.attname) from pg_attribute a join pg_class t on t.oid = "
                  "a.attrelid join pg_namespace n on n.oid = t.relnamespace where n.nspname = "
                  "current_schema() and t.relname = lower(?) and t.relkind in ('r', 'p') and "
                  "a.attnum > 0 and not a.attisdropped",
                  {table}, error))
        return false;
    while (query.next())
        *columns << query.value(0).toString();
    return true;
}

// What makes a server database differ from a file: employees are reached by a row id of their
// own, and names compare and sort by the name collation.
const QString RowIdField = QStringLiteral("rowid");

bool checkTables(QSqlDatabase& db, QString* error) {
    for (const QString& table :
         {UserInfoTable, ScheduleTemplateTable, UserScheduleTable, AbsenceTable}) {
        QStringList present;
        if (!tableColumns(db, table, &present, error))
            return false;
        // A database made before the absences has no table of them.
        if (present.isEmpty() && table == AbsenceTable)
            continue;
        if (present.isEmpty()) {
            *error = QObject::tr("The table %1 is missing.").arg(table);
            return false;
        }
        QStringList fields = TableFields(table);
        if (table == UserInfoTable)
            fields << RowIdField;
        for (const QString& field : fields) {
            if (!present.contains(field.toLower())) {
                *error = QObject::tr("The table %1 has no field %2.").arg(table, field);
                return false;
            }
        }
    }
    return true;
}

// A key the server numbers itself: an identity column or one with a sequence as default,
// and the table's primary key alone.
bool checkNumberedKey(QSqlDatabase& db, const QString& table, const QString& field,
                      QString* error) {
    QSqlQuery query(db);
    if (!runBound(query,
                  "Select a.attidentity <> '' or coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
                  "like 'nextval(%', exists (Select 1 from pg_constraint c where c.conrelid = "
                  "t.oid and c.contype = 'p' and c.conkey = array[a.attnum]) from pg_class t "
                  "join pg_namespace n on n.oid = t.relnamespace join pg_attribute a on "
                  "a.attrelid = t.oid and lower(a.attname) = lower(?) and not a.attisdropped "
                  "left join pg_attrdef d on d.adrelid = t.oid and d.adnum = a.attnum where "
                  "n.nspname = current_schema() and t.relname = lower(?)",
                  {field, table}, error))
        return false;
    if (query.next() && query.value(0).toBool() && query.value(1).toBool())
        return true;
    *error = QObject::tr("The table %1 has no auto-numbered key %2.").arg(table, field);
    return false;
}

// The unique index on the week rows that a database the program creates has: the folded
// Userid, as the queries compare it, and StartDate.
const QString FoldedWeekKey = CaseBlindFolded("Userid") + ", StartDate";

// Whether UserSchedule has that index; a database made before it has one on the plain columns.
bool hasFoldedWeekIndex(QSqlDatabase& db, bool* folded, QString* error) {
    QSqlQuery query(db);
    if (!runBound(query,
                  "Select 1 from pg_index i join pg_class t on t.oid = i.indrelid join "
                  "pg_namespace n on n.oid = t.relnamespace join pg_attribute a on a.attrelid = "
                  "t.oid and a.attnum = any(i.indkey) where n.nspname = current_schema() and "
                  "t.relname = lower(?) and i.indisunique and i.indpred is null and "
                  "i.indnkeyatts = 2 and lower(a.attname) = 'startdate' and "
                  "lower(pg_get_expr(i.indexprs, i.indrelid)) = lower(?)",
                  {UserScheduleTable, "lower((Userid COLLATE \"C\"))"}, error))
        return false;
    *folded = query.next();
    return true;
}

// One row per employee and week: a unique index on exactly (Userid, StartDate), in any order,
// or on the folded Userid and StartDate.
bool checkWeekIndex(QSqlDatabase& db, QString* error) {
    bool folded = false;
    if (!hasFoldedWeekIndex(db, &folded, error))
        return false;
    if (folded)
        return true;
    QSqlQuery query(db);
    if (!runBound(query,
                  "Select 1 from pg_index i join pg_class t on t.oid = i.indrelid join "
                  "pg_namespace n on n.oid = t.relnamespace where n.nspname = current_schema() "
                  "and t.relname = lower(?) and i.indisunique and i.indpred is null and "
                  "i.indexprs is null and (Select array_agg(lower(a.attname)::text order by "
                  "lower(a.attname)) from pg_attribute a where a.attrelid = t.oid and a.attnum "
                  "= any(i.indkey)) = array['startdate', 'userid'] and i.indnkeyatts = 2",
                  {UserScheduleTable}, error))
        return false;
    if (query.next())
        return true;
    *error = QObject::tr("The table %1 has no unique index on %2 and %3.")
                 .arg(UserScheduleTable, "Userid", "StartDate");
    return false;
}

// One row per employee and day, when the table is there: a unique index on the folded Userid
// and AbsenceDate, or on exactly the plain two.
bool checkAbsenceIndex(QSqlDatabase& db, QString* error) {
    QStringList present;
    if (!tableColumns(db, AbsenceTable, &present, error))
        return false;
    if (present.isEmpty())
        return true;
    QSqlQuery query(db);
    if (!runBound(query,
                  "Select 1 from pg_index i join pg_class t on t.oid = i.indrelid join "
                  "pg_namespace n on n.oid = t.relnamespace where n.nspname = current_schema() "
                  "and t.relname = lower(?) and i.indisunique and i.indpred is null and "
                  "i.indnkeyatts = 2 and ((Select array_agg(lower(a.attname)::text order by "
                  "lower(a.attname)) from pg_attribute a where a.attrelid = t.oid and a.attnum "
                  "= any(i.indkey)) = array['absencedate', 'userid'] and i.indexprs is null or "
                  "exists (Select 1 from pg_attribute a where a.attrelid = t.oid and a.attnum = "
                  "any(i.indkey) and lower(a.attname) = 'absencedate') and "
                  "lower(pg_get_expr(i.indexprs, i.indrelid)) = lower(?))",
                  {AbsenceTable, "lower((Userid COLLATE \"C\"))"}, error))
        return false;
    if (query.next())
        return true;
    *error = QObject::tr("The table %1 has no unique index on %2 and %3.")
                 .arg(AbsenceTable, "Userid", "AbsenceDate");
    return false;
}

// The queries name two collations: the name order, and NOCASE, SQLite's own, for ids.
const QString CaseBlindCollation = QStringLiteral("NOCASE");

bool checkCollations(QSqlDatabase& db, QString* error) {
    const struct {
        QString name, message;
    } collations[] = {
        {QString::fromLatin1(NameCollation),
         QObject::tr("The database has no collation %1, by which names are ordered.")},
        {CaseBlindCollation,
         QObject::tr("The database has no collation %1, by which ids are compared.")},
    };
    for (const auto& collation : collations) {
        QSqlQuery query(db);
        if (!runBound(query,
                      "Select 1 from pg_collation where lower(collname) = lower(?) and "
                      "collnamespace = any(current_schemas(false)::regnamespace[])",
                      {collation.name}, error))
            return false;
        if (!query.next()) {
            *error = collation.message.arg(collation.name);
            return false;
        }
    }
    return true;
}

// What a login (the server's current_user) that may read every table but not change them all
// is told on opening and at each save. The login reads only, even when it may change some of the tables: a save reaches
// across them (an employee's new id carries the weeks along, a deleted template frees the
// employees that had it), and saves that succeed or fail by table would leave the planner
// guessing which of them stand.
QString readOnlyText(const QString& user, const QStringList& unchangeable) {
    const QString rest = QObject::tr("the plan can be looked at, printed and exported, but no "
                                     "change can be saved.");
    if (unchangeable.size() == 3)
        return QObject::tr("The user %1 may only read this database: %2").arg(user, rest);
    const QString tables =
        unchangeable.size() == 1
            ? QObject::tr("the table %1").arg(unchangeable.first())
            : QObject::tr("the tables %1 and %2").arg(unchangeable.first(), unchangeable.last());
    return QObject::tr("The user %1 may not change %2, so it may only read this database: %3")
        .arg(user, tables, rest);
}

// The login must read every table; when it may not change them all, *refusal is the sentence
// that refuses its saves (readOnlyText), else empty.
bool checkAccess(QSqlDatabase& db, QString* refusal, QString* error) {
    QStringList unchangeable;
    QString user;
    for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable}) {
        QSqlQuery query(db);
        // Each right on its own: a list of them asks for any one.
        const QString right = "has_table_privilege(current_schema() || '.' || lower(?), '%1')";
        const QString change =
            QStringList{right.arg("INSERT"), right.arg("UPDATE"), right.arg("DELETE")}.join(
                " and ");
        if (!runBound(query, "Select current_user, " + right.arg("SELECT") + ", " + change,
                      {table, table, table, table}, error))
            return false;
        if (!query.next()) {
            *error = serverText(query.lastError());
            return false;
        }
        user = query.value(0).toString();
        if (!query.value(1).toBool()) {
            *error = QObject::tr("The user %1 may not read the table %2.").arg(user, table);
            return false;
        }
        if (!query.value(2).toBool())
            unchangeable << table;
    }
    *refusal = unchangeable.isEmpty() ? QString() : readOnlyText(user, unchangeable);
    return true;
}

// The program tells employees apart by id and templates by name, ignoring letter case.
bool checkCaseTwins(QSqlDatabase& db, QString* error) {
    // Worded as for a file, and telling where to mend it.
    const struct {
        QString table, field, what;
    } keys[] = {
        {UserInfoTable, "Userid", QObject::tr("ids")},
        {ScheduleTemplateTable, "TempName", QObject::tr("template names")},
    };
    for (const auto& key : keys) {
        QSqlQuery query(db);
        // Grouped as the queries compare them; the spellings are compared as bytes, so that
        // both show.
        const QString spelling = key.field + " COLLATE \"C\"";
        if (!runBound(query,
                      "Select min(" + spelling + "), max(" + spelling + ") from " + key.table +
                          " group by " + CaseBlindFolded(key.field) +
                          " having count(*) > 1 limit 1",
                      {}, error))
            return false;
        if (query.next()) {
            *error =
                QObject::tr("The table %1 holds the %2 \"%3\" and \"%4\", which are equal "
                            "ignoring letter case; change one of them on the server first.")
                    .arg(key.table, key.what, query.value(0).toString(), query.value(1).toString());
            return false;
        }
    }
    return true;
}

QStringList shiftColumns() {
    QStringList columns;
    for (const QString& name : ShiftFieldNames())
        columns << name + " text";
    return columns;
}

// The absences' table, compared and unique as the week rows are.
QStringList absenceStatements() {
    return {
        "CREATE TABLE Absence (Userid text COLLATE " + CaseBlindCollation +
            ", AbsenceDate text, Kind text)",
        "CREATE UNIQUE INDEX AbsenceDay ON Absence (" + CaseBlindFolded("Userid") +
            ", AbsenceDate)",
        "CREATE INDEX AbsenceByDate ON Absence (AbsenceDate)",
    };
}

// The file's schema on the server: the same tables, fields and types (SQLite's INTEGER holds 64
// bits), plus the employees' row id. Names sort by the column's collation; ids and template
// names are unique as the queries compare them (CaseBlindFolded), which a database made before
// had as the columns' collation (the name order) compares; those keep working.
QStringList schemaStatements() {
    const QString collation = QString::fromLatin1(NameCollation);
    const QString name = " text COLLATE " + collation;
    // Ids compare by NOCASE, as the queries ask: the indexes on them then serve those queries.
    const QString id = " text COLLATE " + CaseBlindCollation;
    const QStringList statements = {
        // ICU's root order at secondary strength: letters as a person reads them, case ignored.
        "CREATE COLLATION " + collation +
            " (provider = icu, locale = 'und-u-ks-level2', deterministic = false)",
        // The same comparison under SQLite's name, which the id queries of both engines give.
        "CREATE COLLATION " + CaseBlindCollation + " FROM " + collation,
        "CREATE TABLE UserInfo (Userid" + id + ", Name" + name +
            ", SchTempIdWeek1 bigint, SchTempIdWeek2 bigint, UseFingerprint bigint, Password "
            "text, LunchDuration bigint, LunchPunchOut bigint, TemplateId bigint, Street text, "
            "State text, Zip text, Phone1 text, Phone2 text, " +
            RowIdField + " bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY)",
        "CREATE INDEX UserInfoName ON UserInfo (Name)",
        "CREATE INDEX UserInfoUserid ON UserInfo (Userid)",
        "CREATE UNIQUE INDEX UserInfoUseridUnique ON UserInfo (" + CaseBlindFolded("Userid") + ")",
        "CREATE TABLE ScheduleTemplate (SchedTempId bigint GENERATED BY DEFAULT AS IDENTITY "
        "PRIMARY KEY, TempName" +
            name + ", " + shiftColumns().join(", ") + ")",
        "CREATE INDEX ScheduleTemplateName ON ScheduleTemplate (TempName)",
        "CREATE UNIQUE INDEX ScheduleTemplateNameUnique ON ScheduleTemplate (" +
            CaseBlindFolded("TempName") + ")",
        "CREATE TABLE UserSchedule (Userid" + id + ", StartDate text, " +
            shiftColumns().join(", ") + ")",
        "CREATE UNIQUE INDEX UserScheduleWeek ON UserSchedule (" + FoldedWeekKey + ")",
        "CREATE INDEX UserScheduleStart ON UserSchedule (StartDate)",
    };
    return statements + absenceStatements();
}

bool runStatements(QSqlDatabase& db, const QStringList& statements, QString* error) {
    if (!db.transaction()) {
        *error = serverText(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            *error = serverText(query.lastError());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = serverText(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

void removeConnection(const QString& connectionName) {
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

// Passwords the user gave for a login on a server (TryServerLogin), by loginKey; in memory
// only.
QHash<QString, QString>& keptPasswords() {
    static QHash<QString, QString> passwords;
    return passwords;
}

QString loginKey(const QString& url) {
    return ServerLoginName(url) + '@' + ServerName(url);
}

// libpq's words when the server asks for a password it was not given, and the server's when
// it refused the one it was given.
bool asksForPassword(const QString& serverText) {
    return serverText.contains(QLatin1String("no password supplied")) ||
           serverText.contains(QLatin1String("password authentication failed"));
}

// Connects, runs work on the connection and removes it again; error is prefixed with the URL.
bool withConnection(const QString& url, const QString& connectionName, QString* error,
                    const std::function<bool(QSqlDatabase&, QString*)>& work) {
    if (!ConnectServerDatabase(url, connectionName, error))
        return false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        QString reason;
        ok = work(db, &reason);
        if (!ok)
            *error = ServerUrlShown(url) + ": " + reason;
    }
    removeConnection(connectionName);
    return ok;
}

} // namespace

bool IsServerUrl(const QString& text) {
    for (const QString& scheme : UrlSchemes)
        if (text.startsWith(scheme + "://", Qt::CaseInsensitive))
            return true;
    return false;
}

QString ServerUrlShown(const QString& url) {
    QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return IsServerUrl(url) ? url.section('@', -1) : url;
    parsed.setPassword(QString());
    parsed.setQuery(QString());
    parsed.setFragment(QString());
    return parsed.toString();
}

bool ConnectServerDatabase(const QString& url, const QString& connectionName, QString* error) {
    ServerAddress address;
    if (!parseUrl(url, &address, error))
        return false;
    if (!QSqlDatabase::isDriverAvailable(ServerDriver)) {
        *error = QObject::tr("%1: this installation cannot reach a PostgreSQL server: Qt's "
                             "driver QPSQL (Debian package libqt6sql6-psql) is missing.")
                     .arg(ServerUrlShown(url));
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(ServerDriver, connectionName);
        db.setDatabaseName(address.database);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setUserName(address.user);
        // Given to the driver apart from the address, so that no message or log shows it.
        if (const QString password = keptPasswords().value(loginKey(url)); !password.isEmpty())
            db.setPassword(password);
        db.setConnectOptions(address.options.join(';'));
        if (db.open()) {
            ServerBackend::attach(db);
            return true;
        }
        *error = QObject::tr("Cannot connect to the database %1: %2")
                     .arg(ServerUrlShown(url), serverText(db.lastError()));
    }
    removeConnection(connectionName);
    return false;
}

ServerLogin TryServerLogin(const QString& url, const QString& password, QString* message) {
    ServerAddress address;
    if (!parseUrl(url, &address, message))
        return ServerLogin::Failed;
    const QString key = loginKey(url);
    const QString kept = keptPasswords().value(key);
    if (!password.isEmpty())
        keptPasswords().insert(key, password);
    const QString connectionName = QStringLiteral("kestrane-login");
    if (ConnectServerDatabase(url, connectionName, message)) {
        removeConnection(connectionName);
        return ServerLogin::Accepted;
    }
    if (kept.isEmpty())
        keptPasswords().remove(key);
    else
        keptPasswords().insert(key, kept);
    return asksForPassword(*message) ? ServerLogin::PasswordNeeded : ServerLogin::Failed;
}

void ForgetServerPasswords() {
    keptPasswords().clear();
}

QString ServerLoginName(const QString& url) {
    const QString user = QUrl(url, QUrl::TolerantMode).userName(QUrl::FullyDecoded);
    if (!user.isEmpty())
        return user;
    if (const QString fromEnvironment = qEnvironmentVariable("PGUSER"); !fromEnvironment.isEmpty())
        return fromEnvironment;
    return qEnvironmentVariable("USER");
}

QString ServerName(const QString& url) {
    const QUrl parsed(url, QUrl::TolerantMode);
    QString host = parsed.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const int port = parsed.port(qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt());
    return host + ':' + QString::number(port);
}

bool OpenServerDatabase(const QString& url, QString* error, const QString& connectionName) {
    if (!ConnectServerDatabase(url, connectionName, error))
        return false;
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        QString refusal;
        if (checkTables(db, &reason) && checkCollations(db, &reason) &&
            checkNumberedKey(db, ScheduleTemplateTable, "SchedTempId", &reason) &&
            checkNumberedKey(db, UserInfoTable, RowIdField, &reason) &&
            checkWeekIndex(db, &reason) && checkAbsenceIndex(db, &reason) && checkAccess(db, &refusal, &reason) &&
            checkCaseTwins(db, &reason)) {
            if (auto* backend = qobject_cast<ServerBackend*>(RegisteredBackend(db)))
                backend->refuseWrites(refusal);
            return true;
        }
    }
    *error = ServerUrlShown(url) + ": " + reason;
    removeConnection(connectionName);
    return false;
}

bool CreateServerDatabase(const QString& url, QString* error, const QString& connectionName) {
    return withConnection(url, connectionName, error, [](QSqlDatabase& db, QString* reason) {
        for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable}) {
            QStringList present;
            if (!tableColumns(db, table, &present, reason))
                return false;
            if (!present.isEmpty()) {
                *reason = QObject::tr("the database already holds a table %1; nothing is changed.")
                              .arg(table);
                return false;
            }
        }
        return runStatements(db, schemaStatements(), reason);
    });
}

bool DropServerSchema(const QString& url, QString* error, const QString& connectionName) {
    return withConnection(url, connectionName, error, [](QSqlDatabase& db, QString* reason) {
        return runStatements(db,
                             {"DROP TABLE IF EXISTS Absence, UserSchedule, ScheduleTemplate, UserInfo",
                              "DROP COLLATION IF EXISTS " + CaseBlindCollation,
                              "DROP COLLATION IF EXISTS " + QString::fromLatin1(NameCollation)},
                             reason);
    });
}

namespace {

const QString SavedChannel = QStringLiteral("kestrane_saved");

// The server's text of a failed statement, or the program's where it says more: two saves
// that each wait for rows the other holds end in one of them being cancelled by the server.
QString statementErrorText(const QSqlError& error) {
    if (error.nativeErrorCode() == QLatin1String("40P01"))
        return QObject::tr("Someone else saved the same rows at the same moment; nothing was "
                           "saved. Save again.");
    return EngineErrorText(error);
}

void execOrThrow(QSqlQuery& query) {
    if (!query.exec())
        throw DatabaseError(statementErrorText(query.lastError()));
}

// Prepares and runs a statement with the values bound in order.
QSqlQuery run(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(db);
    // Results are read once from first to last; the driver then keeps no copy of the rows.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(EngineErrorText(query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    execOrThrow(query);
    return query;
}

// A prepared, forward-only query: rows are read once, first to last, and the driver keeps no
// copy of those already read.
class ServerStatement final : public PreparedStatement {
public:
    ServerStatement(const QSqlDatabase& db, const QString& sql) : query(db) {
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw DatabaseError(EngineErrorText(query.lastError()));
    }

    void bind(int parameter, const QString& text) override { query.bindValue(parameter - 1, text); }
    void bind(int parameter, const std::optional<QTime>& time) override {
        query.bindValue(parameter - 1, TimeToStored(time));
    }
    void bind(int parameter, qint64 value) override { query.bindValue(parameter - 1, value); }
    void bind(int parameter, const QVariant& value) override {
        query.bindValue(parameter - 1, value);
    }
    bool step() override {
        if (!executed) {
            execOrThrow(query);
            executed = true;
        }
        if (query.next())
            return true;
        if (query.lastError().isValid())
            throw DatabaseError(EngineErrorText(query.lastError()));
        return false;
    }
    int run() override {
        execOrThrow(query);
        const int changed = query.numRowsAffected();
        reset();
        return changed;
    }
    void reset() override {
        // Ends the result here, so that the next statement on the connection can run.
        query.finish();
        executed = false;
    }

    bool isNull(int column) const override { return query.isNull(column); }
    qint64 integer(int column) const override { return query.value(column).toLongLong(); }
    QString text(int column) const override { return query.value(column).toString(); }
    std::optional<QTime> time(int column) const override {
        return TimeFromStored(query.value(column));
    }

private:
    QSqlQuery query;
    bool executed = false;
};

// The version of a row a load showed but whose version it did not read; no row has it.
constexpr qint64 UnknownVersion = -1;

QString weekChangedText(const QDate& weekStart, const QString& name) {
    return QObject::tr("The week of %1 of %2 was changed by someone else; reload it to see their "
                       "changes, or save again to replace them.")
        .arg(DateText(weekStart), name);
}

// Bound parameters per statement stay well below the server's limit.
constexpr int MostUseridsPerQuery = 500;
// Rows per insert statement: 30 values each, well within the server's limit.
constexpr int RowsPerUpsert = 200;

} // namespace

ServerBackend::ServerBackend(QSqlDriver* driver, const QString& connectionName)
    : Backend(driver), connectionName(connectionName) {}

ServerBackend* ServerBackend::attach(QSqlDatabase& db) {
    if (db.driverName() != ServerDriver)
        return nullptr;
    auto* backend = new ServerBackend(db.driver(), db.connectionName());
    RegisterBackend(db, backend);
    return backend;
}

QSqlDatabase ServerBackend::database() const {
    return QSqlDatabase::database(connectionName, false);
}

std::unique_ptr<PreparedStatement> ServerBackend::prepare(const QString& sql) {
    return std::make_unique<ServerStatement>(database(), sql);
}

qint64 ServerBackend::insert(const QString& sql, const QVariantList& values,
                             const QString& keyColumn) {
    // The server's driver knows no last id of its own; the server gives it back instead.
    QSqlQuery query = run(database(), sql + " returning " + keyColumn, values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 ServerBackend::lastInsertId() {
    // What the driver reports: the row's object id, which the tables do not have.
    return 0;
}

// The server's NOCASE folds far more than SQLite's (every script's case, widths, marks that
// print nothing); lower() under the "C" collation folds the ASCII letters alone. The unique
// indexes of a database the program creates are on the same expression, so they serve these.
QString ServerBackend::caseBlindEquals(const QString& column) const {
    return CaseBlindFolded(column) + " = " + CaseBlindFolded("?");
}

QString ServerBackend::caseBlindIn(const QString& column, qsizetype count) const {
    return CaseBlindFolded(column) + " in (" + QStringList(count, CaseBlindFolded("?")).join(", ") +
           ")";
}

void ServerBackend::writeWeekRows(const QDate& weekStart, WeekView view,
                                  const QVector<WeekRecord>& stores, const QStringList& removals) {
    const QSqlDatabase db = database();
    const QString stored = DateToStored(weekStart);
    // In a week the view loaded, a row it saw none of may not be written over: its check
    // could lock nothing, so another planner may have added one since.
    const bool loaded = weeks[int(view)].contains(weekStart);
    const WeekVersions seen = loaded ? weeks[int(view)].value(weekStart) : WeekVersions();
    const auto expectsNone = [&](const QString& userid) {
        return loaded && !seen.contains(CaseBlindKey(userid));
    };
    WeekVersions raced;
    QHash<QString, qint64> written;
    for (qsizetype first = 0; first < removals.size(); first += MostUseridsPerQuery) {
        const QStringList some = removals.mid(first, MostUseridsPerQuery);
        QVariantList values{stored};
        for (const QString& userid : some)
            values << userid;
        QSqlQuery deleted =
            run(db,
                "Delete from UserSchedule where StartDate = ? and " +
                    caseBlindIn("Userid", some.size()) + " returning Userid, xmin::text::bigint",
                values);
        while (deleted.next())
            if (expectsNone(deleted.value(0).toString()))
                raced.insert(CaseBlindKey(deleted.value(0).toString()),
                             deleted.value(1).toLongLong());
    }
    QVector<WeekRecord> replacing, adding;
    for (const WeekRecord& record : stores)
        (expectsNone(record.userid) ? adding : replacing) << record;
    QStringList updates;
    for (const QString& name : ShiftFieldNames())
        updates << name + " = excluded." + name;
    const QString row = "(?, ?" + QString(", ?").repeated(ShiftFieldNames().size()) + ")";
    // Rows the check locked are replaced; rows expected missing are only added, and one that
    // is there after all is someone else's.
    for (const bool adds : {false, true}) {
        const QVector<WeekRecord>& some = adds ? adding : replacing;
        const QString onConflict =
            adds ? QStringLiteral(" on conflict do nothing")
                 : " on conflict (" + weekKey() + ") do update set " + updates.join(", ");
        for (qsizetype first = 0; first < some.size(); first += RowsPerUpsert) {
            const qsizetype count = std::min<qsizetype>(RowsPerUpsert, some.size() - first);
            QVariantList values;
            for (qsizetype i = first; i < first + count; ++i) {
                values << some[i].userid << stored;
                for (const auto& field : some[i].shifts.fields)
                    values << TimeToStored(field);
            }
            QSqlQuery upserted =
                run(db,
                    "Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
                        ") values " + QStringList(count, row).join(", ") + onConflict +
                        " returning Userid, xmin::text::bigint",
                    values);
            while (upserted.next())
                written.insert(upserted.value(0).toString(), upserted.value(1).toLongLong());
        }
    }
    QSet<QString> writtenIds;
    for (auto row = written.cbegin(); row != written.cend(); ++row)
        writtenIds.insert(CaseBlindKey(row.key()));
    QVector<EmployeeRecord> notAdded;
    for (const WeekRecord& record : adding) {
        if (!writtenIds.contains(CaseBlindKey(record.userid))) {
            EmployeeRecord employee;
            employee.userid = record.userid;
            notAdded << employee;
        }
    }
    if (!notAdded.isEmpty()) {
        // The row met may be gone again by now: then none is seen.
        const WeekVersions now = currentVersions(weekStart, &notAdded, true);
        for (const EmployeeRecord& employee : notAdded) {
            const QString id = CaseBlindKey(employee.userid);
            raced.insert(id, now.value(id, 0));
        }
    }
    if (!raced.isEmpty())
        refuseRacedRows(weekStart, view, raced);
    // The rows written are this planner's from now on.
    takeWeekRows(weekStart, view, written, removals);
}

QString ServerBackend::weekKey() {
    if (weekKeyColumns.isEmpty()) {
        QSqlDatabase db = database();
        bool folded = false;
        QString error;
        if (!hasFoldedWeekIndex(db, &folded, &error))
            throw DatabaseError(error);
        weekKeyColumns = folded ? FoldedWeekKey : QStringLiteral("Userid, StartDate");
    }
    return weekKeyColumns;
}

void ServerBackend::refuseRacedRows(const QDate& weekStart, WeekView view,
                                    const WeekVersions& raced) {
    // Seen now, as a check that finds them sees them: the next save replaces them.
    WeekVersions& seen = weeks[int(view)][weekStart];
    for (auto row = raced.cbegin(); row != raced.cend(); ++row) {
        if (row.value() == 0)
            seen.remove(row.key());
        else
            seen.insert(row.key(), row.value());
    }
    QString name = raced.constBegin().key();
    for (const QString& id : checkedOrder)
        if (raced.contains(id)) {
            name = checkedNames.value(id, id);
            break;
        }
    throw DatabaseError(weekChangedText(weekStart, name));
}

// The week's rows of some employees, or of all when employees is null; locked when asked.
ServerBackend::WeekVersions ServerBackend::currentVersions(const QDate& weekStart,
                                                           const QVector<EmployeeRecord>* listed,
                                                           bool lock) {
    QString sql = "Select Userid, xmin::text::bigint from UserSchedule where StartDate = ?";
    QVariantList values{DateToStored(weekStart)};
    if (listed) {
        for (const EmployeeRecord& employee : *listed)
            values << employee.userid;
        sql += " and " + caseBlindIn("Userid", listed->size());
    }
    if (lock)
        sql += " for update";
    QSqlQuery query = run(database(), sql, values);
    WeekVersions versions;
    while (query.next())
        versions.insert(CaseBlindKey(query.value(0).toString()), query.value(1).toLongLong());
    return versions;
}

void ServerBackend::rememberWeekRows(const QDate& weekStart, WeekView view) {
    weeks[int(view)][weekStart] = currentVersions(weekStart, nullptr, false);
}

void ServerBackend::shownWeekRows(const QDate& weekStart, WeekView view,
                                  const QStringList& userids) {
    auto& seenWeeks = weeks[int(view)];
    if (!seenWeeks.contains(weekStart))
        return;
    WeekVersions& seen = seenWeeks[weekStart];
    QSet<QString> shown;
    for (const QString& userid : userids)
        shown.insert(CaseBlindKey(userid));
    // A row deleted before the load read the rows was not shown: none is seen. A row added
    // before it was shown in a version not known: any row there at a save differs from it.
    seen.removeIf([&](const auto& version) { return !shown.contains(version.key()); });
    for (const QString& id : shown)
        if (!seen.contains(id))
            seen.insert(id, UnknownVersion);
}

void ServerBackend::checkWeekRows(const QDate& weekStart, WeekView view,
                                  const QVector<EmployeeRecord>& listed) {
    if (listed.isEmpty())
        return;
    // A week this view never loaded shows nobody anything that could be stale.
    auto& seenWeeks = weeks[int(view)];
    if (!seenWeeks.contains(weekStart))
        return;
    checkedOrder.clear();
    checkedNames.clear();
    for (const EmployeeRecord& employee : listed) {
        checkedOrder << CaseBlindKey(employee.userid);
        checkedNames.insert(checkedOrder.last(), employee.name);
    }
    const WeekVersions now = currentVersions(weekStart, &listed, true);
    WeekVersions& seen = seenWeeks[weekStart];
    const EmployeeRecord* changed = nullptr;
    for (const EmployeeRecord& employee : listed) {
        if (TakeIfChanged(now, seen, CaseBlindKey(employee.userid)) && !changed)
            changed = &employee;
    }
    if (changed)
        throw DatabaseError(weekChangedText(weekStart, changed->name));
}

void ServerBackend::takeWeekRows(const QDate& weekStart, WeekView view,
                                 const QHash<QString, qint64>& written,
                                 const QStringList& removed) {
    WeekVersions& seen = weeks[int(view)][weekStart];
    auto& otherWeeks = weeks[int(view == WeekView::Day ? WeekView::Week : WeekView::Day)];
    WeekVersions* other = otherWeeks.contains(weekStart) ? &otherWeeks[weekStart] : nullptr;
    // The saving view's versions are those the save replaced (its check made them so).
    const auto takeInOther = [&](const QString& id, std::optional<qint64> version) {
        if (!other || other->value(id, 0) != seen.value(id, 0))
            return;
        if (version)
            other->insert(id, *version);
        else
            other->remove(id);
    };
    for (auto row = written.cbegin(); row != written.cend(); ++row) {
        const QString id = CaseBlindKey(row.key());
        takeInOther(id, row.value());
        seen.insert(id, row.value());
    }
    for (const QString& userid : removed) {
        const QString id = CaseBlindKey(userid);
        takeInOther(id, std::nullopt);
        seen.remove(id);
    }
}

bool ServerBackend::hasTable(const QString& table) {
    QSqlQuery query = run(database(),
                          "Select 1 from pg_class t join pg_namespace n on n.oid = t.relnamespace "
                          "where n.nspname = current_schema() and t.relname = lower(?) and "
                          "t.relkind in ('r', 'p')",
                          {table});
    return query.next();
}

void ServerBackend::addAbsenceTable() {
    // Definitions are not prepared: the server prepares queries only.
    for (const QString& statement : absenceStatements()) {
        QSqlQuery query(database());
        if (!query.exec(statement))
            throw DatabaseError(statementErrorText(query.lastError()));
    }
}

QHash<QString, qint64> ServerBackend::absenceVersions(const QStringList& userids,
                                                      const QDate& from, const QDate& to,
                                                      bool lock) {
    QHash<QString, qint64> versions;
    if (userids.isEmpty() || !hasTable(AbsenceTable))
        return versions;
    for (qsizetype first = 0; first < userids.size(); first += MostUseridsPerQuery) {
        const QStringList some = userids.mid(first, MostUseridsPerQuery);
        QVariantList values{DateToStored(from), DateToStored(to)};
        for (const QString& userid : some)
            values << userid;
        QSqlQuery query = run(database(),
                              "Select Userid, AbsenceDate, xmin::text::bigint from Absence where "
                              "AbsenceDate between ? and ? and " +
                                  caseBlindIn("Userid", some.size()) +
                                  (lock ? " for update" : ""),
                              values);
        while (query.next())
            versions.insert(
                AbsenceDayKey(query.value(0).toString(),
                              QDate::fromString(query.value(1).toString(), Qt::ISODate)),
                query.value(2).toLongLong());
    }
    return versions;
}

bool ServerBackend::absenceSeen(const QString& id, const QDate& date) const {
    for (const auto& [from, to] : absenceDays.value(id))
        if (date >= from && date <= to)
            return true;
    return false;
}

void ServerBackend::rememberAbsenceRows(const QStringList& userids, const QDate& from,
                                        const QDate& to) {
    const QHash<QString, qint64> now = absenceVersions(userids, from, to, false);
    for (const QString& userid : userids) {
        const QString id = CaseBlindKey(userid);
        for (QDate day = from; day <= to; day = day.addDays(1))
            absences.remove(AbsenceDayKey(id, day));
        if (!absenceDays[id].contains(qMakePair(from, to)))
            absenceDays[id].append({from, to});
    }
    absences.insert(now);
}

void ServerBackend::shownAbsenceRows(const QStringList& userids, const QDate& from,
                                     const QDate& to, const QStringList& dayKeys) {
    const QSet<QString> shown(dayKeys.cbegin(), dayKeys.cend());
    // As for the week rows: a row deleted before the read is seen as none, one added before it
    // in a version not known.
    for (const QString& userid : userids)
        for (QDate day = from; day <= to; day = day.addDays(1)) {
            const QString key = AbsenceDayKey(userid, day);
            if (!shown.contains(key))
                absences.remove(key);
            else if (!absences.contains(key))
                absences.insert(key, UnknownVersion);
        }
}

void ServerBackend::checkAbsenceRows(const QVector<QPair<QString, QDate>>& days,
                                     const QHash<QString, QString>& names) {
    if (days.isEmpty())
        return;
    QStringList userids;
    QSet<QString> ids;
    QDate from = days.first().second;
    QDate to = from;
    for (const auto& [userid, date] : days) {
        if (!ids.contains(CaseBlindKey(userid))) {
            ids.insert(CaseBlindKey(userid));
            userids << userid;
        }
        from = std::min(from, date);
        to = std::max(to, date);
    }
    const QHash<QString, qint64> now = absenceVersions(userids, from, to, true);
    const QPair<QString, QDate>* changed = nullptr;
    for (const auto& day : days) {
        const QString id = CaseBlindKey(day.first);
        if (!absenceSeen(id, day.second))
            continue;
        if (TakeIfChanged(now, absences, AbsenceDayKey(id, day.second)) && !changed)
            changed = &day;
    }
    if (changed)
        throw DatabaseError(QObject::tr("The absence of %1 on %2 was changed by someone else; "
                                        "reload it to see their changes, or save again to "
                                        "replace them.")
                                .arg(names.value(CaseBlindKey(changed->first), changed->first),
                                     DateText(changed->second)));
}

void ServerBackend::takeAbsenceRows(const QVector<QPair<QString, QDate>>& days) {
    if (days.isEmpty())
        return;
    QStringList userids;
    QDate from = days.first().second;
    QDate to = from;
    for (const auto& [userid, date] : days) {
        userids << userid;
        from = std::min(from, date);
        to = std::max(to, date);
    }
    userids.removeDuplicates();
    const QHash<QString, qint64> now = absenceVersions(userids, from, to, false);
    for (const auto& [userid, date] : days) {
        const QString key = AbsenceDayKey(userid, date);
        if (now.contains(key))
            absences.insert(key, now.value(key));
        else
            absences.remove(key);
    }
}

// The version of a template row; 0 when there is none.
qint64 ServerBackend::templateVersion(qint64 id, bool lock) {
    QSqlQuery query = run(database(),
                          QString("Select xmin::text::bigint from ScheduleTemplate where "
                                  "SchedTempId = ?") +
                              (lock ? " for update" : ""),
                          {id});
    return query.next() ? query.value(0).toLongLong() : 0;
}

void ServerBackend::rememberTemplateRow(qint64 id, const QString& name) {
    // A name reaches one opened template: the latest opened by it.
    templates.removeIf(
        [&](const auto& opened) { return CaseBlindEqual(opened.value().name, name); });
    templates[id] = {templateVersion(id, false), name};
}

void ServerBackend::checkTemplateRow(qint64 id, const QString& name, TemplateWrite write) {
    const auto opened = templates.find(id);
    if (opened == templates.end())
        return;
    const qint64 now = templateVersion(id, true);
    if (now == opened->version)
        return;
    // Seen now: the next try replaces it.
    opened->version = now;
    // A rename or delete replaces nothing of theirs but the name or the row.
    const QString again = write == TemplateWrite::Rename ? QObject::tr("rename it again to rename "
                                                                       "it all the same")
                          : write == TemplateWrite::Delete
                              ? QObject::tr("delete it again to delete it all the same")
                              : QObject::tr("save again to replace them");
    throw DatabaseError(QObject::tr("The template %1 was changed by someone else; open it again "
                                    "to see their changes, or %2.")
                            .arg(name, again));
}

void ServerBackend::forgetTemplateRow(qint64 id) {
    templates.remove(id);
}

std::optional<qint64> ServerBackend::openedTemplateId(const QString& name) {
    for (auto opened = templates.cbegin(); opened != templates.cend(); ++opened)
        if (CaseBlindEqual(opened->name, name))
            return opened.key();
    return std::nullopt;
}

qint64 ServerBackend::employeeVersion(qint64 rowId, bool lock) {
    QSqlQuery query = run(database(),
                          QString("Select xmin::text::bigint from UserInfo where rowid = ?") +
                              (lock ? " for update" : ""),
                          {rowId});
    return query.next() ? query.value(0).toLongLong() : 0;
}

QVector<EmployeeRecord>
ServerBackend::rememberEmployeeRows(const std::function<QVector<EmployeeRecord>()>& list) {
    QSqlQuery query = run(database(), "Select rowid, xmin::text::bigint from UserInfo");
    QHash<qint64, qint64> versions;
    while (query.next())
        versions.insert(query.value(0).toLongLong(), query.value(1).toLongLong());
    query.finish();
    const QVector<EmployeeRecord> listed = list();
    employees.clear();
    for (const EmployeeRecord& employee : listed)
        employees.insert(employee.rowId, {versions.value(employee.rowId), employee.name});
    return listed;
}

void ServerBackend::checkEmployeeRow(qint64 rowId) {
    const auto listed = employees.find(rowId);
    if (listed == employees.end())
        return;
    const qint64 now = employeeVersion(rowId, true);
    if (now == listed->version)
        return;
    listed->version = now;
    throw DatabaseError(QObject::tr("The employee %1 was changed by someone else; choose the "
                                    "employee again to see their changes, or make the change "
                                    "again to replace them.")
                            .arg(listed->name));
}

void ServerBackend::takeEmployeeRow(qint64 rowId) {
    if (const auto listed = employees.find(rowId); listed != employees.end())
        listed->version = employeeVersion(rowId, false);
}

void ServerBackend::announceSave() {
    run(database(), "Select pg_notify(?, '')", {SavedChannel});
}

void ServerBackend::followOtherSaves(QObject* receiver, const std::function<void()>& handler) {
    QSqlDriver* driver = database().driver();
    if (!driver->subscribeToNotification(SavedChannel))
        return;
    follower = receiver;
    othersSaved = handler;
    QObject::connect(
        driver, &QSqlDriver::notification, receiver,
        [handler](const QString& name, QSqlDriver::NotificationSource source, const QVariant&) {
            if (name == SavedChannel && source != QSqlDriver::SelfSource)
                handler();
        });
}

bool ServerBackend::reach(QString* error) {
    QSqlDatabase db = database();
    if (db.isOpen())
        return true;
    // The server ended the connection (a restart, its process stopped): libpq does not connect
    // again by itself, so a new connection is opened with the same settings. The row versions
    // this planner saw stay, and the next save is checked against them.
    db.close();
    if (!db.open()) {
        *error = unreachableText();
        return false;
    }
    if (follower) {
        db.driver()->subscribeToNotification(SavedChannel);
        // Saves made while no connection listened were not heard; the follower reads what
        // holds no edits again once the action that reconnected is done.
        QMetaObject::invokeMethod(follower, othersSaved, Qt::QueuedConnection);
    }
    return true;
}

QString ServerBackend::unreachableText() const {
    const QSqlDatabase db = database();
    if (db.isOpen())
        return {};
    QString server = db.hostName().isEmpty() ? QStringLiteral("localhost") : db.hostName();
    if (db.port() > 0)
        server += ':' + QString::number(db.port());
    return QObject::tr("The server %1 cannot be reached; your changes are kept.").arg(server);
}

void ServerBackend::explainFailedWrite(QString* error) {
    // A connection the server ended before the commit took what the save wrote with it; the
    // edits stay on screen to be saved again.
    if (const QString lost = unreachableText(); !lost.isEmpty())
        *error = lost;
}
