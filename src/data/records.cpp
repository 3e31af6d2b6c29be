#include "data/records.h"

#include "data/database.h"
#include "data/employeeorder.h"
#include "data/schema.h"

#include <QObject>
#include <algorithm>
#include <numeric>

namespace {

// Keeps NULL and empty names apart for the sort. The null test comes first because isEmpty() is
// true of a null QString as well.
NameRank nameRank(const Statement& query, int column) {
    if (query.isNull(column))
        return NameRank::Null;
    return query.text(column).isEmpty() ? NameRank::Empty : NameRank::Text;
}

// The templates a query of the form "Select * from ScheduleTemplate ..." lists.
QVector<TemplateRecord> templates(QSqlDatabase& db, QString sql, const QVariantList& values = {}) {
    const ReadScope reading(db);
    sql.replace(QLatin1String("Select * from"),
                "Select SchedTempId, TempName, " + ShiftFieldNames().join(", ") + " from",
                Qt::CaseInsensitive);
    Statement query = Query(db, sql, values);
    QVector<TemplateRecord> result;
    while (query.step()) {
        TemplateRecord& record = result.emplace_back();
        record.id = query.integer(0);
        record.name = query.text(1);
        for (int i = 0; i < int(record.shifts.fields.size()); ++i)
            record.shifts.fields[i] = query.time(2 + i);
    }
    return result;
}

// Gives "name = ?" for each shift column, joined by commas. Whoever uses it must bind the shift
// values first, in field order, and the values of the where clause after them.
QString shiftAssignments() {
    QStringList parts;
    for (const QString& name : ShiftFieldNames())
        parts << name + " = ?";
    return parts.join(", ");
}

// An update or delete of one record that changed none means the record is gone (another
// program removed it, or the table lacks its key): saving nothing must not pass for success.
void requireOneRecordChanged(int changed, const QString& missing) {
    if (changed < 1)
        throw DatabaseError(missing);
}

void bindShifts(QVariantList& values, const ShiftRecord& shifts) {
    for (const auto& field : shifts.fields)
        values << TimeToStored(field);
}

} // namespace

namespace {

QVector<EmployeeRecord> queryEmployees(QSqlDatabase& db, const QString& sql,
                                       const QVector<qint64>& values) {
    const ReadScope reading(db);
    // The employee queries end with EmployeeOrder; sorting once here with sort keys costs a
    // fraction of SQLite calling the collation for every comparison.
    QString listing = sql;
    const bool ordered = listing.endsWith(EmployeeOrder, Qt::CaseInsensitive);
    if (ordered)
        listing.chop(EmployeeOrder.size());
    // The row id is selected too, for the tie-break and to reach a record again.
    listing.replace(
        QLatin1String("Select * from"),
        QLatin1String("Select rowid, Userid, Name, SchTempIdWeek1, SchTempIdWeek2 from"),
        Qt::CaseInsensitive);
    Statement query(db, listing);
    for (int i = 0; i < values.size(); ++i)
        query.bind(i + 1, values[i]);
    QVector<EmployeeRecord> result;
    QVector<NameRank> ranks;
    while (query.step()) {
        result.push_back(
            {query.integer(0), query.text(1), query.text(2), query.integer(3), query.integer(4)});
        ranks.push_back(nameRank(query, 2));
    }
    if (ordered)
        SortEmployeesByName(result, ranks);
    return result;
}

} // namespace

QVector<EmployeeRecord> QueryEmployees(QSqlDatabase& db, const QString& sql) {
    return queryEmployees(db, sql, {});
}

QVector<EmployeeRecord> QueryEmployeesOfTemplate(QSqlDatabase& db, qint64 templateId) {
    return queryEmployees(
        db, "Select * from UserInfo where SchTempIdWeek1 = ? or SchTempIdWeek2 = ?" + EmployeeOrder,
        {templateId, templateId});
}

int CountRecords(QSqlDatabase& db, const QString& table) {
    const ReadScope reading(db);
    Statement query(db, "Select count(*) from " + table);
    return query.step() ? int(query.integer(0)) : 0;
}

