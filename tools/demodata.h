#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Writes believable demo data into a database whose three tables are empty: shift templates,
// employees with odd-week and even-week templates, override weeks around today and a few
// absences (a week of leave next week, a sick day today). Everything but the dates of the
// override weeks and the absences is the same on every run. All of it is written in one transaction;
// on failure nothing is written and error holds the engine's message.
bool WriteDemoData(QSqlDatabase& db, const QDate& today, QString* error);
