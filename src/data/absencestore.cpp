#include "data/absencestore.h"

#include "data/backends.h"
#include "data/database.h"
#include "data/key.h"
#include "data/records.h"
#include "data/rowtypes.h"
#include "data/schema.h"

#include <QHash>
#include <QPair>

namespace {

// Bound parameters per statement stay well below either engine's limit.
constexpr qsizetype MostUseridsPerQuery = 500;

} // namespace

QVector<Absence> LoadAbsences(QSqlDatabase& db, const QStringList& userids, const QDate& from,
                              const QDate& to) {
    const ReadScope reading(db);
    Backend& backend = BackendOf(db);
    QVector<Absence> read;
    if (userids.isEmpty() || !backend.hasTable(AbsenceTable))
        return read;
    backend.rememberAbsenceRows(userids, from, to);
    QStringList shown;
    for (qsizetype first = 0; first < userids.size(); first += MostUseridsPerQuery) {
        const QStringList some = userids.mid(first, MostUseridsPerQuery);
        QVariantList values{DateToStored(from), DateToStored(to)};
        for (const QString& userid : some)
            values << userid;
        Statement query = Query(db,
                                "Select Userid, AbsenceDate, Kind from Absence where AbsenceDate "
                                "between ? and ? and " +
                                    backend.caseBlindIn("Userid", some.size()),
                                values);
        while (query.step()) {
            const std::optional<AbsenceKind> kind = AbsenceKindFromCode(query.text(2));
            const QDate date = QDate::fromString(query.text(1), Qt::ISODate);
            // A row of another program with a kind or a date this one does not know is none.
            if (!kind || !date.isValid())
                continue;
            read.append({query.text(0), date, *kind});
            shown << AbsenceDayKey(query.text(0), date);
        }
    }
    backend.shownAbsenceRows(userids, from, to, shown);
    return read;
}

bool SaveAbsences(QSqlDatabase& db, const QVector<AbsenceChange>& changes, QString* error,
                  const QVector<EmployeeRecord>& employees) {
    if (changes.isEmpty())
        return true;
    // The last change of a day counts; the days in the order first changed.
    QVector<QPair<QString, QDate>> days;
    QHash<QString, qsizetype> latest;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QString key = AbsenceDayKey(changes[i].userid, changes[i].date);
        if (!latest.contains(key))
            days.append({changes[i].userid, changes[i].date});
        latest.insert(key, i);
    }
    QHash<QString, QString> names;
    for (const EmployeeRecord& employee : employees)
        names.insert(CaseBlindKey(employee.userid), employee.name);
    return RunInTransaction(
        db,
        [&] {
            Backend& backend = BackendOf(db);
            if (!backend.hasTable(AbsenceTable))
                backend.addAbsenceTable();
            backend.checkAbsenceRows(days, names);
            Statement erase(db, "Delete from Absence where " + backend.caseBlindEquals("Userid") +
                                    " and AbsenceDate = ?");
            Statement insert(db,
                             "Insert into Absence (Userid, AbsenceDate, Kind) values (?, ?, ?)");
            for (const auto& [userid, date] : days) {
                const AbsenceChange& change = changes[latest.value(AbsenceDayKey(userid, date))];
                erase.bind(1, userid);
                erase.bind(2, DateToStored(date));
                erase.run();
                if (!change.kind)
                    continue;
                insert.bind(1, change.userid);
                insert.bind(2, DateToStored(date));
                insert.bind(3, QString(AbsenceCode(*change.kind)));
                insert.run();
            }
            backend.takeAbsenceRows(days);
        },
        error);
}

void MoveAbsences(QSqlDatabase& db, const QString& oldId, const QString& newId) {
    Backend& backend = BackendOf(db);
    if (backend.hasTable(AbsenceTable))
        ExecOrThrow(db, "Update Absence set Userid = ? where " + backend.caseBlindEquals("Userid"),
                    {newId, oldId});
}

void DeleteAbsences(QSqlDatabase& db, const QString& userid) {
    Backend& backend = BackendOf(db);
    if (backend.hasTable(AbsenceTable))
        ExecOrThrow(db, "Delete from Absence where " + backend.caseBlindEquals("Userid"), {userid});
}
