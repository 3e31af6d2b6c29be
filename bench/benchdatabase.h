#pragma once

#include "core/employee.h"
#include "core/shiftrecord.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <memory>

// Raised whenever the generated rows change, so that a file kept from an older generator is
// never measured: the version is part of the kept file's name.
inline constexpr int GeneratorVersion = 2;

// Templates in a bench database, and the weeks of override rows around today.
inline constexpr int BenchTemplates = 12;
inline constexpr int BenchWeeks = 52;

// The day the benchmarks load: today, which lies well inside the generated weeks.
QDate BenchDay();
// The Sunday of the first generated week of override rows.
QDate BenchFirstSunday();

// The generated rows, shared by the file and the server benchmarks: template i's shifts, the
// override row of an employee in week w (counted from BenchFirstSunday), ids and names.
ShiftRecord BenchTemplateShifts(int index);
ShiftRecord BenchOverrideShifts(int employee, int week);
QString BenchUserid(int employee);
QString BenchEmployeeName(int employee);

// The generated database of this many employees, kept in the temporary folder between runs
// and made when missing; gives its path. See bench/README.md for what it holds.
QString KeptBenchDatabase(int employees);

// A connection of its own to a bench database, with its employees listed in order.
class BenchDatabase {
public:
    // The kept file itself, opened once per run, for benchmarks that only read.
    static BenchDatabase& Kept(int employees);
    // A copy of the kept file in a folder of this run, made once, for benchmarks that write, so
    // the kept file stays as generated.
    static BenchDatabase& Writable(int employees);
    // Closes every bench database of the run, before the application object goes.
    static void CloseAll();
    ~BenchDatabase();

    QString path;
    QSqlDatabase db;
    QVector<EmployeeRecord> employees;

private:
    BenchDatabase(const QString& path, const QString& connection);
    std::unique_ptr<QTemporaryDir> copyDir;
};
