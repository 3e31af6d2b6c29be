#pragma once

#include <QByteArray>
#include <QString>

// Ways a page of an index can be damaged on disk while the file still opens and reads.
enum class IndexDamage {
    // The page header's count of fragmented bytes is wrong: every check of the pages finds it.
    PageHeader,
    // A key differs from its table's row in its last byte: only a check of the indexes against
    // their tables finds it.
    Key,
};

// Overwrites bytes of the root page of index in the database file at path, found through
// sqlite_master.rootpage and the page size, and gives that page's number. Key damage changes the
// key given, which must be on that page. Fails the test program when the page is not there.
int DamageIndexPage(const QString& path, const QString& index, IndexDamage damage,
                    const QByteArray& key = {});
