#include "data/employeeorder.h"

#include "data/collation.h"

#include <algorithm>

NameRank NameRankOf(const QString& name) {
    if (name.isNull())
        return NameRank::Null;
    return name.isEmpty() ? NameRank::Empty : NameRank::Text;
}

namespace {

// What ordering compares of one employee, side by side, so that a sort moves and reads these
// few bytes instead of reaching into the records, their ranks and the keys' vector by turns.
struct Place {
    const QCollatorSortKey* key;
    qint64 rowId;
    NameRank rank;
    int index;
};

// Sorts employees and their ranks together; gives the sort keys in the new order.
} // namespace

std::vector<QCollatorSortKey> SortEmployeesWithKeys(const QCollator& collator,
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
        return NameOrdered(a.rank, *a.key, a.rowId, b.rank, *b.key, b.rowId);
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

namespace {

// Compares names with a collator, as a sort key compares with another.
struct CollatedName {
    const QCollator& collator;
    const QString& name;
    int compare(const CollatedName& other) const { return collator.compare(name, other.name); }
};

} // namespace

void SortEmployeesByName(QVector<EmployeeRecord>& employees, const QVector<NameRank>& ranks) {
    QVector<NameRank> sortedRanks = ranks;
    SortEmployeesWithKeys(NameCollator(), employees, sortedRanks);
}

int PlaceByName(const QVector<EmployeeRecord>& employees, const EmployeeRecord& employee) {
    const QCollator collator = NameCollator();
    const NameRank rank = NameRankOf(employee.name);
    const CollatedName name{collator, employee.name};
    int low = 0;
    for (int high = int(employees.size()); low < high;) {
        const int middle = (low + high) / 2;
        const EmployeeRecord& other = employees[middle];
        if (NameOrdered(NameRankOf(other.name), CollatedName{collator, other.name}, other.rowId,
                        rank, name, employee.rowId))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
