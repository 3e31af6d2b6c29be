/*
 * Fills and searches a QListWidget or a QComboBox through a plain QWidget pointer, telling them
 * apart with qobject_cast at each access.
 */
#include "data/listroutines.h"

#include <QComboBox>
#include <QListWidget>
#include <QVariant>

namespace {

void addEntry(QWidget* list, const QString& text) {
    if (auto* listWidget = qobject_cast<QListWidget*>(list))
        listWidget->addItem(text);
    else if (auto* combo = qobject_cast<QComboBox*>(list))
        combo->addItem(text);
}

// Keeps the widget's order, so an index in the result is also the row to select; another kind of
// widget gives an empty list.
QStringList entries(QWidget* list) {
    QStringList result;
    if (auto* listWidget = qobject_cast<QListWidget*>(list)) {
        for (int i = 0; i < listWidget->count(); ++i)
            result << listWidget->item(i)->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(list)) {
        for (int i = 0; i < combo->count(); ++i)
            result << combo->itemText(i);
    }
    return result;
}

} // namespace

int FillListFromField(QSqlQuery& records, const QString& field, QWidget* list) {
    int added = 0;
    // Starts with the record after the query's current one and appends to what the list already
    // holds.
    while (records.next()) {
        addEntry(list, records.value(field).toString());
        ++added;
    }
    return added;
}

bool SelectListItem(QWidget* list, const QString& text, bool caseSensitive) {
    const QStringList items = entries(list);
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < items.size(); ++i) {
        // The first entry that begins with text wins: "An" in Bob, Anna, Andy selects index 1. An
        // empty text matches the first entry; without a match the selection stays.
        if (!items[i].startsWith(text, sensitivity))
            continue;
        if (auto* listWidget = qobject_cast<QListWidget*>(list))
            listWidget->setCurrentRow(i);
        else if (auto* combo = qobject_cast<QComboBox*>(list))
            combo->setCurrentIndex(i);
        return true;
    }
    return false;
}
