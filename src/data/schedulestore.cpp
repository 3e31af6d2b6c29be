#include "data/schedulestore.h"

#include "core/calendar.h"
#include "data/database.h"
#include "data/rowversions.h"
#include "data/schema.h"
#include "data/statement.h"

#include <numeric>

namespace {

constexpr int GridHours = 24;
int dayIndex(const QDate& date) {
    return WeekdayNumber(date) - 1;
}

void ensureRows(ShiftMap& map, int rows) {
    if (map.rowCount() < rows)
        map.allocate(rows);
}

const WeekRecord* findOverride(const WeekSources& sources, const EmployeeRecord& employee) {
    const auto found = sources.overrides.constFind(UseridKey(employee.userid));
    return found == sources.overrides.constEnd() ? nullptr : &found.value();
}

bool isChanged(const QVector<bool>& rowChanged, int row) {
    return row < rowChanged.size() && rowChanged[row];
}

// Positions in ShiftRecord::fields of what a load reads: one weekday's four fields, or all 28.
QVector<int> dayFields(int day) {
    return {ShiftRecord::index(0, day, 1), ShiftRecord::index(1, day, 1),
            ShiftRecord::index(0, day, 2), ShiftRecord::index(1, day, 2)};
}

QVector<int> weekFields() {
    QVector<int> fields(int(ShiftRecord{}.fields.size()));
    std::iota(fields.begin(), fields.end(), 0);
    return fields;
}

QString columnList(const QString& table, const QVector<int>& fields) {
    QStringList columns;
    for (int field : fields)
        columns << table + ShiftFieldNames()[field];
    return columns.join(", ");
}

ShiftRecord readFields(const Statement& query, int firstColumn, const QVector<int>& fields) {
    ShiftRecord shifts;
    for (int i = 0; i < fields.size(); ++i)
        shifts.fields[fields[i]] = query.time(firstColumn + i);
    return shifts;
}

// The chosen fields of every template, by SchedTempId.
QHash<qint64, ShiftRecord> templateFields(QSqlDatabase& db, const QVector<int>& fields) {
    Statement query(db, "Select SchedTempId, " + columnList(QString(), fields) +
                            " from ScheduleTemplate");
    QHash<qint64, ShiftRecord> templates;
    while (query.step())
        templates.insert(query.integer(0), readFields(query, 1, fields));
    return templates;
}

// The chosen fields of the week's override rows, by the row id of their employee. The join
// matches Userid as the unique (Userid, StartDate) index does, and lets SQLite take the
// week's rows through whichever index is cheaper.
QHash<qint64, ShiftRecord> overrideFields(QSqlDatabase& db, const QDate& weekStart,
                                          const QVector<int>& fields) {
    Statement query(db, "Select u.rowid, " + columnList("s.", fields) +
                            " from UserInfo u join UserSchedule s on s.Userid = u.Userid"
                            " and s.StartDate = ?");
    query.bind(1, DateToStored(weekStart));
    QHash<qint64, ShiftRecord> overrides;
    // A look-up takes the first row found for an employee.
    while (query.step()) {
        const qint64 employee = query.integer(0);
        if (!overrides.contains(employee))
            overrides.insert(employee, readFields(query, 1, fields));
    }
    return overrides;
}

// The templates a week is resolved with, by the parity of a date.
struct WeekTemplates {
    bool evenWeek = false;
    QHash<qint64, ShiftRecord> templates;

    WeekTemplates(QSqlDatabase& db, const QDate& parityDate, const QVector<int>& fields)
        : evenWeek(IsEvenWeek(parityDate)), templates(templateFields(db, fields)) {}

    const ShiftRecord* of(const EmployeeRecord& employee) const {
        const qint64 id = evenWeek ? employee.week2 : employee.week1;
        const auto found = id == 0 ? templates.constEnd() : templates.constFind(id);
        return found == templates.constEnd() ? nullptr : &found.value();
    }
};

// What a load resolves each employee's week from.
struct LoadedSources {
    WeekTemplates templates;
    QHash<qint64, ShiftRecord> overrides;

