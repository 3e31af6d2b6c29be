#include "data/templatestore.h"

#include "data/database.h"
#include "data/records.h"
#include "data/rowversions.h"

#include <QCoreApplication>
#include <optional>

namespace {

// The template a rename or delete by name reaches: on a server the one this planner opened by
// the name, even when another planner renamed or deleted it since, so that the check sees
// their change; else the one that has the name.
std::optional<qint64> templateToChange(QSqlDatabase& db, const QString& name) {
    if (const std::optional<qint64> opened = OpenedTemplateId(db, name))
        return opened;
    const std::optional<TemplateRecord> record = FindTemplateByName(db, name);
    return record ? std::optional<qint64>(record->id) : std::nullopt;
}

// Runs a change in one transaction; work gives the outcome of a change the engine took.
TemplateChangeResult runChange(QSqlDatabase& db, const std::function<TemplateChange()>& work) {
    TemplateChangeResult result;
    // A failed transaction replaces any outcome work had already given, so Stored is not reported
    // for a change that did not go through.
    if (!RunInTransaction(
            db, [&] { result.outcome = work(); }, &result.error))
        result.outcome = TemplateChange::Failed;
    return result;
}

// A name with a NUL in it, which a server stores no text with, nor a file safely.
std::optional<TemplateChangeResult> refusedName(const QString& name) {
    if (!name.contains(QChar(u'\0')))
        return std::nullopt;
    TemplateChangeResult result;
    result.outcome = TemplateChange::Failed;
    result.error = QCoreApplication::translate("TemplateStore",
                                               "A template name may not hold the character NUL.");
    return result;
}

} // namespace

std::optional<TemplateRecord> OpenTemplateNamed(QSqlDatabase& db, const QString& name) {
    std::optional<TemplateRecord> record = FindTemplateByName(db, name);
    // Remembered under the stored spelling, which may differ in letter case from the name asked
    // for.
    if (record)
        RememberTemplateRow(db, record->id, record->name);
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
    if (const auto refused = refusedName(name))
        return *refused;
    TemplateChangeResult result = runChange(db, [&] {
        ShiftRecord shifts;
        write(shifts);
        // Another planner may have added the name since it was looked up.
        return InsertTemplate(db, name, shifts) == 0 ? TemplateChange::NameTaken
                                                     : TemplateChange::Stored;
    });
    if (result.outcome == TemplateChange::NameTaken)
        result.error =
            QCoreApplication::translate("TemplateStore", "Template name already exists!");
    return result;
}

TemplateChangeResult StoreTemplateShifts(QSqlDatabase& db, const QString& name,
                                         const TemplateShiftWriter& write) {
    return runChange(db, [&] {
        // Read inside the transaction, so that write starts from the shifts as stored now and
        // whatever it leaves alone keeps its value.
        std::optional<TemplateRecord> record = FindTemplateByName(db, name);
        if (!record)
            throw DatabaseError(
                QCoreApplication::translate("TemplateStore", "The template %1 no longer exists.")
                    .arg(name));
        // The check must precede the update, while the row is still as others left it; the row is
        // taken again only after this save's own write.
        CheckTemplateRow(db, record->id, name);
        write(record->shifts);
        UpdateTemplateShifts(db, record->id, record->shifts);
        TakeTemplateRow(db, record->id, name);
        return TemplateChange::Stored;
    });
}

TemplateChangeResult RenameTemplateNamed(QSqlDatabase& db, const QString& oldName,
                                         const QString& newName) {
    if (const auto refused = refusedName(newName))
        return *refused;
    return runChange(db, [&] {
        if (TemplateNameTaken(db, newName))
            return TemplateChange::NameTaken;
        const std::optional<qint64> id = templateToChange(db, oldName);
        if (!id)
            return TemplateChange::Missing;
        CheckTemplateRow(db, *id, oldName, TemplateWrite::Rename);
        if (!FindTemplateById(db, *id))
            return TemplateChange::Missing;
        RenameTemplate(db, *id, newName);
        TakeTemplateRow(db, *id, newName);
        return TemplateChange::Stored;
    });
}

TemplateChangeResult DeleteTemplateNamed(QSqlDatabase& db, const QString& name) {
    return runChange(db, [&] {
        const std::optional<qint64> id = templateToChange(db, name);
        if (!id)
            return TemplateChange::Missing;
        CheckTemplateRow(db, *id, name, TemplateWrite::Delete);
        // Comes after the check, and before the lookup below so that a template already deleted
        // elsewhere is forgotten too, not only one deleted here.
        ForgetTemplateRow(db, *id);
        if (!FindTemplateById(db, *id))
            return TemplateChange::Missing;
        DeleteTemplateReleasingEmployees(db, *id);
        return TemplateChange::Stored;
    });
}
