#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The SQLite connection under a QSqlDatabase, for reads and writes where Qt's query layer,
// one variant per value, is the cost. Throws DatabaseError when the driver is not SQLite.
sqlite3* SqliteHandle(QSqlDatabase& db);

// One prepared statement on that connection, reused by resetting it. Engine failures throw
// DatabaseError with the text EngineErrorText gives for the error Qt's driver would report.
class SqliteStatement {
public:
    SqliteStatement(QSqlDatabase& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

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
    QString errorText(const QString& driverText) const;
    [[noreturn]] void fail(const QString& driverText) const;

    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
};
