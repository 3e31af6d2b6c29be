#include "verifycommand.h"

#include "data/integritycheck.h"
#include "data/server.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

constexpr char VerifyUsage[] =
    "Usage: kestrane-db verify PATH\n"
    "\n"
    "Reads every page of the database file PATH and checks that each index holds exactly the\n"
    "rows of its table; the file is only read. A damaged file should be copied before the\n"
    "program saves anything into it.\n"
    "Exit status: 0 the file is sound; 1 it is damaged (the findings go to standard error) or\n"
    "cannot be read; 2 the arguments are wrong.\n";

int Report(const QString& message, int status) {
    std::fprintf(stderr, "kestrane-db verify: %s\n", qPrintable(message));
    return status;
}

int UsageFault(const QString& message) {
    Report(message, UsageError);
    std::fputs(VerifyUsage, stderr);
    return UsageError;
}

} // namespace

int RunVerify(const QStringList& arguments) {
    if (arguments == QStringList{"--help"} || arguments == QStringList{"-h"}) {
        std::fputs(VerifyUsage, stdout);
        return Success;
    }
    if (arguments.size() > 1)
        return UsageFault("one PATH is checked at a time");
    const QString path = arguments.value(0);
    if (path.isEmpty())
        return UsageFault("PATH is missing");
    if (path.startsWith('-'))
        return UsageFault(QStringLiteral("unknown option %1").arg(path));
    if (IsServerUrl(path))
        return UsageFault(QStringLiteral("%1 is a server database; verify checks database files")
                              .arg(ServerUrlShown(path)));

    const IntegrityReport report = CheckDatabaseIntegrity(path, IntegrityCheck::Full);
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    switch (report.outcome) {
    case IntegrityReport::Sound:
        std::printf("%s: no damage found\n", qPrintable(file));
        return Success;
    case IntegrityReport::Damaged:
        Report(QStringLiteral("%1 is damaged:").arg(file), Failure);
        for (const QString& finding : report.findings)
            std::fprintf(stderr, "  %s\n", qPrintable(finding));
        return Failure;
    case IntegrityReport::Unchecked:
        break;
    }
    return Report(report.error, Failure);
}
