#pragma once

#include <QSqlDatabase>
#include <QString>

class QListWidget;

// The lists of templates that several tabs show.

// Fills an empty list with all template names, by name.
void FillTemplateList(QSqlDatabase& db, QListWidget* list);
