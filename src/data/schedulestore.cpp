#include "data/schedulestore.h"

#include "core/calendar.h"
#include "data/backends.h"
#include "data/database.h"
#include "data/rowversions.h"
#include "data/schema.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <type_traits>
#include <vector>

namespace {

int dayIndex(const QDate& date) {
    return WeekdayNumber(date) - 1;
}

void ensureRows(ShiftMap& map, int rows) {
    if (map.rowCount() < rows)
        map.allocate(rows);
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

// The chosen fields of every template, by SchedTempId.
QHash<qint64, TemplateRecord> templateFields(QSqlDatabase& db, const QVector<int>& fields) {
    QStringList columns;
    for (int field : fields)
        columns << ShiftFieldNames()[field];
    Statement query(db, "Select SchedTempId, TempName, " + columns.join(", ") +
                            " from ScheduleTemplate");
    QHash<qint64, TemplateRecord> templates;
    while (query.step()) {
        TemplateRecord& weekTemplate = templates[query.integer(0)];
        weekTemplate.id = query.integer(0);
        weekTemplate.name = query.text(1);
        for (int i = 0; i < fields.size(); ++i)
            weekTemplate.shifts.fields[fields[i]] = query.time(2 + i);
    }
    return templates;
}

// What is read of a week: the templates only (a save finds each row itself), or the override
// rows too, of every employee or of the listed ones only.
enum class Overrides { None, All, Listed };

// Bound parameters per statement stay well below the engine's limit.
constexpr int MostUseridsPerQuery = 500;

// Files a week's row under the employee's key unless a row is there already: a look-up takes
// the first row found for an employee.
template <typename Value, typename Make>
void fileFirstRow(QHash<CaseBlindUserid, Value>& filed, const QString& userid, Make make) {
    const qsizetype before = filed.size();
    Value& value = filed[UseridKey(userid)];
    if (filed.size() != before)
        value = make();
}

// The template id of the week's parity: SchTempIdWeek2 in even weeks, SchTempIdWeek1 in odd ones.
qint64 weekTemplateId(bool evenWeek, const EmployeeRecord& employee) {
    return evenWeek ? employee.week2 : employee.week1;
}

// The one place the sources of a week are read, for saves and reports.
WeekSources readWeekSources(QSqlDatabase& db, const QDate& parityDate, const QVector<int>& fields,
                            Overrides overrides, const QVector<EmployeeRecord>* listed = nullptr) {
    WeekSources sources;
    sources.weekStart = WeekStartDate(parityDate);
    sources.evenWeek = IsEvenWeek(parityDate);
    sources.templates = templateFields(db, fields);
    if (overrides == Overrides::None)
        return sources;
    // At most one row per listed employee is looked up; buckets for them cost less than
    // growing the table row by row.
    if (listed)
        sources.overrides.reserve(listed->size());
    const auto file = [&overrides = sources.overrides](WeekRecord&& row) {
        fileFirstRow(overrides, row.userid, [&row] { return std::move(row); });
    };
    if (overrides == Overrides::Listed && listed->size() <= MostUseridsPerQuery) {
        QStringList userids;
        userids.reserve(listed->size());
        for (const EmployeeRecord& employee : *listed)
            userids << employee.userid;
        ReadWeekRecords(db, sources.weekStart, fields, &userids, file);
    } else {
        ReadWeekRecords(db, sources.weekStart, fields, nullptr, file);
    }
    return sources;
}

// The override rows of a week by their Userid ignoring the case of ASCII letters, as
// CaseBlindUserid compares: an open-addressing table of row numbers whose buckets keep each key's
// hash, so looking up an employee without a row (most of them) reads no row's text, and a
// look-up takes a view of the id without a copy.
class RowsByUserid {
public:
    explicit RowsByUserid(qsizetype expected) {
        qsizetype size = 16;
        while (size < 2 * expected)
            size *= 2;
        buckets.resize(size_t(size));
    }

    // Files the row number under the id unless a row of an equal id is filed already: the
    // first row found for an employee counts. True when filed.
    bool add(const QString& userid, qint32 row) {
        if (2 * (keys.size() + 1) > qsizetype(buckets.size()))
            grow();
        const size_t hash = CaseBlindHash(userid);
        Bucket& bucket = buckets[bucketOf(userid, hash)];
        if (bucket.row >= 0)
            return false;
        bucket = {hash, row};
        keys.push_back(userid);
        return true;
    }

    // The row number filed under the id, whose CaseBlindHash is given; -1 when none is.
    qint32 find(QStringView userid, size_t hash) const {
        return buckets[bucketOf(userid, hash)].row;
    }
    // Asks the processor to fetch the bucket a look-up of the hash starts at.
    void prefetch(size_t hash) const { __builtin_prefetch(&buckets[hash & (buckets.size() - 1)]); }

private:
    struct Bucket {
        size_t hash = 0;
        qint32 row = -1;
    };

    // The bucket of an equal id, else the empty bucket where it goes.
    size_t bucketOf(QStringView userid, size_t hash) const {
        const size_t mask = buckets.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Bucket& bucket = buckets[at];
            if (bucket.row < 0 ||
                (bucket.hash == hash && CaseBlindEqual(keys[qsizetype(bucket.row)], userid)))
                return at;
        }
    }

    void grow() {
        std::vector<Bucket> old(buckets.size() * 2);
        old.swap(buckets);
        const size_t mask = buckets.size() - 1;
        for (const Bucket& bucket : old) {
            if (bucket.row < 0)
                continue;
            size_t at = bucket.hash & mask;
            while (buckets[at].row >= 0)
                at = (at + 1) & mask;
            buckets[at] = bucket;
        }
    }

    std::vector<Bucket> buckets;
    QVector<QString> keys; // by row number
};

// What a load shows of a week, made once per governing record (a day's marked hours, a week's
// cells): the templates', and the override rows' of each employee's first row as
// readWeekSources files them. The rows are read by their StartDate alone and matched to the
// listed employees in memory.
template <typename Shown> struct ShownWeek {
    explicit ShownWeek(qsizetype expected) : rowOf(expected) {}

    bool evenWeek = false;
    QHash<qint64, Shown> templates;
    RowsByUserid rowOf;
    QVector<Shown> rows;

    // Calls take(i, shown) for every listed employee i in order, with what governs the
    // employee's week as GoverningRecord resolves it (nullptr when nothing).
    template <typename Take>
    void forEachEmployee(const QVector<EmployeeRecord>& employees, Take take) const {
        // The ids are hashed in one pass and looked up in another, and what each pass reads
        // next is fetched a few employees ahead: an employee's id and its bucket lie anywhere
        // in memory, and a read that waits for each in turn costs more than the rest.
        constexpr qsizetype Ahead = 8;
        const qsizetype count = employees.size();
        std::vector<size_t> hashes(static_cast<size_t>(count));
        for (qsizetype i = 0; i < count; ++i) {
            if (i + Ahead < count)
                __builtin_prefetch(employees[i + Ahead].userid.constData());
            hashes[size_t(i)] = CaseBlindHash(employees[i].userid);
        }
        for (qsizetype i = 0; i < count; ++i) {
            if (i + Ahead < count)
                rowOf.prefetch(hashes[size_t(i + Ahead)]);
            take(i, of(employees[i], hashes[size_t(i)]));
        }
    }

private:
    const Shown* of(const EmployeeRecord& employee, size_t hash) const {
        if (const qint32 row = rowOf.find(employee.userid, hash); row >= 0)
            return &rows[row];
        const qint64 id = weekTemplateId(evenWeek, employee);
        if (id == 0)
            return nullptr;
        // Employees share a few templates: most look-ups ask for the last one found.
        if (id != lastTemplateId) {
            const auto found = templates.constFind(id);
            lastTemplateId = id;
            lastTemplate = found == templates.constEnd() ? nullptr : &found.value();
        }
        return lastTemplate;
    }

    mutable qint64 lastTemplateId = 0;
    mutable const Shown* lastTemplate = nullptr;
};

// shownIds, when given, gets the ids of the week's rows read.
template <typename Make>
auto readShownWeek(QSqlDatabase& db, const QDate& parityDate, const QVector<int>& fields,
                   const QVector<EmployeeRecord>& employees, Make make,
                   QStringList* shownIds = nullptr) {
    using Shown = std::invoke_result_t<Make, const ShiftRecord&>;
    // A third of the employees having a row is a guess that keeps the table from growing
    // while it is filled, and it grows when more come.
    ShownWeek<Shown> week(employees.size() / 3 + 1);
    week.evenWeek = IsEvenWeek(parityDate);
    const QHash<qint64, TemplateRecord> templates = templateFields(db, fields);
    for (auto found = templates.cbegin(); found != templates.cend(); ++found)
        week.templates.insert(found.key(), make(found.value().shifts));
    ReadWeekRecords(db, WeekStartDate(parityDate), fields, nullptr,
                    [&week, &make, shownIds](WeekRecord&& row) {
                        // A later row of an id already filed does not count.
                        if (week.rowOf.add(row.userid, qint32(week.rows.size()))) {
                            week.rows.push_back(make(row.shifts));
                            if (shownIds)
                                *shownIds << row.userid;
                        }
                    });
    return week;
}

// The writes of one save: the templates it compares with, and the week's rows. Each row is
// read and written at once, through statements prepared once; where the backend batches its
// writes (every statement a round trip), the changed employees' rows are read with one query
// and written at the end (flush) with a few.
class WeekRowWriter {
public:
    WeekRowWriter(QSqlDatabase& db, const QDate& parityDate, const QVector<EmployeeRecord>& changed,
                  WeekView view)
        : db(db), start(WeekStartDate(parityDate)), view(view),
          sources(readWeekSources(db, parityDate, weekFields(), Overrides::None)) {
        if (BackendOf(db).batchesWrites())
            preload(changed);
        else
            rows.emplace(db, start);
    }

