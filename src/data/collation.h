#pragma once

#include <QCollator>
#include <QSqlDatabase>

// Name of the collation that orders names as a person reads them (Ä beside A, not after z),
// ignoring case. It is registered on each connection and used in ORDER BY only, so the file
// stays readable and writable by any SQLite tool.
inline constexpr const char* NameCollation = "PersonName";

// The collator behind the collation, for sorting names in the program as ORDER BY would.
QCollator NameCollator();

// Registers the collation on an open SQLite connection; false when it is not SQLite.
bool RegisterNameCollation(QSqlDatabase& db);
