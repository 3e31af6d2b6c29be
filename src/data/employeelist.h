#pragma once

#include "core/employee.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QSqlDatabase>
#include <QVector>
#include <optional>
#include <vector>

// Where ORDER BY puts a name before any collation is asked: NULL first, then the empty text,
// which QCollator::compare ranks before any other without looking at it.
enum class NameRank { Null, Empty, Text };

// Orders employees as EmployeeOrder ("Order by Name COLLATE PersonName, rowid") does; ranks[i]
// belongs to employees[i]. Sort keys are made once per name, which costs a fraction of
// comparing names with the collator.
void SortEmployeesByName(QVector<EmployeeRecord>& employees, const QVector<NameRank>& ranks);

// The index at which an employee goes into a list in that order that does not hold it.
int PlaceByName(const QVector<EmployeeRecord>& employees, const EmployeeRecord& employee);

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
    // What tells whether the file was written since the list was read.
    struct FileStamp {
        const void* connection = nullptr;
        int reopenings = -1;
        qint64 ownWrites = -1;
        qint64 dataVersion = -1;
        bool operator==(const FileStamp&) const = default;
    };
    struct SortKey {
        NameRank rank;
        QCollatorSortKey key;
        qint64 rowId;
    };
    static void countOwnWrites(QSqlDatabase& db);
    static std::optional<FileStamp> stampOf(QSqlDatabase& db);
    static bool before(const SortKey& a, const SortKey& b);
    SortKey keyOf(const EmployeeRecord& employee) const;
    int indexOf(qint64 rowId) const;

    QCollator collator;
    QVector<EmployeeRecord> records;
    std::vector<SortKey> keys; // keys[i] orders records[i]
    std::optional<FileStamp> readStamp;
    int generation = 0;
    bool everRead = false;
};
