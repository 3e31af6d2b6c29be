#pragma once

#include "data/backend.h"

#include <QString>
#include <QTime>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement of the file backend, on SQLite's own connection: reads and writes
// where Qt's query layer, one variant per value, is the cost. Engine failures throw
// DatabaseError with the text EngineErrorText gives for the error Qt's driver would report.
class SqliteStatement final : public PreparedStatement {
public:
    SqliteStatement(sqlite3* connection, const QString& sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int parameter, const QString& text) override;
    void bind(int parameter, const std::optional<QTime>& time) override;
    void bind(int parameter, qint64 value) override;
    void bind(int parameter, const QVariant& value) override;
    bool step() override;
    int run() override;
    void reset() override;

    bool isNull(int column) const override;
    qint64 integer(int column) const override;
    QString text(int column) const override;
    std::optional<QTime> time(int column) const override;

private:
    QString errorText(const QString& driverText) const;
    [[noreturn]] void fail(const QString& driverText) const;
    void bindNull(int parameter);

    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
};
