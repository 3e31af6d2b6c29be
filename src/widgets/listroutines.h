#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Adds the field's values, read already from every record, to the end of a QListWidget or
// QComboBox (an empty value adds an empty entry); the list is not cleared first. Gives the
// number of entries added.
int FillListFromField(const QStringList& values, QWidget* list);

// Selects the first entry that begins with text (exactly, or ignoring case), which raises the
// list's selection handling as a user's click would. False when no entry matches.
bool SelectListItem(QWidget* list, const QString& text, bool caseSensitive = true);

class QListWidget;

// The row of a list's selected entry, or -1 when nothing is selected (or there is no list).
int SelectedRow(const QListWidget* list);
