#include "tabs/templatelists.h"

#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "widgets/listroutines.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QSignalBlocker>

void FillTemplateList(QSqlDatabase& db, QListWidget* list) {
    if (list->count() > 0)
        return;
    TryRead(db, [&] {
        QSqlQuery records = ExecOrThrow(db, AllTemplatesByNameQuery);
        return FillListFromField(records, "TempName", list);
    });
}

void FillTemplateFilter(QSqlDatabase& db, QComboBox* filter) {
    if (filter->count() > 0)
        return;
    const std::optional<QVector<TemplateRecord>> templates =
        TryRead(db, [&] { return QueryTemplates(db); });
    if (!templates)
        return;
    {
        // Only the selection of "All" below may run the filter.
        const QSignalBlocker blocker(filter);
        for (const TemplateRecord& record : *templates)
            filter->addItem(record.name);
        filter->insertItem(0, QCoreApplication::translate("TemplateTab", "All"));
        filter->setCurrentIndex(-1);
    }
    filter->setCurrentIndex(0);
}

void ClearTemplateFilter(QComboBox* filter) {
    const QSignalBlocker blocker(filter);
    filter->clear();
}
