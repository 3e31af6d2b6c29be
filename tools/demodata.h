#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Writes believable demo data into a database whose three tables are empty: shift templates,
// employees with odd-week and even-week templates, and override weeks around today. Everything
// but the override dates is the same on every run. All of it is written in one transaction;
// on failure nothing is written and error holds the engine's message.
bool WriteDemoData(QSqlDatabase& db, const QDate& today, QString* error);
