#pragma once

#include <QCollator>

// Name of the collation that orders names as a person reads them (Ä beside A, not after z),
// ignoring case. Each backend gives it to its connections, and it is used in ORDER BY only, so
// the file stays readable and writable by any SQLite tool.
inline constexpr const char* NameCollation = "PersonName";

// The collator behind the collation, for sorting names in the program as ORDER BY would.
QCollator NameCollator();
