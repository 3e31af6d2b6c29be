#include "data/schedulestore.h"

#include "core/calendar.h"
#include "data/database.h"
#include "data/schema.h"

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

void storeOverride(QSqlDatabase& db, WeekSources& sources, const EmployeeRecord& employee,
                   const ShiftRecord& shifts) {
    const WeekRecord record{employee.userid, sources.weekStart, shifts};
    StoreWeekRecord(db, record);
    sources.overrides.insert(UseridKey(employee.userid), record);
}

void deleteOverride(QSqlDatabase& db, WeekSources& sources, const EmployeeRecord& employee) {
    DeleteWeekRecord(db, employee.userid, sources.weekStart);
    sources.overrides.remove(UseridKey(employee.userid));
}

// One employee's row of a day save.
void saveDayRow(QSqlDatabase& db, WeekSources& sources, const EmployeeRecord& employee,
                const ShiftMap& dayMap, int row, int day) {
    const TemplateRecord* weekTemplate = EmployeeTemplate(sources, employee);
    const WeekRecord* existing = findOverride(sources, employee);
    ShiftRecord shifts;
    if (weekTemplate) {
        ShiftMap templateDay(3);
        MarkRecordDay(templateDay, 0, day, ShiftsPerDay, weekTemplate->shifts);
        if (dayMap.rowEquals(row, templateDay, 0)) {
            if (!existing)
                return;
            // Only a row that already equals its template in every field goes away; a row
            // with other days edited keeps them.
            if (existing->shifts == weekTemplate->shifts) {
                deleteOverride(db, sources, employee);
                return;
            }
        }
        // A new row describes the whole week, so the other six days come from the template.
        shifts = existing ? existing->shifts : weekTemplate->shifts;
    } else if (existing) {
        shifts = existing->shifts;
    }
    WriteShiftFields(dayMap, shifts, row, day, GridHours);
    storeOverride(db, sources, employee, shifts);
}

void saveWeekRow(QSqlDatabase& db, WeekSources& sources, const EmployeeRecord& employee,
                 const QStringList& cells) {
    const ShiftRecord shifts = WeekRowRecord(cells);
    const TemplateRecord* weekTemplate = EmployeeTemplate(sources, employee);
    if (weekTemplate && weekTemplate->shifts == shifts) {
        if (findOverride(sources, employee))
            deleteOverride(db, sources, employee);
        return;
    }
    storeOverride(db, sources, employee, shifts);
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

int LoadDaySchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& dayDate,
                    ShiftMap& dayMap, int employeeCount, QVector<bool>& rowChanged) {
    const WeekSources sources = LoadWeekSources(db, dayDate);
    const QVector<EmployeeRecord> employees = QueryEmployees(db, employeeQuery);
    const int rows = std::max(employeeCount, int(employees.size()));
    ensureRows(dayMap, rows + 1);
    ClearShiftMap(dayMap, GridHours, rows + 1);
    ClearRowChanged(rowChanged, rows);
    for (int row = 0; row < employees.size(); ++row) {
        if (const ShiftRecord* record = GoverningRecord(sources, employees[row]))
            LoadDayRow(dayMap, row, ShiftsPerDay, *record, dayDate);
    }
    return employees.size();
}

int LoadWeekSchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& weekDate,
                     QVector<QStringList>& weekTable, int employeeCount,
                     QVector<bool>& rowChanged) {
    const WeekSources sources = LoadWeekSources(db, weekDate);
    const QVector<EmployeeRecord> employees = QueryEmployees(db, employeeQuery);
    const int rows = std::max(employeeCount, int(employees.size()));
    ClearWeekTable(weekTable, rows);
    ClearRowChanged(rowChanged, rows);
    for (int row = 0; row < employees.size(); ++row) {
        if (const ShiftRecord* record = GoverningRecord(sources, employees[row]))
            LoadWeekRow(weekTable, row, ShiftsPerDay, *record);
    }
    return employees.size();
}

bool SaveDaySchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& dayDate,
                     const ShiftMap& dayMap, const QVector<bool>& rowChanged, QString* error) {
    return runSave(
        db,
        [&] {
            WeekSources sources = LoadWeekSources(db, dayDate);
            const QVector<EmployeeRecord> employees = QueryEmployees(db, employeeQuery);
            const int day = dayIndex(dayDate);
            for (int row = 0; row < employees.size() && row < dayMap.rowCount(); ++row) {
                if (isChanged(rowChanged, row))
                    saveDayRow(db, sources, employees[row], dayMap, row, day);
            }
        },
        error);
}

bool SaveWeekSchedule(QSqlDatabase& db, const QString& employeeQuery, const QDate& weekDate,
                      const QVector<QStringList>& weekTable, const QVector<bool>& rowChanged,
                      QString* error) {
    return runSave(
        db,
        [&] {
            WeekSources sources = LoadWeekSources(db, weekDate);
            const QVector<EmployeeRecord> employees = QueryEmployees(db, employeeQuery);
            for (int row = 0; row < employees.size() && row < weekTable.size(); ++row) {
                if (isChanged(rowChanged, row))
                    saveWeekRow(db, sources, employees[row], weekTable[row]);
            }
        },
        error);
}
