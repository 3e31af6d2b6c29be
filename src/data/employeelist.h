#pragma once

#include "core/employee.h"
#include "data/backend.h"
#include "data/employeeorder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QSqlDatabase>
#include <QVector>
#include <optional>
#include <vector>

// An entry's index in a list before and after a change; -1 where it is not listed.
struct EmployeeMove {
    int from = -1;
    int to = -1;
};

// A change of one employee that the program wrote: stored (added, or given a new id, name or
// templates) or deleted. The row id names the employee.
struct EmployeeEdit {
    EmployeeRecord employee;
    bool deleted = false;
};

// The ordered list of all employees, read once and kept. Changes the program writes itself are
// applied here in place, one entry inserted, moved or removed by its sort key, instead of
// reading the whole list again.
class EmployeeList {
public:
    EmployeeList();

    // Reads every employee of UserInfo in EmployeeOrder, a NULL name as a null text. Throws
    // DatabaseError.
    void Read(QSqlDatabase& db);
    // True once read and while UserInfo was not written since through this connection, nor
    // the file by anyone else (another's write cannot be told apart at this cost). An engine
    // failure counts as a change.
    bool IsCurrent(QSqlDatabase& db) const;
    // After a write of the program's own that changed no employee but the one handed to Store
    // or Remove: the list, current before that write, is current again.
    void MarkCurrent(QSqlDatabase& db);

    const QVector<EmployeeRecord>& Records() const { return records; }
    // The listed employee with the row id; null when there is none.
    const EmployeeRecord* Find(qint64 rowId) const;
    // Counts the reads that found the list other than it was kept; a view that lists it
    // compares it to tell a list to fill anew from one changed in place or read unchanged.
    int Generation() const { return generation; }

    // An employee added, or stored with a new id, name or templates, placed by its sort key.
    EmployeeMove Store(const EmployeeRecord& employee);
    EmployeeMove Remove(qint64 rowId);
    EmployeeMove Apply(const EmployeeEdit& edit) {
        return edit.deleted ? Remove(edit.employee.rowId) : Store(edit.employee);
    }

private:
    struct SortKey {
        NameRank rank;
        QCollatorSortKey key;
        qint64 rowId;
    };
    static bool before(const SortKey& a, const SortKey& b);
    SortKey keyOf(const EmployeeRecord& employee) const;
    int indexOf(qint64 rowId) const;

    QCollator collator;
    QVector<EmployeeRecord> records;
    std::vector<SortKey> keys;           // keys[i] orders records[i]
    std::optional<WriteStamp> readStamp; // what tells whether UserInfo was written since
    int generation = 0;
    bool everRead = false;
};
