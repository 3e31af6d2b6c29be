#include "statementtrace.h"

#include "data/filebackend.h"

#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// The log outlives every connection that writes into it.
QHash<sqlite3*, QStringList>& statementLog() {
    static QHash<sqlite3*, QStringList> log;
    return log;
}

int traceStatement(unsigned type, void*, void* statement, void* text) {
    if (type == SQLITE_TRACE_STMT) {
        auto* prepared = static_cast<sqlite3_stmt*>(statement);
        // The text is unexpanded, so bound values still show as placeholders.
        statementLog()[sqlite3_db_handle(prepared)] << QString::fromUtf8(static_cast<char*>(text));
    }
    return 0;
}

int traceConnection(sqlite3* connection, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

void StartStatementTrace() {
    // SQLite ignores a second registration of the same function, so repeated calls do not log
    // twice.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
}

QStringList TracedStatements(QSqlDatabase& db) {
    return statementLog().value(SqliteHandle(db));
}

void ClearStatementTrace() {
    statementLog().clear();
}

QStringList EmployeeListReads(QSqlDatabase& db) {
    static const QRegularExpression read(R"(^\s*select\s.*\bName\b.*\bfrom\s+UserInfo\b)",
                                         QRegularExpression::CaseInsensitiveOption);
    return TracedStatements(db).filter(read);
}
