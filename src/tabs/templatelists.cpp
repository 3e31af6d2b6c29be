/*
 * Reads the template names into a list only while it is empty, so repeated calls cost no read.
 */
#include "tabs/templatelists.h"

#include "data/database.h"
#include "data/templatestore.h"
#include "widgets/listroutines.h"

#include <QListWidget>

void FillTemplateList(QSqlDatabase& db, QListWidget* list) {
    if (list->count() > 0)
        return;
    TryRead(db, [&] {
        return FillListFromField(TemplateNamesByName(db), list);
    });
}
