#include "data/statement.h"

#include "data/database.h"
#include "data/records.h"
#include "data/server.h"

#include <QSqlError>
#include <QVariant>

Statement::Statement(QSqlDatabase& db, const QString& sql) {
    if (!IsServerDatabase(db)) {
        file = std::make_unique<SqliteStatement>(db, sql);
        return;
    }
    server.emplace(db);
    // Rows are read once, first to last: the driver keeps no copy of those already read.
    server->setForwardOnly(true);
    if (!server->prepare(sql))
        throw DatabaseError(EngineErrorText(server->lastError()));
}

Statement::~Statement() = default;

// QSqlQuery counts positions from 0, so parameter 1 here becomes position 0 there.
void Statement::bind(int parameter, const QString& text) {
    if (file)
        file->bind(parameter, text);
    else
        server->bindValue(parameter - 1, text);
}

void Statement::bind(int parameter, const std::optional<QTime>& time) {
    if (file)
        file->bind(parameter, time);
    else
        server->bindValue(parameter - 1, TimeToStored(time));
}

bool Statement::step() {
    if (file)
        return file->step();
    if (!executed) {
        ExecOrThrow(*server);
        executed = true;
    }
    if (server->next())
        return true;
    if (server->lastError().isValid())
        throw DatabaseError(EngineErrorText(server->lastError()));
    return false;
}

int Statement::run() {
    if (file)
        return file->run();
    ExecOrThrow(*server);
    // Read before reset, which finishes the result the count belongs to.
    const int changed = server->numRowsAffected();
    reset();
    return changed;
}

void Statement::reset() {
    if (file) {
        file->reset();
        return;
    }
    // Ends the result here, so that the next statement on the connection can run.
    server->finish();
    executed = false;
}

bool Statement::isNull(int column) const {
    return file ? file->isNull(column) : server->isNull(column);
}

qint64 Statement::integer(int column) const {
    return file ? file->integer(column) : server->value(column).toLongLong();
}

QString Statement::text(int column) const {
    return file ? file->text(column) : server->value(column).toString();
}

std::optional<QTime> Statement::time(int column) const {
    return file ? file->time(column) : TimeFromStored(server->value(column));
}
