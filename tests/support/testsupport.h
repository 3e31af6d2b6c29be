#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// Creates an empty database with the three tables at dir/kestrane.mdb and gives its path.
QString CreateFixtureDatabase(const QTemporaryDir& dir, const QString& fileName = "kestrane.mdb");

// Opens a second connection to a database file for arranging and checking fixture rows.
QSqlDatabase FixtureConnection(const QString& path, const QString& connectionName = "fixture");
