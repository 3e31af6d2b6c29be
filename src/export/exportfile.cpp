#include "export/exportfile.h"

#include "core/wholefile.h"
#include "export/csvexport.h"
#include "export/icsexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("Export", text);
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

std::optional<ExportFormat> ExportFormatNamed(const QString& name) {
    if (name == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (name == QLatin1String("ics"))
        return ExportFormat::Ics;
    return std::nullopt;
}

QString ExportSuffix(ExportFormat format) {
    // Whatever is not Csv counts as Ics, here and in ExportText, so a new format needs a case in
    // both.
    return format == ExportFormat::Csv ? QStringLiteral("csv") : QStringLiteral("ics");
}

QByteArray ExportText(const ResolvedPlan& plan, ExportFormat format, AbsenceEvents absences) {
    return format == ExportFormat::Csv ? CsvText(plan)
                                       : IcsText(plan, QDateTime::currentDateTimeUtc(), absences);
}

bool WriteExportFile(const QString& path, const QByteArray& text, const QString& databaseFile,
                     QString* error) {
    return WriteWholeFile(path, text, databaseFile, error);
}

// An id "a/b" gives "a%2Fb.csv", so it cannot point into another folder.
QString EmployeeFileName(const QString& userid, ExportFormat format) {
    // Letters, digits and "-._~" stay as they are; "/" and the rest are encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(userid)) + '.' + ExportSuffix(format);
}

bool WriteEmployeeFiles(const QString& folder, const ResolvedPlan& plan, ExportFormat format,
                        const QString& databaseFile, QString* error, AbsenceEvents absences) {
    const QDir dir(folder);
    if (!dir.exists()) {
        if (error)
            *error = Tr("%1 is not a folder").arg(Shown(folder));
        return false;
    }
    for (int e = 0; e < plan.employees.size(); ++e) {
        const QString path = dir.filePath(EmployeeFileName(plan.employees[e].userid, format));
        if (!WriteExportFile(path, ExportText(EmployeePlan(plan, e), format, absences),
                             databaseFile, error))
            return false;
    }
    return true;
}
