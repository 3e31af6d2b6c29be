#include "demodata.h"

#include "core/absence.h"
#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/rowtypes.h"
#include "data/schema.h"

#include <QHash>
#include <QObject>
#include <QVector>
#include <functional>
#include <initializer_list>

namespace {

// Numbered from Sun = 0 to Sat = 6 and used as the day index of a ShiftRecord. QDate::dayOfWeek()
// counts Monday 1 to Sunday 7, so the two differ on Sunday.
enum Day { Sun, Mon, Tue, Wed, Thu, Fri, Sat };

const std::initializer_list<int> Weekdays = {Mon, Tue, Wed, Thu, Fri};

// Text that does not parse gives an invalid QTime rather than an error. "24:00" is such a text,
// which is why the end of a day is written "00:00".
QTime At(const char* text) {
    return QTime::fromString(QLatin1String(text), "HH:mm");
}

// Replaces the whole day: without a second pair of times, shift 2 is emptied. SetDay(s, Fri,
// "10:00", "18:00") on a split Friday of 07:00-11:00 and 16:00-20:00 thus leaves one shift, not
// two.
void SetDay(ShiftRecord& shifts, int day, const char* in1, const char* out1,
            const char* in2 = nullptr, const char* out2 = nullptr) {
    shifts.in(day, 1) = At(in1);
    shifts.out(day, 1) = At(out1);
    // The optional is spelled out because QTime and std::nullopt have no common type for the
    // conditional operator.
    shifts.in(day, 2) = in2 ? std::optional<QTime>(At(in2)) : std::nullopt;
    shifts.out(day, 2) = out2 ? std::optional<QTime>(At(out2)) : std::nullopt;
}

void ClearDay(ShiftRecord& shifts, int day) {
    for (int shift = 1; shift <= 2; ++shift) {
        shifts.in(day, shift).reset();
        shifts.out(day, shift).reset();
    }
}

// Days that are not listed stay as a new ShiftRecord has them, so callers can add other days with
// SetDay afterwards.
ShiftRecord SameShift(std::initializer_list<int> days, const char* in, const char* out) {
    ShiftRecord shifts;
    for (int day : days)
        SetDay(shifts, day, in, out);
    return shifts;
}

struct DemoTemplate {
    // The key by which DemoEmployee refers to the template.
    QString name;
    ShiftRecord shifts;
};

QVector<DemoTemplate> Templates() {
    ShiftRecord split;
    for (int day : Weekdays)
        SetDay(split, day, "07:00", "11:00", "16:00", "20:00");

    ShiftRecord weekend = SameShift({Sat}, "08:00", "16:30");
    SetDay(weekend, Sun, "09:00", "15:00");
    SetDay(weekend, Fri, "17:00", "21:00");

    ShiftRecord manager = SameShift(Weekdays, "08:30", "17:00");
    // Overwrites the Friday that SameShift has just set: 08:30-17:00 becomes 08:30-12:00 and
    // 13:00-15:30.
    SetDay(manager, Fri, "08:30", "12:00", "13:00", "15:30");

    // 00:00 as an Out time is the end of the day.
    return {
        {"Early", SameShift(Weekdays, "06:00", "14:00")},
        {"Late", SameShift(Weekdays, "14:00", "22:00")},
        {"Evening", SameShift({Wed, Thu, Fri, Sat, Sun}, "16:00", "00:00")},
        {"Split", split},
        {"Weekend", weekend},
        {"Mid-day", SameShift({Mon, Tue, Wed, Thu, Fri, Sat}, "09:45", "15:15")},
        {"Part-time", SameShift({Mon, Wed, Fri}, "08:00", "12:30")},
        {"Manager's week", manager},
    };
}

struct DemoEmployee {
    const char* userid;
    const char* name;  // UTF-8
    // Both names must match a DemoTemplate name exactly. One that matches none is stored as id 0,
    // just like nullptr.
    const char* week1; // template name for odd weeks, or nullptr for none
    const char* week2; // template name for even weeks, or nullptr for none
};

const DemoEmployee Employees[] = {
    {"E001", "Amelia Hughes", "Manager's week", "Manager's week"},
    {"E002", "Sean O'Brien", "Early", "Late"},
    {"E003", "Priya Natarajan", "Late", "Early"},
    {"E004", "Lukas Becker", "Early", "Early"},
    {"E005", "María González", "Early", "Late"},
    {"E006", "Tomasz Kowalski", "Late", "Late"},
    {"E007", "Grace Okafor", "Split", "Split"},
    {"E008", "Daniel Kim", "Evening", "Weekend"},
    {"E009", "Sophie Martin", "Mid-day", "Mid-day"},
    {"E010", "Ahmed Hassan", "Late", "Early"},
    {"E011", "Hannah Lindqvist", "Part-time", "Part-time"},
    {"E012", "Oliver Bennett", "Evening", "Evening"},
    {"E013", "Chloé Dubois", "Early", "Split"},
    {"E014", "Marcus Johnson", "Weekend", "Evening"},
    {"E015", "Yuki Tanaka", "Weekend", nullptr},
    {"E016", "Fatima Zahra", "Mid-day", "Part-time"},
    {"E017", "Liam Murphy", nullptr, nullptr},
    {"E018", "Isabella Rossi", "Late", "Evening"},
    {"E019", "Noah Williams", nullptr, "Weekend"},
    {"E020", "Aisha Bello", nullptr, nullptr},
    {"E021", "Ethan Clarke", "Early", "Late"},
    {"E022", "Mei Chen", "Part-time", "Mid-day"},
    {"E023", "Rafael Souza", "Split", "Early"},
    {"E024", "Emma Schmidt", "Early", "Late"},
    {"E025", "Kwame Mensah", "Evening", "Late"},
    {"E026", "Olivia Brown", "Late", "Late"},
    {"E027", "Diego Herrera", nullptr, nullptr},
    {"E028", "Nora Jensen", "Mid-day", "Early"},
};

// A week that differs from the employee's templates: the template of that week's parity (or no
// shifts at all) with the change applied, weekOffset weeks after the current week.
struct DemoOverride {
    // Must be an id listed in Employees, as WriteAll takes the week's template from the employee
    // found under it.
    const char* userid;
    // Negative for past weeks: -1 is the week before the current one.
    int weekOffset;
    // Works in place on a copy of the governing template's shifts, so days it does not touch keep
    // the template's times.
    std::function<void(ShiftRecord&)> change;
};

// Built on the first call and kept for the rest of the run, so the reference stays valid.
const QVector<DemoOverride>& Overrides() {
    static const QVector<DemoOverride> overrides = {
        // On holiday all week.
        {"E002", 0, [](ShiftRecord& s) { s = ShiftRecord(); }},
        // Swapped Wednesday for a Saturday morning.
        {"E005", 0,
         [](ShiftRecord& s) {
             ClearDay(s, Wed);
             SetDay(s, Sat, "08:00", "12:00");
         }},
        // One long Friday instead of the split.
        {"E007", -1, [](ShiftRecord& s) { SetDay(s, Fri, "10:00", "18:00"); }},
        // Covering two evenings.
        {"E010", 1,
         [](ShiftRecord& s) {
             // Replaces the day shift of the governing template, Late or Early by parity;
             // Wednesday to Friday keep theirs.
             SetDay(s, Mon, "18:00", "00:00");
             SetDay(s, Tue, "18:00", "00:00");
         }},
        // Sunday off, an extra Thursday afternoon instead.
        {"E012", 0,
         [](ShiftRecord& s) {
             ClearDay(s, Sun);
             SetDay(s, Thu, "12:00", "20:00");
         }},
        // An extra Thursday evening before the weekend.
        {"E015", 2, [](ShiftRecord& s) { SetDay(s, Thu, "17:00", "21:00"); }},
        // A casual worker without templates called in for cover.
        {"E020", 0,
         [](ShiftRecord& s) {
             // Neither week has a template here, so the change starts from an empty record and
             // these four days are the whole week.
             for (int day : {Mon, Tue, Wed, Thu})
                 SetDay(s, day, "10:00", "14:00");
         }},
        {"E020", 1, [](ShiftRecord& s) { SetDay(s, Sat, "08:00", "16:30"); }},
        // An extra Thursday morning.
        {"E022", -1, [](ShiftRecord& s) { SetDay(s, Thu, "08:00", "12:30"); }},
        // A doctor's appointment splits Monday.
        {"E024", 1, [](ShiftRecord& s) { SetDay(s, Mon, "06:00", "10:00", "18:00", "22:00"); }},
        // Trading Tuesday and Thursday for Saturday and Sunday.
        {"E026", -1,
         [](ShiftRecord& s) {
             // With Late in both weeks the result does not depend on parity: Wednesday and Friday
             // stay 14:00-22:00, and Saturday and Sunday bring the week back to four days.
             ClearDay(s, Tue);
             ClearDay(s, Thu);
             SetDay(s, Sat, "14:00", "22:00");
             SetDay(s, Sun, "12:00", "20:00");
         }},
        {"E028", 2, [](ShiftRecord& s) { SetDay(s, Wed, "09:45", "13:00"); }},
    };
    return overrides;
}

bool TablesEmpty(QSqlDatabase& db) {
    for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable})
        if (CountRecords(db, table) != 0)
            return false;
    return true;
}

