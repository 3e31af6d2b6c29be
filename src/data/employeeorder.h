#pragma once

#include "core/employee.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <QVector>
#include <vector>

// Where ORDER BY puts a name before any collation is asked: NULL first, then the empty text,
// which QCollator::compare ranks before any other without looking at it.
enum class NameRank { Null, Empty, Text };

NameRank NameRankOf(const QString& name);

// Orders by rank, then by name for texts (Key compares as a sort key does), then by row id.
template <class Key>
bool NameOrdered(NameRank rankA, const Key& a, qint64 rowA, NameRank rankB, const Key& b,
                 qint64 rowB) {
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == NameRank::Text) {
        if (const int byName = a.compare(b); byName != 0)
            return byName < 0;
    }
    return rowA < rowB;
}

// Orders employees as EmployeeOrder ("Order by Name COLLATE PersonName, rowid") does; ranks[i]
// belongs to employees[i]. Sort keys are made once per name, which costs a fraction of
// comparing names with the collator.
void SortEmployeesByName(QVector<EmployeeRecord>& employees, const QVector<NameRank>& ranks);
// As SortEmployeesByName, sorting the ranks along; gives the sort keys in the new order.
std::vector<QCollatorSortKey> SortEmployeesWithKeys(const QCollator& collator,
                                                    QVector<EmployeeRecord>& employees,
                                                    QVector<NameRank>& ranks);

// The index at which an employee goes into a list in that order that does not hold it.
int PlaceByName(const QVector<EmployeeRecord>& employees, const EmployeeRecord& employee);
