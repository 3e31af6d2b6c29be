#include "data/schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const char* const InStems[7] = {"SunIn", "MonIn", "TueIn", "WedIn", "ThuIn", "FriIn", "SatIn"};
const char* const OutStems[7] = {"SunOut", "MonOut", "TueOut", "WedOut",
                                 "ThuOut", "FriOut", "SatOut"};

const QStringList UserInfoFields = {
    "Userid",   "Name",          "SchTempIdWeek1", "SchTempIdWeek2", "UseFingerprint",
    "Password", "LunchDuration", "LunchPunchOut",  "TemplateId",     "Street",
    "State",    "Zip",           "Phone1",         "Phone2"};

QString shiftColumns() {
    QStringList columns;
    for (const QString& name : ShiftFieldNames())
        columns << name + " TEXT";
    return columns.join(", ");
}

} // namespace

void DayFieldNames(QString names[2][7]) {
    for (int day = 0; day < 7; ++day) {
        names[0][day] = QString::fromLatin1(InStems[day]);
        names[1][day] = QString::fromLatin1(OutStems[day]);
    }
}

QString ShiftFieldName(int inOut, int day, int shift) {
    return QString::fromLatin1(inOut == 0 ? InStems[day] : OutStems[day]) + QString::number(shift);
}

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
    return {};
}

bool CreateSchema(QSqlDatabase& db, QString* error) {
    const QStringList statements = {
        "CREATE TABLE UserInfo (Userid TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, "
        "SchTempIdWeek1 INTEGER, SchTempIdWeek2 INTEGER, UseFingerprint INTEGER, Password TEXT, "
        "LunchDuration INTEGER, LunchPunchOut INTEGER, TemplateId INTEGER, Street TEXT, State "
        "TEXT, "
        "Zip TEXT, Phone1 TEXT, Phone2 TEXT)",
        "CREATE INDEX UserInfoName ON UserInfo (Name)",
        "CREATE INDEX UserInfoUserid ON UserInfo (Userid)",
        "CREATE TABLE ScheduleTemplate (SchedTempId INTEGER PRIMARY KEY AUTOINCREMENT, "
        "TempName TEXT COLLATE NOCASE, " +
            shiftColumns() + ")",
        "CREATE INDEX ScheduleTemplateName ON ScheduleTemplate (TempName)",
        "CREATE TABLE UserSchedule (Userid TEXT COLLATE NOCASE, StartDate TEXT, " + shiftColumns() +
            ")",
        "CREATE UNIQUE INDEX UserScheduleWeek ON UserSchedule (Userid, StartDate)",
        "CREATE INDEX UserScheduleStart ON UserSchedule (StartDate)",
    };
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    return true;
}

bool CheckSchema(QSqlDatabase& db, QString* error) {
    for (const QString& table : {UserInfoTable, ScheduleTemplateTable, UserScheduleTable}) {
        QSqlQuery query(db);
        if (!query.exec("PRAGMA table_info(" + table + ")")) {
            *error = query.lastError().text();
            return false;
        }
        QStringList present;
        while (query.next())
            present << query.value(1).toString().toLower();
        if (present.isEmpty()) {
            *error = QObject::tr("The table %1 is missing.").arg(table);
            return false;
        }
        for (const QString& field : TableFields(table)) {
            if (!present.contains(field.toLower())) {
                *error = QObject::tr("The table %1 has no field %2.").arg(table, field);
                return false;
            }
        }
    }
    return true;
}
