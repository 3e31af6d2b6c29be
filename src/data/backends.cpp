#include "data/backends.h"

#include "data/databaseerror.h"
#include "data/filebackend.h"
#include "data/serverbackend.h"

#include <QCoreApplication>

Backend* FindBackend(const QSqlDatabase& db) {
    if (Backend* backend = RegisteredBackend(db))
        return backend;
    if (!db.driver())
        return nullptr;
    // A connection opened otherwise than by the program's openings (a tool's, a test's).
    QSqlDatabase connection = db;
    if (Backend* backend = FileBackend::attach(connection, false))
        return backend;
    return ServerBackend::attach(connection);
}

Backend& BackendOf(const QSqlDatabase& db) {
    if (Backend* backend = FindBackend(db))
        return *backend;
    throw DatabaseError(QCoreApplication::translate("Backend", "No database of a known kind"));
}

Statement Query(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    Statement statement(db, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    return statement;
}
