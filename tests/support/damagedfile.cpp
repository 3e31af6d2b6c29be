#include "damagedfile.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

struct PagePlace {
    int page = 0;
    qint64 size = 0;
};

PagePlace indexRootPage(const QString& path, const QString& index) {
    const QString connection = "damage-" + path;
    PagePlace place;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s to damage it", qPrintable(path));
        QSqlQuery query(db);
        query.prepare("Select rootpage from sqlite_master where type = 'index' and name = ?");
        query.addBindValue(index);
        if (query.exec() && query.next())
            place.page = query.value(0).toInt();
        if (query.exec("PRAGMA page_size") && query.next())
            place.size = query.value(0).toLongLong();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (place.page < 2 || place.size <= 0)
        qFatal("%s has no index %s", qPrintable(path), qPrintable(index));
    return place;
}

} // namespace

int DamageIndexPage(const QString& path, const QString& index, IndexDamage damage,
                    const QByteArray& key) {
    const PagePlace place = indexRootPage(path, index);
    QFile file(path);
    const qint64 start = (place.page - 1) * place.size;
    if (!file.open(QIODevice::ReadWrite) || !file.seek(start))
        qFatal("cannot open %s to damage it", qPrintable(path));
    QByteArray page = file.read(place.size);
    // A b-tree page other than the first begins with its header; byte 7 counts its fragments.
    constexpr int FragmentedBytes = 7;
    if (damage == IndexDamage::PageHeader) {
        page[FragmentedBytes] = char(page[FragmentedBytes] + 5);
    } else {
        const qsizetype found = page.indexOf(key);
        if (key.isEmpty() || found < 0)
            qFatal("the key %s is not on the page of %s", key.constData(), qPrintable(index));
        page[found + key.size() - 1] = char(page[found + key.size() - 1] + 1);
    }
    if (!file.seek(start) || file.write(page) != page.size() || !file.flush())
        qFatal("cannot damage %s", qPrintable(path));
    return place.page;
}
