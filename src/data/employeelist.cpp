#include "data/employeelist.h"

#include "data/collation.h"
#include "data/database.h"
#include "data/records.h"
#include "data/rowversions.h"
#include "data/sqlitestatement.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

NameRank rankOf(const QString& name) {
    if (name.isNull())
        return NameRank::Null;
    return name.isEmpty() ? NameRank::Empty : NameRank::Text;
}

// Orders by rank, then by name for texts, then by row id.
template <class Key>
bool ordered(NameRank rankA, const Key& a, qint64 rowA, NameRank rankB, const Key& b, qint64 rowB) {
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == NameRank::Text) {
        if (const int byName = a.compare(b); byName != 0)
            return byName < 0;
    }
    return rowA < rowB;
}

// What ordering compares of one employee, side by side, so that a sort moves and reads these
// few bytes instead of reaching into the records, their ranks and the keys' vector by turns.
struct Place {
    const QCollatorSortKey* key;
    qint64 rowId;
    NameRank rank;
    int index;
};

// Sorts employees and their ranks together; gives the sort keys in the new order.
std::vector<QCollatorSortKey> sortWithKeys(const QCollator& collator,
                                           QVector<EmployeeRecord>& employees,
                                           QVector<NameRank>& ranks) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(employees.size());
    for (const EmployeeRecord& employee : employees)
        keys.push_back(collator.sortKey(employee.name));
    std::vector<Place> places;
    places.reserve(employees.size());
    for (int i = 0; i < int(employees.size()); ++i)
        places.push_back({&keys[i], employees[i].rowId, ranks[i], i});
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return ordered(a.rank, *a.key, a.rowId, b.rank, *b.key, b.rowId);
    });
    QVector<EmployeeRecord> sortedEmployees;
    QVector<NameRank> sortedRanks;
    std::vector<QCollatorSortKey> sortedKeys;
    sortedEmployees.reserve(employees.size());
    sortedRanks.reserve(employees.size());
    sortedKeys.reserve(employees.size());
    for (const Place& place : places) {
        sortedEmployees.push_back(std::move(employees[place.index]));
        sortedRanks.push_back(place.rank);
        sortedKeys.push_back(std::move(keys[place.index]));
    }
    employees = std::move(sortedEmployees);
    ranks = std::move(sortedRanks);
    return sortedKeys;
}

bool sameEmployee(const EmployeeRecord& a, const EmployeeRecord& b) {
    return a.rowId == b.rowId && a.userid == b.userid && a.name == b.name &&
           a.name.isNull() == b.name.isNull() && a.week1 == b.week1 && a.week2 == b.week2;
}

// Compares names with a collator, as a sort key compares with another.
struct CollatedName {
    const QCollator& collator;
    const QString& name;
    int compare(const CollatedName& other) const { return collator.compare(name, other.name); }
};

} // namespace

void SortEmployeesByName(QVector<EmployeeRecord>& employees, const QVector<NameRank>& ranks) {
    QVector<NameRank> sortedRanks = ranks;
    sortWithKeys(NameCollator(), employees, sortedRanks);
}