// Needs the ids of templates already inserted, so it must run after them.
void InsertEmployee(QSqlDatabase& db, const DemoEmployee& employee,
                    const QHash<QString, qint64>& templateIds) {
    // Gives 0, for no template, when the name is nullptr or is not in the hash.
    const auto templateId = [&](const char* name) -> qint64 {
        return name ? templateIds.value(QString::fromUtf8(name)) : 0;
    };
    const QString empty = QStringLiteral("");
    // Values are bound by position: the list must keep the order of the 14 columns, and a new
    // column needs a name, a placeholder and a value.
    ExecOrThrow(db,
                "Insert into UserInfo (Userid, Name, SchTempIdWeek1, SchTempIdWeek2, "
                "UseFingerprint, Password, LunchDuration, LunchPunchOut, TemplateId, Street, "
                "State, Zip, Phone1, Phone2) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {QString::fromLatin1(employee.userid), QString::fromUtf8(employee.name),
                 templateId(employee.week1), templateId(employee.week2), 0, empty, 0, 0, 0, empty,
                 empty, empty, empty, empty});
}

// Compares the characters, not the pointers, since equal ids in the two lists need not share an
// address. The result points into Employees, or is nullptr if no id matches.
const DemoEmployee* FindEmployee(const char* userid) {
    for (const DemoEmployee& employee : Employees)
        if (qstrcmp(employee.userid, userid) == 0)
            return &employee;
    return nullptr;
}

