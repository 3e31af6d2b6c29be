#pragma once

#include "data/sqlitestatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <memory>
#include <optional>

// One prepared statement on either engine, reused by resetting it: on an SQLite file the
// engine's own statement (SqliteStatement), on a server a prepared, forward-only QSqlQuery.
// Engine failures throw DatabaseError with the engine's text.
class Statement {
public:
    Statement(QSqlDatabase& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQL.
    void bind(int parameter, const QString& text);
    void bind(int parameter, const std::optional<QTime>& time);
    // True while a row is there to read; false once the statement is done.
    bool step();
    // Steps a statement that returns no rows, then resets it for the next use; gives the
    // number of rows it changed.
    int run();
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    // A stored time ("HH:MM:SS"); nullopt for NULL, empty or unreadable text.
    std::optional<QTime> time(int column) const;

private:
    std::unique_ptr<SqliteStatement> file;
    std::optional<QSqlQuery> server;
    bool executed = false;
};
