#pragma once

#include <QSqlDatabase>
#include <QString>

class QComboBox;
class QListWidget;

// The lists of templates that several tabs show.

// Fills an empty list with all template names, by name.
void FillTemplateList(QSqlDatabase& db, QListWidget* list);
// Fills the empty template filter: "All", then the templates in stored order; selects "All",
// which runs the filter.
void FillTemplateFilter(QSqlDatabase& db, QComboBox* filter);
// Empties the template filter without running it.
void ClearTemplateFilter(QComboBox* filter);
