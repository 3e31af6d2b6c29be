#include "tabs/templatelists.h"

#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "widgets/listroutines.h"

#include <QListWidget>

void FillTemplateList(QSqlDatabase& db, QListWidget* list) {
    if (list->count() > 0)
        return;
    TryRead(db, [&] {
        QSqlQuery records = ExecOrThrow(db, AllTemplatesByNameQuery);
        return FillListFromField(records, "TempName", list);
    });
}
