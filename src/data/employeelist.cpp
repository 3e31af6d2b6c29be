#include "data/employeelist.h"

#include "data/backends.h"
#include "data/collation.h"
#include "data/database.h"
#include "data/records.h"
#include "data/rowversions.h"

#include <algorithm>

namespace {

bool sameEmployee(const EmployeeRecord& a, const EmployeeRecord& b) {
    return a.rowId == b.rowId && a.userid == b.userid && a.name == b.name &&
           a.name.isNull() == b.name.isNull() && a.week1 == b.week1 && a.week2 == b.week2;
}

} // namespace

EmployeeList::EmployeeList() : collator(NameCollator()) {}

void EmployeeList::Read(QSqlDatabase& db) {
    const ReadScope reading(db);
    Backend& backend = BackendOf(db);
    backend.countEmployeeWrites();
    // Stamped before reading, so that a write during the read counts as one after it.
    const std::optional<WriteStamp> stamp = backend.employeeStamp();
    // Read unordered, and sorted here with the keys that are kept for placing changes. The
    // rows are listed for editing: a change refuses to overwrite another planner's.
    QVector<EmployeeRecord> read = RememberEmployeeRows(
        db, [&db] { return QueryEmployees(db, QStringLiteral("Select * from UserInfo")); });
    QVector<NameRank> ranks;
    ranks.reserve(read.size());
    for (const EmployeeRecord& employee : read)
        ranks.push_back(NameRankOf(employee.name));
    std::vector<QCollatorSortKey> sortKeys = SortEmployeesWithKeys(collator, read, ranks);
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

bool EmployeeList::IsCurrent(QSqlDatabase& db) const {
    if (!readStamp)
        return false;
    Backend* backend = FindBackend(db);
    const std::optional<WriteStamp> now = backend ? backend->employeeStamp() : std::nullopt;
    return now && *now == *readStamp;
}

void EmployeeList::MarkCurrent(QSqlDatabase& db) {
    readStamp = BackendOf(db).employeeStamp();
}

bool EmployeeList::before(const SortKey& a, const SortKey& b) {
    return NameOrdered(a.rank, a.key, a.rowId, b.rank, b.key, b.rowId);
}

EmployeeList::SortKey EmployeeList::keyOf(const EmployeeRecord& employee) const {
    return {NameRankOf(employee.name), collator.sortKey(employee.name), employee.rowId};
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
