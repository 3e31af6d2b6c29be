/*
 * Gives SQLite a name order that follows the user's language. RegisterNameCollation hands a
 * collator made by NameCollator to one connection, and SQLite then calls compareNames with it for
 * each comparison. A connection that is opened again needs the collation registered again.
 */
#include "data/collation.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDriver>
#include <QVariant>
#include <memory>
#include <sqlite3.h>

namespace {

int compareNames(void* context, int leftBytes, const void* left, int rightBytes,
                 const void* right) {
    const auto* collator = static_cast<const QCollator*>(context);
    // SQLite gives lengths in bytes, two for each QChar. The strings borrow its memory without
    // copying and must not outlive the call.
    const QString a = QString::fromRawData(static_cast<const QChar*>(left), leftBytes / 2);
    const QString b = QString::fromRawData(static_cast<const QChar*>(right), rightBytes / 2);
    return collator->compare(a, b);
}

void destroyCollator(void* context) {
    delete static_cast<QCollator*>(context);
}

} // namespace

QCollator NameCollator() {
    // The C locale would compare code points, which is the very order to avoid.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool RegisterNameCollation(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The type name is checked first because the cast below reads the handle as a sqlite3 pointer
    // unconditionally.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData());
    if (!connection)
        return false;
    auto collator = std::make_unique<QCollator>(NameCollator());
    if (sqlite3_create_collation_v2(connection, NameCollation, SQLITE_UTF16_ALIGNED, collator.get(),
                                    compareNames, destroyCollator) != SQLITE_OK)
        return false; // SQLite calls destroyCollator only once it has taken the collator
    // SQLite owns the collator from here on and frees it through destroyCollator.
    collator.release();
    return true;
}
