#include "widgets/listroutines.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVariant>

namespace {

// An empty combo box selects its first entry by itself, which would run its click handling as
// if the user had chosen it; filling is not choosing, so the selection is kept.
void addToCombo(QComboBox* combo, const QString& text) {
    const int selected = combo->currentIndex();
    // Blocks before the insertion, since adding to an empty box already changes its index; the
    // restore below, to -1 in that case, stays silent too.
    const QSignalBlocker blocker(combo);
    combo->addItem(text);
    combo->setCurrentIndex(selected);
}

void addEntry(QWidget* list, const QString& text) {
    if (auto* listWidget = qobject_cast<QListWidget*>(list))
        listWidget->addItem(text);
    else if (auto* combo = qobject_cast<QComboBox*>(list))
        addToCombo(combo, text);
}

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

int FillListFromField(const QStringList& values, QWidget* list) {
    for (const QString& value : values)
        addEntry(list, value);
    return int(values.size());
}

bool SelectListItem(QWidget* list, const QString& text, bool caseSensitive) {
    const QStringList items = entries(list);
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < items.size(); ++i) {
        // A prefix is enough and list order decides: "Ann" takes "Anna" if that comes before
        // "Ann". An empty text matches the first entry.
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

int SelectedRow(const QListWidget* list) {
    if (!list)
        return -1;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // Asks for the selection, not the current row, because a list can have a current row with
    // nothing selected.
    return selected.isEmpty() ? -1 : list->row(selected.first());
}