    const ShiftRecord* weekTemplate(const EmployeeRecord& employee) const {
        const TemplateRecord* found = EmployeeTemplate(sources, employee);
        return found ? &found->shifts : nullptr;
    }

    std::optional<ShiftRecord> stored(const QString& userid) {
        if (!rows) {
            const auto found = preloaded.constFind(CaseBlindKey(userid));
            return found == preloaded.constEnd() ? std::nullopt
                                                 : std::optional<ShiftRecord>(*found);
        }
        std::optional<WeekRecord> row = rows->find(userid);
        return row ? std::optional<ShiftRecord>(row->shifts) : std::nullopt;
    }

    void store(const QString& userid, const ShiftRecord& shifts) {
        if (rows)
            rows->store(userid, shifts);
        else
            stores.push_back({userid, start, shifts});
    }
    void remove(const QString& userid) {
        if (rows)
            rows->remove(userid);
        else
            removals << userid;
    }

    // Writes what a save that batches its writes queued.
    void flush() {
        if (!rows)
            BackendOf(db).writeWeekRows(start, view, stores, removals);
    }

private:
    void preload(const QVector<EmployeeRecord>& changed) {
        QStringList userids;
        for (const EmployeeRecord& employee : changed)
            userids << employee.userid;
        for (qsizetype first = 0; first < userids.size(); first += MostUseridsPerQuery) {
            const QStringList some = userids.mid(first, MostUseridsPerQuery);
            // Of rows that differ only in the case of their Userid, the first counts.
            ReadWeekRecords(db, start, {}, &some, [this](WeekRecord&& row) {
                const QString key = CaseBlindKey(row.userid);
                if (!preloaded.contains(key))
                    preloaded.insert(key, row.shifts);
            });
        }
    }