    LoadedSources(QSqlDatabase& db, const QDate& parityDate, const QVector<int>& fields)
        : templates(db, parityDate, fields),
          overrides(overrideFields(db, WeekStartDate(parityDate), fields)) {}

    const ShiftRecord* governing(const EmployeeRecord& employee) const {
        const auto found = overrides.constFind(employee.rowId);
        return found != overrides.constEnd() ? &found.value() : templates.of(employee);
    }
};

// The writes of one save: the templates it compares with, and one prepared statement each for
// reading, writing and deleting an employee's row of the week, reused for every row.
class WeekRowWriter {
public:
    WeekRowWriter(QSqlDatabase& db, const QDate& parityDate)
        : start(DateToStored(WeekStartDate(parityDate))), templates(db, parityDate, weekFields()),
          find(db, "Select " + columnList(QString(), weekFields()) +
                       " from UserSchedule where Userid = ? and StartDate = ?"),
          upsert(db, upsertSql()),
          erase(db, "Delete from UserSchedule where Userid = ? and StartDate = ?") {}

    const ShiftRecord* weekTemplate(const EmployeeRecord& employee) const {
        return templates.of(employee);
    }

    std::optional<ShiftRecord> stored(const QString& userid) {
        find.bind(1, userid);
        find.bind(2, start);
        std::optional<ShiftRecord> shifts;
        if (find.step())
            shifts = readFields(find, 0, weekFields());
        find.reset();
        return shifts;
    }

    // Writes the row for (userid, week), adding it when there is none.
    void store(const QString& userid, const ShiftRecord& shifts) {
        upsert.bind(1, userid);
        upsert.bind(2, start);
        for (int i = 0; i < int(shifts.fields.size()); ++i)
            upsert.bind(3 + i, shifts.fields[i]);
        upsert.run();
    }

    void remove(const QString& userid) {
        erase.bind(1, userid);
        erase.bind(2, start);
        erase.run();
    }

private:
    static QString upsertSql() {
        QStringList updates;
        for (const QString& name : ShiftFieldNames())
            updates << name + " = excluded." + name;
        return "Insert into UserSchedule (Userid, StartDate, " + ShiftFieldNames().join(", ") +
               ") values (?, ?" + QString(", ?").repeated(ShiftFieldNames().size()) +
               ") on conflict (Userid, StartDate) do update set " + updates.join(", ");
    }

    QString start;
    WeekTemplates templates;
    Statement find;
    Statement upsert;
    Statement erase;
};

// One employee's row of a day save.
void saveDayRow(WeekRowWriter& writer, const EmployeeRecord& employee, const ShiftMap& dayMap,
                int row, int day) {
    const ShiftRecord* weekTemplate = writer.weekTemplate(employee);
    const std::optional<ShiftRecord> existing = writer.stored(employee.userid);
    ShiftRecord shifts;
    if (weekTemplate) {
        ShiftMap templateDay(3);
        MarkRecordDay(templateDay, 0, day, ShiftsPerDay, *weekTemplate);
        if (dayMap.rowEquals(row, templateDay, 0)) {
            if (!existing)
                return;
            // Only a row that already equals its template in every field goes away; a row
            // with other days edited keeps them.
            if (*existing == *weekTemplate) {
                writer.remove(employee.userid);
                return;
            }
        }
        // A new row describes the whole week, so the other six days come from the template.
        shifts = existing ? *existing : *weekTemplate;
    } else if (existing) {
        shifts = *existing;
    }
    WriteShiftFields(dayMap, shifts, row, day, GridHours);
    writer.store(employee.userid, shifts);
}

void saveWeekRow(WeekRowWriter& writer, const EmployeeRecord& employee, const QStringList& cells) {
    const ShiftRecord shifts = WeekRowRecord(cells);
    const ShiftRecord* weekTemplate = writer.weekTemplate(employee);
    if (weekTemplate && *weekTemplate == shifts) {
        // Deleting a row that is not there changes nothing.
        writer.remove(employee.userid);
        return;
    }
    writer.store(employee.userid, shifts);
}

// The employees of the rows a save writes.
QVector<EmployeeRecord> changedEmployees(const QVector<EmployeeRecord>& employees,
                                         const QVector<bool>& rowChanged, qsizetype rows) {
    QVector<EmployeeRecord> changed;
    for (int row = 0; row < employees.size() && row < rows; ++row)
        if (isChanged(rowChanged, row))
            changed << employees[row];
    return changed;
}

bool runSave(QSqlDatabase& db, const std::function<void()>& work, QString* error) {
    QString message;
    const bool ok = RunInTransaction(db, work, &message);
    if (!ok && error)
        *error = message;
    return ok;
}

} // namespace

