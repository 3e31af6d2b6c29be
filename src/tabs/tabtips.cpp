#include "tabs/tabtips.h"

#include "core/datetext.h"
#include "core/plannedhours.h"
#include "data/database.h"
#include "data/schedulestore.h"
#include "widgets/maskededit.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("EmployeeTip", text);
}

// An id of 0 and an id missing from the loaded templates both give an empty name.
QString templateName(const WeekSources& sources, qint64 id) {
    const auto found = sources.templates.constFind(id);
    return id == 0 || found == sources.templates.constEnd() ? QString() : found->name;
}

} // namespace

std::optional<EmployeeWeekSource> ReadEmployeeWeek(QSqlDatabase& db, const EmployeeRecord& employee,
                                                   const QDate& parityDate) {
    // A failed read is reported as every read is: a moved file must not go untold.
    return TryRead(db, [&] {
        const WeekSources sources = LoadWeekSources(db, parityDate, {employee});
        EmployeeWeekSource source;
        if (const ShiftRecord* governing = GoverningRecord(sources, employee))
            source.governing = *governing;
        source.firstWeekTemplate = templateName(sources, employee.week1);
        source.secondWeekTemplate = templateName(sources, employee.week2);
        return source;
    });
}

QString EmployeeTipText(const EmployeeRecord& employee, std::optional<int> dayMinutes,
                        std::optional<int> weekMinutes,
                        const std::optional<EmployeeWeekSource>& source) {
    // One arg call with both values fills the two places in a single pass, so a userid that
    // contains "%2" stays as it is.
    QStringList lines{translated("%1 — %2").arg(employee.userid, employee.name)};
    // Zero minutes still get a line; only an absent value leaves it out.
    if (dayMinutes)
        lines << translated("Day: %1").arg(FormatPlannedHours(*dayMinutes));
    if (weekMinutes)
        lines << translated("Week: %1").arg(FormatPlannedHours(*weekMinutes));
    if (source)
        lines << TemplateNamesText(source->firstWeekTemplate, source->secondWeekTemplate);
    return lines.join(QLatin1Char('\n'));
}

QString DateBoxTip(const MaskedEdit* box) {
    const QDate date = ParseDateText(box->maskedText());
    return date.isValid() && date != NoDate ? WeekParityText(date) : QString();
}
