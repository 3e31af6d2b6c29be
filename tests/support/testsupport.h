#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// Creates an empty database with the three tables at dir/kestrane.mdb and gives its path.
QString CreateFixtureDatabase(const QTemporaryDir& dir, const QString& fileName = "kestrane.mdb");

// Opens a second connection to a database file for arranging and checking fixture rows.
QSqlDatabase FixtureConnection(const QString& path, const QString& connectionName = "fixture");

#include <QStringList>
#include <memory>

// Adds employees (id, name, odd-week template id, even-week template id) with all fields.
void AddFixtureEmployee(QSqlDatabase& db, const QString& id, const QString& name, qint64 week1 = 0,
                        qint64 week2 = 0);

// What the test saw of a modal dialog it answered.
struct SeenDialog {
    bool seen = false;
    QString title;
    QString message; // the text of its lblMessage, when it has one
    QStringList visibleButtons;
};

// Answers the next modal dialog once it is shown: records what it shows, then clicks the
// child button with the given objectName ("cmd1" Yes, "cmd2" No, "cmdOK" ...), or, with an
// empty name, presses a key on it (which closes an informational message).
std::shared_ptr<SeenDialog> AnswerNextDialog(const QString& buttonObjectName = QString());