QString UseridKey(const QString& userid) {
    QString key = userid;
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

namespace {

// Bound parameters per statement stay well below the engine's limit.
constexpr int MostUseridsPerQuery = 500;

WeekSources weekSources(QSqlDatabase& db, const QDate& parityDate,
                        const QVector<EmployeeRecord>* only) {
    WeekSources sources;
    sources.weekStart = WeekStartDate(parityDate);
    sources.evenWeek = IsEvenWeek(parityDate);
    QVector<WeekRecord> rows;
    if (only && only->size() <= MostUseridsPerQuery) {
        QStringList userids;
        for (const EmployeeRecord& employee : *only)
            userids << employee.userid;
        rows = QueryWeekRecords(db, sources.weekStart, userids);
    } else {
        rows = QueryWeekRecords(db, sources.weekStart);
    }
    sources.overrides.reserve(rows.size());
    // A look-up takes the first row found for an employee.
    for (const WeekRecord& row : rows) {
        const QString key = UseridKey(row.userid);
        if (!sources.overrides.contains(key))
            sources.overrides.insert(key, row);
    }
    const QVector<TemplateRecord> templates = QueryTemplates(db);
    sources.templates.reserve(templates.size());
    for (const TemplateRecord& weekTemplate : templates)
        sources.templates.insert(weekTemplate.id, weekTemplate);
    return sources;
}

} // namespace

WeekSources LoadWeekSources(QSqlDatabase& db, const QDate& parityDate) {
    return weekSources(db, parityDate, nullptr);
}

WeekSources LoadWeekSources(QSqlDatabase& db, const QDate& parityDate,
                            const QVector<EmployeeRecord>& employees) {
    return weekSources(db, parityDate, &employees);
}

const TemplateRecord* EmployeeTemplate(const WeekSources& sources, const EmployeeRecord& employee) {
    const qint64 id = sources.evenWeek ? employee.week2 : employee.week1;
    if (id == 0)
        return nullptr;
    const auto found = sources.templates.constFind(id);
    return found == sources.templates.constEnd() ? nullptr : &found.value();
}

const ShiftRecord* GoverningRecord(const WeekSources& sources, const EmployeeRecord& employee) {
    if (const WeekRecord* row = findOverride(sources, employee))
        return &row->shifts;
    if (const TemplateRecord* weekTemplate = EmployeeTemplate(sources, employee))
        return &weekTemplate->shifts;
    return nullptr;
}

QString TemplateFilterQuery(qint64 templateId) {
    const QString id = QString::number(templateId);
    return "Select * from UserInfo where SchTempIdWeek1 = " + id + " or SchTempIdWeek2 = " + id +
           EmployeeOrder;
}

QString EmployeeFilterQuery(QSqlDatabase& db, int index, const QString& templateName) {
    // Item 0 of the filter is "All".
    if (index == 0)
        return AllEmployeesQuery;
    const std::optional<TemplateRecord> chosen = FindTemplateByName(db, templateName);
    return chosen ? TemplateFilterQuery(chosen->id) : AllEmployeesQuery;
}

int LoadDaySchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                    const QDate& dayDate, ShiftMap& dayMap, int employeeCount,
                    QVector<bool>& rowChanged) {
    RememberWeekRows(db, WeekStartDate(dayDate));
    const LoadedSources sources(db, dayDate, dayFields(dayIndex(dayDate)));
    const int rows = std::max(employeeCount, int(employees.size()));
    ensureRows(dayMap, rows + 1);
    ClearShiftMap(dayMap, GridHours, rows + 1);
    ClearRowChanged(rowChanged, rows);
    for (int row = 0; row < employees.size(); ++row) {
        if (const ShiftRecord* record = sources.governing(employees[row]))
            LoadDayRow(dayMap, row, ShiftsPerDay, *record, dayDate);
    }
    return employees.size();
}

int LoadWeekSchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                     const QDate& weekDate, QVector<QStringList>& weekTable, int employeeCount,
                     QVector<bool>& rowChanged) {
    RememberWeekRows(db, WeekStartDate(weekDate));
    const LoadedSources sources(db, weekDate, weekFields());
    const int rows = std::max(employeeCount, int(employees.size()));
    if (weekTable.size() < rows + 1)
        weekTable.resize(rows + 1);
    ClearRowChanged(rowChanged, rows);
    // Employees of one template share its cells: each record's texts are made once and
    // shared by every row it governs.
    QHash<const ShiftRecord*, QStringList> cellsOf;
    const QStringList empty(WeekTableColumns);
    for (int row = 0; row <= rows; ++row) {
        const ShiftRecord* record =
            row < employees.size() ? sources.governing(employees[row]) : nullptr;
        auto made = record ? cellsOf.constFind(record) : cellsOf.constEnd();
        if (record && made == cellsOf.constEnd()) {
            QVector<QStringList> cells{empty};
            LoadWeekRow(cells, 0, ShiftsPerDay, *record);
            made = cellsOf.insert(record, cells[0]);
        }
        const QStringList& source = record ? made.value() : empty;
        QStringList& cells = weekTable[row];
        if (cells.size() < WeekTableColumns)
            cells.resize(WeekTableColumns);
        std::copy_n(source.constData(), WeekShiftColumns, cells.data());
    }
    return employees.size();
}

bool SaveDaySchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                     const QDate& dayDate, const ShiftMap& dayMap, const QVector<bool>& rowChanged,
                     QString* error) {
    return runSave(
        db,
        [&] {
            const QVector<EmployeeRecord> changed =
                changedEmployees(employees, rowChanged, dayMap.rowCount());
            CheckWeekRows(db, WeekStartDate(dayDate), changed);
            WeekRowWriter writer(db, dayDate);
            const int day = dayIndex(dayDate);
            for (int row = 0; row < employees.size() && row < dayMap.rowCount(); ++row) {
                if (isChanged(rowChanged, row))
                    saveDayRow(writer, employees[row], dayMap, row, day);
            }
            TakeWeekRows(db, WeekStartDate(dayDate), changed);
        },
        error);
}

bool SaveWeekSchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                      const QDate& weekDate, const QVector<QStringList>& weekTable,
                      const QVector<bool>& rowChanged, QString* error) {
    return runSave(
        db,
        [&] {
            const QVector<EmployeeRecord> changed =
                changedEmployees(employees, rowChanged, weekTable.size());
            CheckWeekRows(db, WeekStartDate(weekDate), changed);
            WeekRowWriter writer(db, weekDate);
            for (int row = 0; row < employees.size() && row < weekTable.size(); ++row) {
                if (isChanged(rowChanged, row))
                    saveWeekRow(writer, employees[row], weekTable[row]);
            }
            TakeWeekRows(db, WeekStartDate(weekDate), changed);
        },
        error);
}