int PlaceByName(const QVector<EmployeeRecord>& employees, const EmployeeRecord& employee) {
    const QCollator collator = NameCollator();
    const NameRank rank = rankOf(employee.name);
    const CollatedName name{collator, employee.name};
    int low = 0;
    for (int high = int(employees.size()); low < high;) {
        const int middle = (low + high) / 2;
        const EmployeeRecord& other = employees[middle];
        if (ordered(rankOf(other.name), CollatedName{collator, other.name}, other.rowId, rank, name,
                    employee.rowId))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

EmployeeList::EmployeeList() : collator(NameCollator()) {}

void EmployeeList::Read(QSqlDatabase& db) {
    countOwnWrites(db);
    // Stamped before reading, so that a write during the read counts as one after it.
    const std::optional<FileStamp> stamp = stampOf(db);
    // Read unordered, and sorted here with the keys that are kept for placing changes. The
    // rows are listed for editing: a change refuses to overwrite another planner's.
    QVector<EmployeeRecord> read = RememberEmployeeRows(
        db, [&db] { return QueryEmployees(db, QStringLiteral("Select * from UserInfo")); });
    QVector<NameRank> ranks;
    ranks.reserve(read.size());
    for (const EmployeeRecord& employee : read)
        ranks.push_back(rankOf(employee.name));
    std::vector<QCollatorSortKey> sortKeys = sortWithKeys(collator, read, ranks);
    readStamp = stamp;
    if (everRead &&
        std::equal(read.cbegin(), read.cend(), records.cbegin(), records.cend(), sameEmployee))
        return;
    keys.clear();
    keys.reserve(sortKeys.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        keys.push_back({ranks[i], std::move(sortKeys[i]), read[i].rowId});
    records = std::move(read);
    everRead = true;
    ++generation;
}

// This connection's writes of UserInfo are counted by triggers of its own, in its temporary
// schema, so the file stays as it is; a schedule saved is no change of the employees.
// Another engine has no such count, and its list is never current.
void EmployeeList::countOwnWrites(QSqlDatabase& db) try {
    SqliteStatement(db, "Create temp table if not exists EmployeeWrites (count integer not null)")
        .run();
    SqliteStatement(db, "Insert into temp.EmployeeWrites (count) select 0 "
                        "where not exists (select 1 from temp.EmployeeWrites)")
        .run();
    for (const char* event : {"insert", "update", "delete"})
        SqliteStatement(db, QString("Create temp trigger if not exists EmployeeWritten_%1 after %1 "
                                    "on main.UserInfo begin "
                                    "update EmployeeWrites set count = count + 1; end")
                                .arg(event))
            .run();
} catch (const DatabaseError&) {
}

std::optional<EmployeeList::FileStamp> EmployeeList::stampOf(QSqlDatabase& db) {
    try {
        sqlite3* connection = SqliteHandle(db);
        SqliteStatement version(db, "PRAGMA data_version");
        SqliteStatement writes(db, "Select count from temp.EmployeeWrites");
        if (!version.step() || !writes.step())
            return std::nullopt;
        return FileStamp{connection, DatabaseFileReopenings(db), writes.integer(0),
                         version.integer(0)};
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
}

bool EmployeeList::IsCurrent(QSqlDatabase& db) const {
    if (!readStamp)
        return false;
    const std::optional<FileStamp> now = stampOf(db);
    return now && *now == *readStamp;
}

void EmployeeList::MarkCurrent(QSqlDatabase& db) {
    readStamp = stampOf(db);
}

bool EmployeeList::before(const SortKey& a, const SortKey& b) {
    return ordered(a.rank, a.key, a.rowId, b.rank, b.key, b.rowId);
}

EmployeeList::SortKey EmployeeList::keyOf(const EmployeeRecord& employee) const {
    return {rankOf(employee.name), collator.sortKey(employee.name), employee.rowId};
}

int EmployeeList::indexOf(qint64 rowId) const {
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [rowId](const SortKey& key) { return key.rowId == rowId; });
    return found == keys.end() ? -1 : int(found - keys.begin());
}

const EmployeeRecord* EmployeeList::Find(qint64 rowId) const {
    const int index = indexOf(rowId);
    return index < 0 ? nullptr : &records[index];
}

EmployeeMove EmployeeList::Store(const EmployeeRecord& employee) {
    EmployeeMove move;
    move.from = indexOf(employee.rowId);
    if (move.from >= 0) {
        records.remove(move.from);
        keys.erase(keys.begin() + move.from);
    }
    SortKey key = keyOf(employee);
    move.to = int(std::lower_bound(keys.begin(), keys.end(), key, before) - keys.begin());
    keys.insert(keys.begin() + move.to, std::move(key));
    records.insert(move.to, employee);
    return move;
}

EmployeeMove EmployeeList::Remove(qint64 rowId) {
    EmployeeMove move;
    move.from = indexOf(rowId);
    if (move.from >= 0) {
        records.remove(move.from);
        keys.erase(keys.begin() + move.from);
    }
    return move;
}
