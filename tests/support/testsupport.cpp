#include "testsupport.h"

#include "data/database.h"

#include <QDir>
#include <QTest>

QString CreateFixtureDatabase(const QTemporaryDir& dir, const QString& fileName)
{
    const QString path = QDir(dir.path()).filePath(fileName);
    QString error;
    if (!CreateDatabaseFile(path, &error, "fixture-create"))
        qFatal("cannot create fixture database: %s", qPrintable(error));
    return path;
}

QSqlDatabase FixtureConnection(const QString& path, const QString& connectionName)
{
    if (QSqlDatabase::contains(connectionName))
        return QSqlDatabase::database(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=1000");
    if (!db.open())
        qFatal("cannot open fixture connection");
    return db;
}
