#include "data/schema.h"

namespace {

// Indexed by day with 0 for Sunday; a shift number, 1 or 2, completes the column name.
const char* const InStems[7] = {"SunIn", "MonIn", "TueIn", "WedIn", "ThuIn", "FriIn", "SatIn"};
const char* const OutStems[7] = {"SunOut", "MonOut", "TueOut", "WedOut",
                                 "ThuOut", "FriOut", "SatOut"};

// CheckSchema requires each of these in UserInfo, so a field added here must also go into the
// CREATE TABLE text in CreateSchema, or a newly created database would be refused.
const QStringList UserInfoFields = {
    "Userid",   "Name",          "SchTempIdWeek1", "SchTempIdWeek2", "UseFingerprint",
    "Password", "LunchDuration", "LunchPunchOut",  "TemplateId",     "Street",
    "State",    "Zip",           "Phone1",         "Phone2"};

} // namespace

void DayFieldNames(QString names[2][7]) {
    for (int day = 0; day < 7; ++day) {
        names[0][day] = QString::fromLatin1(InStems[day]);
        names[1][day] = QString::fromLatin1(OutStems[day]);
    }
}

// For example, (0, 1, 2) gives "MonIn2". Any inOut other than 0 means Out; day must be 0 to 6, as
// it is not checked.
QString ShiftFieldName(int inOut, int day, int shift) {
    return QString::fromLatin1(inOut == 0 ? InStems[day] : OutStems[day]) + QString::number(shift);
}

// The 28 names run In1, Out1, In2, Out2 within each day, so a name's index is day * 4 + (shift -
// 1) * 2 + inOut: MonOut2 is 4 + 2 + 1 = 7. The list is built on the first call and shared
// afterwards.
const QStringList& ShiftFieldNames() {
    static const QStringList names = [] {
        QStringList list;
        for (int day = 0; day < 7; ++day)
            for (int shift = 1; shift <= 2; ++shift)
                list << ShiftFieldName(0, day, shift) << ShiftFieldName(1, day, shift);
        return list;
    }();
    return names;
}

QStringList TableFields(const QString& table) {
    if (table == UserInfoTable)
        return UserInfoFields;
    if (table == ScheduleTemplateTable)
        return QStringList{"SchedTempId", "TempName"} + ShiftFieldNames();
    if (table == UserScheduleTable)
        return QStringList{"Userid", "StartDate"} + ShiftFieldNames();
    if (table == AbsenceTable)
        return QStringList{"Userid", "AbsenceDate", "Kind"};
    return {};
}
