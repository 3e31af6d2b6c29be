#include "absencecommand.h"

#include "databasecommand.h"

#include "core/absence.h"
#include "core/datetext.h"
#include "data/absencestore.h"
#include "data/database.h"
#include "data/key.h"
#include "data/records.h"
#include "data/schema.h"

#include <QCommandLineParser>
#include <QSqlDatabase>
#include <cstdio>
#include <optional>

namespace {

enum ExitStatus { Success = 0, Failure = 1, UsageError = 2 };

const QString AbsenceConnection = QStringLiteral("kestrane-db-absence");

constexpr char AbsenceUsage[] =
    "Usage: kestrane-db absence add --employee ID --kind KIND --from MM-DD-YYYY --to MM-DD-YYYY\n"
    "                               DATABASE\n"
    "       kestrane-db absence remove --employee ID --from MM-DD-YYYY --to MM-DD-YYYY DATABASE\n"
    "\n"
    "add marks the employee absent on every day from --from to --to (both included), for the\n"
    "reason KIND: Leave (L), Sick (S), Training (T) or Other (O), as word or letter in any case;\n"
    "a day already marked takes the new kind. remove marks those days present again, so that\n"
    "their planned shifts count once more. The range is at most a year. All days are written\n"
    "in one go, or none.\n"
    "Exit status: 0 written; 1 no employee has the id, or the database could not be used;\n"
    "2 the options are wrong (a date that is no date, a last day before the first, a range\n"
    "longer than a year, an unknown kind).\n";

int Report(const QString& message, int status) {
    std::fprintf(stderr, "kestrane-db absence: %s\n", qPrintable(message));
    return status;
}

int UsageFault(const QString& message) {
    Report(message, UsageError);
    std::fputs(AbsenceUsage, stderr);
    return UsageError;
}

struct AbsenceOptions {
    bool add = true;
    QString employee;
    std::optional<AbsenceKind> kind;
    QDate from;
    QDate to;
    QString database;
};

QDate DateOption(const QCommandLineParser& parser, const QString& name, QString* error) {
    const QString text = parser.value(name);
    const QDate date = ParseDateText(text);
    if (!date.isValid())
        *error = QStringLiteral("--%1 \"%2\" is not a date of the form MM-DD-YYYY").arg(name, text);
    return date;
}

// The options, or nullopt with the fault in error.
std::optional<AbsenceOptions> ParseOptions(QCommandLineParser& parser, const QStringList& arguments,
                                           QString* error) {
    if (!parser.parse(QStringList{QStringLiteral("kestrane-db absence")} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty() || (positional[0] != "add" && positional[0] != "remove")) {
        *error = QStringLiteral("say add or remove");
        return std::nullopt;
    }
    AbsenceOptions options;
    options.add = positional.takeFirst() == "add";
    QStringList required{"employee", "from", "to"};
    if (options.add)
        required << "kind";
    for (const QString& option : required)
        if (!parser.isSet(option)) {
            *error = QStringLiteral("--%1 is missing").arg(option);
            return std::nullopt;
        }
    if (!options.add && parser.isSet("kind")) {
        *error = QStringLiteral("--kind belongs to add only");
        return std::nullopt;
    }
    options.employee = parser.value("employee");
    if (options.add) {
        options.kind = ParseAbsenceKind(parser.value("kind"));
        if (!options.kind) {
            *error = QStringLiteral("--kind must be Leave, Sick, Training or Other (or L, S, T, "
                                    "O), not \"%1\"")
                         .arg(parser.value("kind"));
            return std::nullopt;
        }
    }
    options.from = DateOption(parser, "from", error);
    if (!options.from.isValid())
        return std::nullopt;
    options.to = DateOption(parser, "to", error);
    if (!options.to.isValid())
        return std::nullopt;
    if (options.to < options.from) {
        *error = QStringLiteral("the last day %1 is before the first %2")
                     .arg(DateText(options.to), DateText(options.from));
        return std::nullopt;
    }
    if (options.to >= options.from.addYears(1)) {
        *error = QStringLiteral("the range from %1 to %2 is longer than a year")
                     .arg(DateText(options.from), DateText(options.to));
        return std::nullopt;
    }
    if (positional.size() != 1 || positional[0].isEmpty()) {
        *error = QStringLiteral("give DATABASE");
        return std::nullopt;
    }
    options.database = positional[0];
    return options;
}

int Write(QSqlDatabase& db, const AbsenceOptions& options) {
    const QVector<EmployeeRecord> employees = QueryEmployees(db, AllEmployeesQuery);
    const EmployeeRecord* employee = nullptr;
    for (const EmployeeRecord& listed : employees)
        if (CaseBlindEqual(listed.userid, options.employee)) {
            employee = &listed;
            break;
        }
    if (!employee)
        return Report(QStringLiteral("no employee has the id %1").arg(options.employee), Failure);
    QVector<AbsenceChange> changes;
    for (QDate day = options.from; day <= options.to; day = day.addDays(1))
        changes.append({employee->userid, day, options.kind});
    QString error;
    if (!SaveAbsences(db, changes, &error, {*employee}))
        return Report(error, Failure);
    return Success;
}

} // namespace

int RunAbsence(const QStringList& arguments) {
    if (arguments.contains("--help") || arguments.contains("-h")) {
        std::fputs(AbsenceUsage, stdout);
        return Success;
    }
    QCommandLineParser parser;
    parser.addOptions({{"employee", "The employee's id.", "ID"},
                       {"kind", "Leave, Sick, Training or Other.", "KIND"},
                       {"from", "First day.", "MM-DD-YYYY"},
                       {"to", "Last day.", "MM-DD-YYYY"}});
    QString fault;
    const std::optional<AbsenceOptions> options = ParseOptions(parser, arguments, &fault);
    if (!options)
        return UsageFault(fault);

    return RunOnDatabase(
        options->database, AbsenceConnection, [&](QSqlDatabase& db) { return Write(db, *options); },
        [](const QString& message) { return Report(message, Failure); });
}
