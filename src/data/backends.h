#pragma once

#include "data/backend.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

// The backend of a connection: the one its opening gave it (OpenScheduleDb, CreateDatabaseFile,
// ConnectServerDatabase), else one made for the engine of its driver, without a file watch.
// Throws DatabaseError for a connection of no engine the program knows.
Backend& BackendOf(const QSqlDatabase& db);
// As BackendOf; null instead of the error.
Backend* FindBackend(const QSqlDatabase& db);

// One prepared statement on a connection, reused by resetting it, through its backend.
// Parameters count from 1, as in SQL. Engine failures throw DatabaseError with the engine's
// text.
class Statement {
public:
    Statement(const QSqlDatabase& db, const QString& sql) : prepared(BackendOf(db).prepare(sql)) {}
    explicit Statement(std::unique_ptr<PreparedStatement> prepared)
        : prepared(std::move(prepared)) {}

    void bind(int parameter, const QString& text) { prepared->bind(parameter, text); }
    void bind(int parameter, const std::optional<QTime>& time) { prepared->bind(parameter, time); }
    void bind(int parameter, qint64 value) { prepared->bind(parameter, value); }
    void bind(int parameter, const QVariant& value) { prepared->bind(parameter, value); }
    // True while a row is there to read; false once the statement is done.
    bool step() { return prepared->step(); }
    // Steps a statement that returns no rows, then resets it for the next use; gives the
    // number of rows it changed.
    int run() { return prepared->run(); }
    void reset() { prepared->reset(); }

    bool isNull(int column) const { return prepared->isNull(column); }
    qint64 integer(int column) const { return prepared->integer(column); }
    QString text(int column) const { return prepared->text(column); }
    // A stored time ("HH:MM:SS"); nullopt for NULL, empty or unreadable text.
    std::optional<QTime> time(int column) const { return prepared->time(column); }

private:
    std::unique_ptr<PreparedStatement> prepared;
};

// A statement with the values bound in order, ready to step through its rows.
Statement Query(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// While it lives, the statements of the connection do not check its file again: the read or
// the save it spans checked the file as it began.
class CheckedScope {
public:
    explicit CheckedScope(Backend& backend) : backend(backend) { backend.enterCheckedScope(); }
    ~CheckedScope() { backend.leaveCheckedScope(); }
    CheckedScope(const CheckedScope&) = delete;
    CheckedScope& operator=(const CheckedScope&) = delete;

private:
    Backend& backend;
};
