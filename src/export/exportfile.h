#pragma once

#include "export/icsexport.h"
#include "export/resolvedshifts.h"

#include <QByteArray>
#include <QString>
#include <optional>

enum class ExportFormat { Csv, Ics };

// "csv" or "ics"; nullopt for anything else.
std::optional<ExportFormat> ExportFormatNamed(const QString& name);
QString ExportSuffix(ExportFormat format);

// CSV always carries the absences; iCalendar only when absences says so.
QByteArray ExportText(const ResolvedPlan& plan, ExportFormat format,
                      AbsenceEvents absences = AbsenceEvents::LeftOut);

// Writes the whole text to path through WriteWholeFile: the file is replaced only once all of
// it is written, nothing is left behind when that fails, and the database file (databaseFile,
// empty for none) is never written over. False with a message naming the file and the cause
// in error.
bool WriteExportFile(const QString& path, const QByteArray& text, const QString& databaseFile,
                     QString* error);

// One file per employee in folder, named by the employee's Userid (percent-encoded where the
// id holds characters a file name should not) and the format's suffix. Stops at the first file
// that cannot be written; the files written before it stay.
bool WriteEmployeeFiles(const QString& folder, const ResolvedPlan& plan, ExportFormat format,
                        const QString& databaseFile, QString* error,
                        AbsenceEvents absences = AbsenceEvents::LeftOut);
QString EmployeeFileName(const QString& userid, ExportFormat format);
