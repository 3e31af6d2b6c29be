#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>

class QWidget;

// Adds the field's value of every record of an executed query to the end of a QListWidget
// or QComboBox (an empty value adds an empty entry); the list is not cleared first.
// Gives the number of entries added.
int FillListFromField(QSqlQuery& records, const QString& field, QWidget* list);
// The same with the field's values read already.
int FillListFromField(const QStringList& values, QWidget* list);

// Selects the first entry that begins with text (exactly, or ignoring case), which raises the
// list's selection handling as a user's click would. False when no entry matches.
bool SelectListItem(QWidget* list, const QString& text, bool caseSensitive = true);

class QListWidget;

// The row of a list's selected entry, or -1 when nothing is selected (or there is no list).
int SelectedRow(const QListWidget* list);
