#include "exportcommand.h"

#include "databasecommand.h"

#include "core/datetext.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "export/exportfile.h"
#include "export/resolvedshifts.h"

#include <QCommandLineParser>
#include <QSqlDatabase>
#include <cstdio>

namespace {

// ExportUsage documents these numbers for scripts, so the two must change together.
enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

// A name of its own keeps this connection apart from Qt's default one and lets RunExport remove it
// by name.
const QString ExportConnection = QStringLiteral("kestrane-db-export");

constexpr char ExportUsage[] =
    "Usage: kestrane-db export --format csv|ics --from MM-DD-YYYY --to MM-DD-YYYY\n"
    "                          [--employee ID]... [--absences] DATABASE OUTPUT\n"
    "       kestrane-db export --format csv|ics --from ... --to ... [--absences]\n"
    "                          --per-employee DIR DATABASE\n"
    "\n"
    "Writes every employee's shifts from --from to --to (both included), each day taken from\n"
    "the employee's week as the program shows it, as CSV (one row per shift and a Total row per\n"
    "employee and week) or as iCalendar (one event per shift). --employee, which may be given\n"
    "more than once, keeps to those employees. --per-employee writes one file per employee\n"
    "into DIR instead of OUTPUT. An absent day is no shift: in CSV it is a row with the kind\n"
    "(Leave, Sick, Training, Other) in Start and the hours its shifts would have had, counted\n"
    "in an Absent row per week and kind instead of the Total row; in iCalendar it is an\n"
    "all-day event \"Name \u2014 Kind\" only with --absences. An existing output file is\n"
    "replaced, and only once the new one is complete.\n"
    "Exit status: 0 written; 1 the database, an employee or the output could not be used;\n"
    "2 the options are wrong (a date that is no date, a range that holds no day).\n";

// Hands the status back so that a caller can report and return in one statement.
int Report(const QString& message, int status) {
    std::fprintf(stderr, "kestrane-db export: %s\n", qPrintable(message));
    return status;
}

// Prints the usage to stderr, whereas a request for help prints the same text to stdout.
int UsageFault(const QString& message) {
    Report(message, UsageError);
    std::fputs(ExportUsage, stderr);
    return UsageError;
}

struct ExportOptions {
    ExportFormat format = ExportFormat::Csv;
    QDate from;
    QDate to;
    QStringList employees;
    QString database;
    QString output;
    QString folder; // --per-employee
    AbsenceEvents absences = AbsenceEvents::LeftOut;
};

// The date of an option, or an invalid date with the fault in error.
QDate DateOption(const QCommandLineParser& parser, const QString& name, QString* error) {
    const QString text = parser.value(name);
    const QDate date = ParseDateText(text);
    // error is written only on failure, so callers test the date, not the text.
    if (!date.isValid())
        *error = QStringLiteral("--%1 \"%2\" is not a date of the form MM-DD-YYYY").arg(name, text);
    return date;
}

// The options, or nullopt with the fault in error.
std::optional<ExportOptions> ParseOptions(QCommandLineParser& parser, const QStringList& arguments,
                                          QString* error) {
    if (!parser.parse(QStringList{QStringLiteral("kestrane-db export")} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    ExportOptions options;
    for (const char* required : {"format", "from", "to"})
        if (!parser.isSet(required)) {
            *error = QStringLiteral("--%1 is missing").arg(required);
            return std::nullopt;
        }
    const std::optional<ExportFormat> format = ExportFormatNamed(parser.value("format"));
    if (!format) {
        *error =
            QStringLiteral("--format must be csv or ics, not \"%1\"").arg(parser.value("format"));
        return std::nullopt;
    }
    options.format = *format;
    options.from = DateOption(parser, "from", error);
    if (!options.from.isValid())
        return std::nullopt;
    options.to = DateOption(parser, "to", error);
    if (!options.to.isValid())
        return std::nullopt;
    if (options.to < options.from) {
        *error = QStringLiteral("the range from %1 to %2 holds no day")
                     .arg(DateText(options.from), DateText(options.to));
        return std::nullopt;
    }
    options.employees = parser.values("employee");
    options.folder = parser.value("per-employee");
    if (parser.isSet("absences"))
        options.absences = AbsenceEvents::Included;
    const QStringList files = parser.positionalArguments();
    const int wanted = options.folder.isEmpty() ? 2 : 1;
    if (files.size() != wanted || files.contains(QString())) {
        *error = options.folder.isEmpty()
                     ? QStringLiteral("give DATABASE and OUTPUT")
                     : QStringLiteral("with --per-employee give DATABASE only");
        return std::nullopt;
    }
    options.database = files[0];
    if (options.folder.isEmpty())
        options.output = files[1];
    return options;
}

// Reads, resolves and writes; the status of the export.
int Export(QSqlDatabase& db, const ExportOptions& options) {
    QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
    if (!options.employees.isEmpty()) {
        QStringList unknown;
        employees = ChooseEmployees(employees, options.employees, &unknown);
        if (!unknown.isEmpty())
            return Report(QStringLiteral("no employee has the id %1").arg(unknown.join(", ")),
                          Failure);
    }
    const ResolvedPlan plan = ResolveShifts(db, employees, options.from, options.to);
    QString error;
    const bool written =
        options.folder.isEmpty()
            ? WriteExportFile(options.output, ExportText(plan, options.format, options.absences),
                              DatabaseFilePath(db), &error)
            : WriteEmployeeFiles(options.folder, plan, options.format, DatabaseFilePath(db), &error,
                                 options.absences);
    if (!written)
        return Report(error, Failure);
    // Written all the same, as the program counts and shows them; said once per export.
    const QStringList unshown = UnshownDayTexts(plan);
    if (!unshown.isEmpty()) {
        Report(QStringLiteral("some days hold shifts the program cannot show as they are "
                              "stored:"),
               Success);
        for (const QString& line : unshown)
            std::fprintf(stderr, "  %s\n", qPrintable(line));
    }
    return Success;
}

} // namespace

int RunExport(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help({"h", "help"}, "Show this text.");
    parser.addOptions({help,
                       {"format", "csv or ics.", "FORMAT"},
                       {"from", "First day.", "MM-DD-YYYY"},
                       {"to", "Last day.", "MM-DD-YYYY"},
                       {"employee", "Only this employee.", "ID"},
                       {"per-employee", "One file per employee in DIR.", "DIR"},
                       {"absences", "Absent days as all-day events in iCalendar."}});
    if (arguments.contains("--help") || arguments.contains("-h")) {
        std::fputs(ExportUsage, stdout);
        return Success;
    }
    QString fault;
    const std::optional<ExportOptions> options = ParseOptions(parser, arguments, &fault);
    if (!options)
        return UsageFault(fault);

    return RunOnDatabase(
        options->database, ExportConnection, [&](QSqlDatabase& db) { return Export(db, *options); },
        [](const QString& message) { return Report(message, Failure); });
}
