#include "data/templatestore.h"

#include "data/database.h"
#include "data/records.h"
#include "data/rowversions.h"

#include <QCoreApplication>
#include <optional>

namespace {

// Runs a change in one transaction; work gives the outcome of a change the engine took.
TemplateChangeResult runChange(QSqlDatabase& db, const std::function<TemplateChange()>& work) {
    TemplateChangeResult result;
    if (!RunInTransaction(
            db, [&] { result.outcome = work(); }, &result.error))
        result.outcome = TemplateChange::Failed;
    return result;
}

} // namespace

std::optional<TemplateRecord> OpenTemplateNamed(QSqlDatabase& db, const QString& name) {
    std::optional<TemplateRecord> record = FindTemplateByName(db, name);
    if (record)
        RememberTemplateRow(db, record->id);
    return record;
}

QStringList TemplateNamesByName(QSqlDatabase& db) {
    QStringList names;
    for (const TemplateRecord& record : QueryTemplatesByName(db))
        names << record.name;
    return names;
}

bool TemplateNameTaken(QSqlDatabase& db, const QString& name) {
    return FindTemplateByName(db, name).has_value();
}

TemplateChangeResult AddTemplate(QSqlDatabase& db, const QString& name,
                                 const TemplateShiftWriter& write) {
    return runChange(db, [&] {
        ShiftRecord shifts;
        write(shifts);
        InsertTemplate(db, name, shifts);
        return TemplateChange::Stored;
    });
}

TemplateChangeResult StoreTemplateShifts(QSqlDatabase& db, const QString& name,
                                         const TemplateShiftWriter& write) {
    return runChange(db, [&] {
        std::optional<TemplateRecord> record = FindTemplateByName(db, name);
        if (!record)
            throw DatabaseError(
                QCoreApplication::translate("TemplateStore", "The template %1 no longer exists.")
                    .arg(name));
        CheckTemplateRow(db, record->id, name);
        write(record->shifts);
        UpdateTemplateShifts(db, record->id, record->shifts);
        TakeTemplateRow(db, record->id);
        return TemplateChange::Stored;
    });
}

TemplateChangeResult RenameTemplateNamed(QSqlDatabase& db, const QString& oldName,
                                         const QString& newName) {
    return runChange(db, [&] {
        if (TemplateNameTaken(db, newName))
            return TemplateChange::NameTaken;
        const std::optional<TemplateRecord> current = FindTemplateByName(db, oldName);
        if (!current)
            return TemplateChange::Missing;
        RenameTemplate(db, current->id, newName);
        return TemplateChange::Stored;
    });
}

TemplateChangeResult DeleteTemplateNamed(QSqlDatabase& db, const QString& name) {
    return runChange(db, [&] {
        const std::optional<TemplateRecord> record = FindTemplateByName(db, name);
        if (!record)
            return TemplateChange::Missing;
        DeleteTemplateReleasingEmployees(db, record->id);
        return TemplateChange::Stored;
    });
}