QVector<TemplateRecord> QueryTemplates(QSqlDatabase& db) {
    return templates(db, "Select * from ScheduleTemplate Order by SchedTempId");
}

QVector<TemplateRecord> QueryTemplatesByName(QSqlDatabase& db) {
    return templates(db, AllTemplatesByNameQuery);
}

std::optional<TemplateRecord> FindTemplateByName(QSqlDatabase& db, const QString& name) {
    const auto found =
        templates(db,
                  "Select * from ScheduleTemplate where " +
                      BackendOf(db).caseBlindEquals("TempName") + " Order by SchedTempId",
                  {name});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<TemplateRecord> FindTemplateById(QSqlDatabase& db, qint64 id) {
    // Id 0 in an employee's week columns stands for no template, so it is answered without a
    // query.
    if (id == 0)
        return std::nullopt;
    const auto found = templates(db, "Select * from ScheduleTemplate where SchedTempId = ?", {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

qint64 InsertTemplate(QSqlDatabase& db, const QString& name, const ShiftRecord& shifts) {
    QVariantList values{name};
    bindShifts(values, shifts);
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << "?";
    return BackendOf(db).insert("Insert into ScheduleTemplate (TempName, " +
                                    ShiftFieldNames().join(", ") + ") values (" + marks.join(", ") +
                                    ") on conflict do nothing",
                                values, "SchedTempId");
}

void UpdateTemplateShifts(QSqlDatabase& db, qint64 id, const ShiftRecord& shifts) {
    QVariantList values;
    bindShifts(values, shifts);
    values << id;
    const int changed = ExecOrThrow(
        db, "Update ScheduleTemplate set " + shiftAssignments() + " where SchedTempId = ?", values);
    requireOneRecordChanged(
        changed, QObject::tr("The template to be saved was not found; nothing was saved."));
}

void RenameTemplate(QSqlDatabase& db, qint64 id, const QString& name) {
    const int changed = ExecOrThrow(
        db, "Update ScheduleTemplate set TempName = ? where SchedTempId = ?", {name, id});
    requireOneRecordChanged(
        changed, QObject::tr("The template to be renamed was not found; nothing was saved."));
}

void DeleteTemplateReleasingEmployees(QSqlDatabase& db, qint64 id) {
    ExecOrThrow(db, "Update UserInfo set SchTempIdWeek1 = 0 where SchTempIdWeek1 = ?", {id});
    ExecOrThrow(db, "Update UserInfo set SchTempIdWeek2 = 0 where SchTempIdWeek2 = ?", {id});
    const int changed = ExecOrThrow(db, "Delete from ScheduleTemplate where SchedTempId = ?", {id});
    requireOneRecordChanged(
        changed, QObject::tr("The template to be deleted was not found; nothing was deleted."));
}

namespace {

// The Userid comparison of the week rows, whatever collation the column is declared with.
QString useridMatches(QSqlDatabase& db) {
    return BackendOf(db).caseBlindEquals("Userid");
}

QVector<int> allFields() {
    QVector<int> fields(int(ShiftRecord{}.fields.size()));
    std::iota(fields.begin(), fields.end(), 0);
    return fields;
}

QString fieldList(const QVector<int>& fields) {
    QStringList columns;
    for (int field : fields)
        columns << ShiftFieldNames()[field];
    return columns.join(", ");
}

// Reverses fieldList, so fields must be the same list in the same order as in the select. With
// firstColumn 1 and fields {5, 12}, column 1 goes to position 5 and column 2 to position 12.
ShiftRecord readShifts(const Statement& query, int firstColumn, const QVector<int>& fields) {
    ShiftRecord shifts;
    for (int i = 0; i < fields.size(); ++i)
        shifts.fields[fields[i]] = query.time(firstColumn + i);
    return shifts;
}

void bindShifts(Statement& statement, int firstParameter, const ShiftRecord& shifts) {
    for (int i = 0; i < int(shifts.fields.size()); ++i)
        statement.bind(firstParameter + i, shifts.fields[i]);
}

} // namespace

void ReadWeekRecords(QSqlDatabase& db, const QDate& start, const QVector<int>& fields,
                     const QStringList* userids, const std::function<void(WeekRecord&&)>& take) {
    // An empty list names nobody; the server would refuse its empty "in ()".
    if (userids && userids->isEmpty())
        return;
    const ReadScope reading(db);
    const QVector<int> read = fields.isEmpty() ? allFields() : fields;
    QString sql = "Select Userid, " + fieldList(read) + " from UserSchedule where StartDate = ?";
    if (userids)
        sql += " and " + BackendOf(db).caseBlindIn("Userid", userids->size());
    Statement query(db, sql);
    query.bind(1, DateToStored(start));
    for (int i = 0; userids && i < userids->size(); ++i)
        query.bind(2 + i, userids->at(i));
    while (query.step())
        take({query.text(0), start, readShifts(query, 1, read)});
}

QVector<WeekRecord> QueryWeekRecords(QSqlDatabase& db, const QDate& start,
                                     const QVector<int>& fields, const QStringList* userids) {
    QVector<WeekRecord> result;
    ReadWeekRecords(db, start, fields, userids,
                    [&result](WeekRecord&& row) { result.push_back(std::move(row)); });
    return result;
}

QVector<WeekRecord> QueryWeekRecords(QSqlDatabase& db, const QDate& start,
                                     const QStringList& userids) {
    return QueryWeekRecords(db, start, {}, &userids);
}

WeekRows::WeekRows(QSqlDatabase& db, const QDate& start)
    : start_(start), stored_(DateToStored(start)),
      select_(db, "Select Userid, " + ShiftFieldNames().join(", ") +
                      " from UserSchedule where StartDate = ? and " + useridMatches(db)),
      update_(db, "Update UserSchedule set " + shiftAssignments() + " where StartDate = ? and " +
                      useridMatches(db)),
      insert_(db, "Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
                      ") values (?, ?" + QString(", ?").repeated(ShiftFieldNames().size()) + ")"),
      erase_(db, "Delete from UserSchedule where StartDate = ? and " + useridMatches(db)) {}

std::optional<WeekRecord> WeekRows::find(const QString& userid) {
    select_.bind(1, stored_);
    select_.bind(2, userid);
    std::optional<WeekRecord> found;
    if (select_.step())
        found = WeekRecord{select_.text(0), start_, readShifts(select_, 1, allFields())};
    // The reset ends a select that may have more rows to give, so that it does not stay open on
    // the connection while rows are written. It must follow the reading of the row above.
    select_.reset();
    return found;
}

void WeekRows::store(const QString& userid, const ShiftRecord& shifts) {
    const int count = int(shifts.fields.size());
    bindShifts(update_, 1, shifts);
    update_.bind(count + 1, stored_);
    update_.bind(count + 2, userid);
    // The engine counts a matched row as changed even when its values stay the same, so saving
    // identical shifts does not fall through to the insert and add a second row.
    if (update_.run() > 0)
        return;
    // Here the id comes before the date, the reverse of the other three statements.
    insert_.bind(1, userid);
    insert_.bind(2, stored_);
    bindShifts(insert_, 3, shifts);
    insert_.run();
}

void WeekRows::remove(const QString& userid) {
    erase_.bind(1, stored_);
    erase_.bind(2, userid);
    erase_.run();
}

std::optional<WeekRecord> FindWeekRecord(QSqlDatabase& db, const QString& userid,
                                         const QDate& start) {
    const ReadScope reading(db);
    return WeekRows(db, start).find(userid);
}

void StoreWeekRecord(QSqlDatabase& db, const WeekRecord& record) {
    WeekRows(db, record.startDate).store(record.userid, record.shifts);
}

void DeleteWeekRecord(QSqlDatabase& db, const QString& userid, const QDate& start) {
    WeekRows(db, start).remove(userid);
}