    QSqlDatabase& db;
    QDate start;
    WeekView view;
    WeekSources sources;
    std::optional<WeekRows> rows; // unless the backend batches its writes
    QHash<QString, ShiftRecord> preloaded;
    QVector<WeekRecord> stores;
    QStringList removals;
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
    WriteShiftFields(dayMap, shifts, row, day, HoursPerDay);
    writer.store(employee.userid, shifts);
}

void saveWeekRow(WeekRowWriter& writer, const EmployeeRecord& employee, const WeekRow& cells) {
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

WeekSources LoadWeekSources(QSqlDatabase& db, const QDate& parityDate) {
    const ReadScope reading(db);
    return readWeekSources(db, parityDate, weekFields(), Overrides::All);
}

WeekSources LoadWeekSources(QSqlDatabase& db, const QDate& parityDate,
                            const QVector<EmployeeRecord>& employees) {
    const ReadScope reading(db);
    return readWeekSources(db, parityDate, weekFields(), Overrides::Listed, &employees);
}

const TemplateRecord* EmployeeTemplate(const WeekSources& sources, const EmployeeRecord& employee) {
    const qint64 id = weekTemplateId(sources.evenWeek, employee);
    if (id == 0)
        return nullptr;
    const auto found = sources.templates.constFind(id);
    return found == sources.templates.constEnd() ? nullptr : &found.value();
}

const WeekRecord* EmployeeOverride(const WeekSources& sources, const EmployeeRecord& employee) {
    const auto found = sources.overrides.constFind(UseridKey(employee.userid));
    return found == sources.overrides.constEnd() ? nullptr : &found.value();
}

const ShiftRecord* GoverningRecord(const WeekSources& sources, const EmployeeRecord& employee) {
    if (const WeekRecord* row = EmployeeOverride(sources, employee))
        return &row->shifts;
    if (const TemplateRecord* weekTemplate = EmployeeTemplate(sources, employee))
        return &weekTemplate->shifts;
    return nullptr;
}

int LoadDaySchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                    const QDate& dayDate, ShiftMap& dayMap, int employeeCount,
                    QVector<bool>& rowChanged) {
    const ReadScope reading(db);
    RememberWeekRows(db, WeekStartDate(dayDate), WeekView::Day);
    // Each record's day is marked once, into a row of its own, and laid into every row it governs.
    using DayHours = std::array<uint8_t, ShiftMap::HourSlots>;
    ShiftMap marked(1);
    const auto markDay = [&marked, &dayDate](const ShiftRecord& record) {
        marked.allocate(1);
        LoadDayRow(marked, 0, ShiftsPerDay, record, dayDate);
        DayHours hours;
        for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
            hours[hour] = marked.cell(hour, 0);
        return hours;
    };
    QStringList shownIds;
    const ShownWeek<DayHours> week =
        readShownWeek(db, dayDate, dayFields(dayIndex(dayDate)), employees, markDay,
                      BackendOf(db).hearsOtherSaves() ? &shownIds : nullptr);
    ShownWeekRows(db, WeekStartDate(dayDate), WeekView::Day, shownIds);
    const int rows = std::max(employeeCount, int(employees.size()));
    ensureRows(dayMap, rows + 1);
    ClearRowChanged(rowChanged, rows);
    week.forEachEmployee(employees, [&dayMap](qsizetype row, const DayHours* hours) {
        // The row's hours are cleared and the marked ones laid over them in one pass; the
        // slot after the last hour is not cleared, so it takes them as marking does.
        uint8_t* cells = &dayMap.cell(0, int(row));
        if (hours) {
            std::copy_n(hours->data(), HoursPerDay, cells);
            cells[HoursPerDay] |= (*hours)[HoursPerDay];
        } else {
            std::fill_n(cells, HoursPerDay, uint8_t(0));
        }
    });
    for (int row = int(employees.size()); row <= rows; ++row)
        std::fill_n(&dayMap.cell(0, row), HoursPerDay, uint8_t(0));
    return employees.size();
}

int LoadWeekSchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                     const QDate& weekDate, WeekTableRows& weekTable, int employeeCount,
                     QVector<bool>& rowChanged) {
    const ReadScope reading(db);
    RememberWeekRows(db, WeekStartDate(weekDate), WeekView::Week);
    // Each record's row is made once and copied into every row it governs.
    const auto makeRow = [](const ShiftRecord& record) { return WeekRow(record, ShiftsPerDay); };
    QStringList shownIds;
    const ShownWeek<WeekRow> week =
        readShownWeek(db, weekDate, weekFields(), employees, makeRow,
                      BackendOf(db).hearsOtherSaves() ? &shownIds : nullptr);
    ShownWeekRows(db, WeekStartDate(weekDate), WeekView::Week, shownIds);
    const int rows = std::max(employeeCount, int(employees.size()));
    if (weekTable.size() < rows + 1)
        weekTable.resize(rows + 1);
    ClearRowChanged(rowChanged, rows);
    week.forEachEmployee(employees, [&](qsizetype row, const WeekRow* cells) {
        weekTable[row] = cells ? *cells : WeekRow();
    });
    for (int row = int(employees.size()); row <= rows; ++row)
        weekTable[row] = WeekRow();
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
            CheckWeekRows(db, WeekStartDate(dayDate), WeekView::Day, changed);
            WeekRowWriter writer(db, dayDate, changed, WeekView::Day);
            const int day = dayIndex(dayDate);
            for (int row = 0; row < employees.size() && row < dayMap.rowCount(); ++row) {
                if (isChanged(rowChanged, row))
                    saveDayRow(writer, employees[row], dayMap, row, day);
            }
            writer.flush();
        },
        error);
}

bool SaveWeekSchedule(QSqlDatabase& db, const QVector<EmployeeRecord>& employees,
                      const QDate& weekDate, const WeekTableRows& weekTable,
                      const QVector<bool>& rowChanged, QString* error) {
    return runSave(
        db,
        [&] {
            const QVector<EmployeeRecord> changed =
                changedEmployees(employees, rowChanged, weekTable.size());
            CheckWeekRows(db, WeekStartDate(weekDate), WeekView::Week, changed);
            WeekRowWriter writer(db, weekDate, changed, WeekView::Week);
            for (int row = 0; row < employees.size() && row < weekTable.size(); ++row) {
                if (isChanged(rowChanged, row))
                    saveWeekRow(writer, employees[row], weekTable[row]);
            }
            writer.flush();
        },
        error);
}
