#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Writes believable demo data into an empty database, with override weeks around today.
bool WriteDemoData(QSqlDatabase& db, const QDate& today, QString* error);
