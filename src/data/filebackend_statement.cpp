#include "data/filebackend_statement.h"

#include "core/clocktext.h"
#include "data/databaseerror.h"
#include "data/rowtypes.h"

#include <QCoreApplication>
#include <QSqlError>
#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* connection, const QString& sql) : connection(connection) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) !=
        SQLITE_OK)
        fail(QCoreApplication::translate("QSQLiteResult", "Unable to execute statement"));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement);
}

void SqliteStatement::bind(int parameter, const QString& text) {
    if (sqlite3_bind_text16(statement, parameter, text.utf16(), int(text.size() * sizeof(QChar)),
                            SQLITE_TRANSIENT) != SQLITE_OK)
        fail(QCoreApplication::translate("QSQLiteResult", "Unable to bind parameters"));
}

void SqliteStatement::bind(int parameter, const std::optional<QTime>& time) {
    const QVariant stored = TimeToStored(time);
    if (stored.isNull()) {
        bindNull(parameter);
        return;
    }
    bind(parameter, stored.toString());
}

void SqliteStatement::bind(int parameter, qint64 value) {
    if (sqlite3_bind_int64(statement, parameter, value) != SQLITE_OK)
        fail(QCoreApplication::translate("QSQLiteResult", "Unable to bind parameters"));
}

// As Qt's driver binds them: NULL (a null text too), whole numbers and truth values as
// integers, the rest as text.
void SqliteStatement::bind(int parameter, const QVariant& value) {
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull())) {
        bindNull(parameter);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        bind(parameter, value.toLongLong());
        return;
    default:
        bind(parameter, value.toString());
    }
}

void SqliteStatement::bindNull(int parameter) {
    if (sqlite3_bind_null(statement, parameter) != SQLITE_OK)
        fail(QCoreApplication::translate("QSQLiteResult", "Unable to bind parameters"));
}

bool SqliteStatement::step() {
    switch (sqlite3_step(statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        const QString text =
            errorText(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"));
        sqlite3_reset(statement);
        throw DatabaseError(text);
    }
}

int SqliteStatement::run() {
    while (step()) {
    }
    const int changed = sqlite3_changes(connection);
    reset();
    return changed;
}

void SqliteStatement::reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement, column);
}

QString SqliteStatement::text(int column) const {
    // Files keep their text as UTF-8: reading it so spares the engine a conversion of its own.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text)
        return QString();
    const int bytes = sqlite3_column_bytes(statement, column);
    return bytes == 0 ? QStringLiteral("") : QString::fromUtf8(text, bytes);
}

std::optional<QTime> SqliteStatement::time(int column) const {
    // NULL reads as no text at all.
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text)
        return std::nullopt;
    const int bytes = sqlite3_column_bytes(statement, column);
    // The stored form is read from its bytes, without a text made for it.
    const QTime quick =
        ParseClockText(QUtf8StringView(reinterpret_cast<const char*>(text), bytes), ClockSeconds);
    if (quick.isValid())
        return quick;
    return TimeFromStored(QString::fromUtf8(reinterpret_cast<const char*>(text), bytes));
}

QString SqliteStatement::errorText(const QString& driverText) const {
    return EngineErrorText(QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(connection)),
                                     QSqlError::StatementError,
                                     QString::number(sqlite3_errcode(connection))));
}

void SqliteStatement::fail(const QString& driverText) const {
    throw DatabaseError(errorText(driverText));
}
