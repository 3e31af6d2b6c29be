#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Records the statements that SQLite connections start, through the engine's trace hook, so
// that a test can count what a window read from its file. Every connection opened after
// StartStatementTrace is traced, also the one a window opens while it is constructed.
void StartStatementTrace();

// The statements the connection under db started since the trace began or was last cleared,
// as their SQL text.
QStringList TracedStatements(QSqlDatabase& db);
void ClearStatementTrace();

// The traced reads of employee names from UserInfo on db's connection: the whole list or a
// template's part of it.
QStringList EmployeeListReads(QSqlDatabase& db);
