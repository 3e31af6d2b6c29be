#include "data/employeestore.h"

#include "data/absencestore.h"
#include "data/backends.h"
#include "data/database.h"
#include "data/records.h"
#include "data/rowversions.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

namespace {

// The fields a new employee gets besides its id and name; only the template slots are read.
const std::pair<const char*, QVariant> NewEmployeeValues[] = {
    {"SchTempIdWeek1", 0}, {"SchTempIdWeek2", 0}, {"UseFingerprint", 0}, {"Password", ""},
    {"LunchDuration", 0},  {"LunchPunchOut", 0},  {"TemplateId", 0},     {"Street", ""},
    {"State", ""},         {"Zip", ""},           {"Phone1", ""},        {"Phone2", ""},
};

// A column name cannot be bound to a question mark, so it is joined into the SQL text; it comes
// from these two literals only.
QString slotField(WeekSlot slot) {
    return slot == WeekSlot::Odd ? QStringLiteral("SchTempIdWeek1")
                                 : QStringLiteral("SchTempIdWeek2");
}

// The stored id of the employee; an employee removed or changed by another planner meanwhile
// is an error of the change.
QString storedUserid(QSqlDatabase& db, qint64 rowId) {
    CheckEmployeeRow(db, rowId);
    Statement query = Query(db, "Select Userid from UserInfo where rowid = ?", {rowId});
    if (!query.step())
        throw DatabaseError(
            QCoreApplication::translate("EmployeeStore", "The employee no longer exists."));
    return query.text(0);
}

// Runs a change in one transaction; work gives false when the id is taken.
EmployeeChangeResult runChange(QSqlDatabase& db, const std::function<bool()>& work) {
    // A false from work still ends in a commit, not a rollback, so work must return it before its
    // first write.
    bool stored = false;
    EmployeeChangeResult result;
    if (!RunInTransaction(
            db, [&] { stored = work(); }, &result.error)) {
        result.outcome = EmployeeChange::Failed;
        return result;
    }
    // Reached only after the commit, so a true from work never counts as Stored when the commit
    // itself fails.
    result.outcome = stored ? EmployeeChange::Stored : EmployeeChange::IdTaken;
    return result;
}

// An id with a NUL in it: a file would store it cut short or whole as the tool that reads it
// chooses, and a server stores no such text at all.
std::optional<EmployeeChangeResult> refusedId(const QString& userid) {
    if (!userid.contains(QChar(u'\0')))
        return std::nullopt;
    EmployeeChangeResult result;
    result.outcome = EmployeeChange::Failed;
    result.error =
        QCoreApplication::translate("EmployeeStore", "An id may not hold the character NUL.");
    return result;
}

} // namespace

QVector<EmployeeRecord> ListEmployeesForEditing(QSqlDatabase& db) {
    return RememberEmployeeRows(db, [&db] { return QueryEmployees(db, AllEmployeesQuery); });
}

bool EmployeeIdTaken(QSqlDatabase& db, const QString& userid, qint64 exceptRowId) {
    const ReadScope reading(db);
    Statement query = Query(db,
                            "Select 1 from UserInfo where " +
                                BackendOf(db).caseBlindEquals("Userid") + " and rowid <> ? limit 1",
                            {userid, exceptRowId});
    return query.step();
}

EmployeeChangeResult AddEmployee(QSqlDatabase& db, const QString& userid, const QString& name) {
    if (const auto refused = refusedId(userid))
        return *refused;
    qint64 rowId = 0;
    EmployeeChangeResult result = runChange(db, [&] {
        if (EmployeeIdTaken(db, userid))
            return false;
        QStringList fields{"Userid", "Name"};
        QStringList marks{"?", "?"};
        QVariantList values{userid, name};
        for (const auto& [field, value] : NewEmployeeValues) {
            fields << field;
            marks << "?";
            values << value;
        }
        Backend& backend = BackendOf(db);
        // Another planner may add the id after the look above; then it is taken all the same.
        if (backend.execute("Insert into UserInfo (" + fields.join(", ") + ") values (" +
                                marks.join(", ") + ") on conflict do nothing",
                            values) == 0)
            return false;
        rowId = backend.lastInsertId();
        return true;
    });
    if (result.outcome == EmployeeChange::Stored)
        result.addedRowId = rowId;
    return result;
}

EmployeeChangeResult EditEmployee(QSqlDatabase& db, qint64 rowId, const QString& userid,
                                  const QString& name) {
    if (const auto refused = refusedId(userid))
        return *refused;
    return runChange(db, [&] {
        const QString oldId = storedUserid(db, rowId);
        if (userid != oldId) {
            if (EmployeeIdTaken(db, userid, rowId))
                return false;
            ExecOrThrow(db,
                        "Update UserSchedule set Userid = ? where " +
                            BackendOf(db).caseBlindEquals("Userid"),
                        {userid, oldId});
            MoveAbsences(db, oldId, userid);
        }
        ExecOrThrow(db, "Update UserInfo set Userid = ?, Name = ? where rowid = ?",
                    {userid, name, rowId});
        TakeEmployeeRow(db, rowId);
        return true;
    });
}

EmployeeChangeResult DeleteEmployee(QSqlDatabase& db, qint64 rowId) {
    return runChange(db, [&] {
        const QString userid = storedUserid(db, rowId);
        ExecOrThrow(db, "Delete from UserSchedule where " + BackendOf(db).caseBlindEquals("Userid"),
                    {userid});
        DeleteAbsences(db, userid);
        ExecOrThrow(db, "Delete from UserInfo where rowid = ?", {rowId});
        return true;
    });
}

EmployeeChangeResult SetEmployeeTemplate(QSqlDatabase& db, qint64 rowId, WeekSlot slot,
                                         qint64 templateId) {
    return runChange(db, [&] {
        // Called for its checks alone; it throws, and so stops the update, when the row is gone or
        // changed.
        storedUserid(db, rowId);
        ExecOrThrow(db, "Update UserInfo set " + slotField(slot) + " = ? where rowid = ?",
                    {templateId, rowId});
        TakeEmployeeRow(db, rowId);
        return true;
    });
}
