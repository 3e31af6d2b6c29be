#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Opens the database at path under its own connection, runs work on it and closes it again,
// as the commands that read or write a plan do. A database that cannot be opened, or an engine
// error leaving work, goes to report and gives exit status 1; otherwise work's status.
int RunOnDatabase(const QString& path, const QString& connection,
                  const std::function<int(QSqlDatabase&)>& work,
                  const std::function<int(const QString& message)>& report);