void WriteAll(QSqlDatabase& db, const QDate& today) {
    QHash<QString, ShiftRecord> templateShifts;
    QHash<QString, qint64> templateIds;
    for (const DemoTemplate& demo : Templates()) {
        templateIds.insert(demo.name, InsertTemplate(db, demo.name, demo.shifts));
        templateShifts.insert(demo.name, demo.shifts);
    }
    for (const DemoEmployee& employee : Employees)
        InsertEmployee(db, employee, templateIds);

    const QDate thisWeek = WeekStartDate(today);
    for (const DemoOverride& demo : Overrides()) {
        const QDate start = thisWeek.addDays(7 * demo.weekOffset);
        const DemoEmployee* employee = FindEmployee(demo.userid);
        const char* governing = IsEvenWeek(start) ? employee->week2 : employee->week1;
        ShiftRecord shifts;
        if (governing)
            shifts = templateShifts.value(QString::fromUtf8(governing));
        demo.change(shifts);
        StoreWeekRecord(db, {QString::fromLatin1(demo.userid), start, shifts});
    }

    // A week of leave next week (Monday to Friday) and a sick day today.
    QVector<Absence> absences;
    for (int day = 1; day <= 5; ++day)
        absences.append({"E003", thisWeek.addDays(7 + day), AbsenceKind::Leave});
    absences.append({"E005", today, AbsenceKind::Sick});
    for (const Absence& absence : absences)
        ExecOrThrow(
            db, "Insert into Absence (Userid, AbsenceDate, Kind) values (?, ?, ?)",
            {absence.userid, DateToStored(absence.date), QString(AbsenceCode(absence.kind))});
}

} // namespace

bool WriteDemoData(QSqlDatabase& db, const QDate& today, QString* error) {
    return RunInTransaction(
        db,
        [&] {
            // Checked inside the transaction, before the first insert. The refusal is thrown so
            // that it leaves the same way as a failing statement in WriteAll.
            if (!TablesEmpty(db))
                throw DatabaseError(
                    QObject::tr("The database already holds records; demo data is only "
                                "written into an empty one."));
            WriteAll(db, today);
        },
        error);
}
