/*
 * Detects, on a server database, that a row was changed by another connection between this one's
 * load and its save. The Remember functions keep each row's xmin in an object owned by the
 * connection's driver, the Check functions read it again under a row lock and throw when it
 * differs, and the Take functions record what the save itself wrote. The order is thus remember,
 * load, then check, write and take within the save; a version of 0 means there is no row. The last
 * two functions send and receive notices of saves between programs.
 */
#include "data/rowversions.h"

#include "core/datetext.h"
#include "data/database.h"
#include "data/records.h"
#include "data/server.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <functional>
#include <optional>

namespace {

// AnnounceSave sends on this name and FollowOtherSaves listens to it, so programs built with
// different names would not hear each other.
const QString SavedChannel = QStringLiteral("kestrane_saved");

// Versions by week and employee id (lower case, as the server compares ids); an employee
// without a row in a remembered week has none.
using WeekVersions = QHash<QString, qint64>;

// What one connection remembers, kept by its driver, so that it goes with the connection.
class RememberedVersions : public QObject {
public:
    using QObject::QObject;
    // A week missing here was never loaded by that view and is not checked. A week present with no
    // entries was loaded and had no rows, so a row added since counts as a change.
    QHash<QDate, WeekVersions> weeks[2]; // by WeekView
    struct Opened {
        qint64 version = 0;
        QString name;
    };
    QHash<qint64, Opened> templates; // by SchedTempId
    // The name is kept because the message must still name an employee whose row has been deleted.
    struct Listed {
        qint64 version = 0;
        QString name;
    };
    QHash<qint64, Listed> employees; // by row id
};

// The object is made on demand with the driver as its parent, which deletes it; the reference
// holds while the driver lives.
RememberedVersions& remembered(QSqlDatabase& db) {
    auto* versions = db.driver()->findChild<RememberedVersions*>();
    if (!versions)
        versions = new RememberedVersions(db.driver());
    return *versions;
}

QString key(const QString& userid) {
    return userid.toLower();
}

// The week's rows of some employees, or of all when employees is null; locked when asked.
WeekVersions currentVersions(QSqlDatabase& db, const QDate& weekStart,
                             const QVector<EmployeeRecord>* employees, bool lock) {
    // The server has no direct cast from xmin's type to bigint, hence the step through text.
    QString sql = "Select Userid, xmin::text::bigint from UserSchedule where StartDate = ?";
    QVariantList values{DateToStored(weekStart)};
    // A list, when given, must not be empty, because the server rejects "in ()"; CheckWeekRows
    // returns before that.
    if (employees) {
        QStringList marks;
        for (const EmployeeRecord& employee : *employees) {
            marks << "?";
            values << employee.userid;
        }
        sql += " and Userid in (" + marks.join(", ") + ")";
    }
    // The locks last until the transaction ends, so they protect the coming write only when the
    // caller has one open.
    if (lock)
        sql += " for update";
    QSqlQuery query = ExecOrThrow(db, sql, values);
    WeekVersions versions;
    while (query.next())
        versions.insert(key(query.value(0).toString()), query.value(1).toLongLong());
    return versions;
}

QHash<QDate, WeekVersions>& weeksOf(QSqlDatabase& db, WeekView view) {
    return remembered(db).weeks[int(view)];
}

} // namespace

void RememberWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view) {
    if (!IsServerDatabase(db))
        return;
    // The whole map is replaced, so a reload drops what was seen before. The week gets its entry
    // even when it has no rows, which marks it as loaded.
    weeksOf(db, view)[weekStart] = currentVersions(db, weekStart, nullptr, false);
}

void CheckWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                   const QVector<EmployeeRecord>& employees) {
    if (!IsServerDatabase(db) || employees.isEmpty())
        return;
    // A week this view never loaded shows nobody anything that could be stale.
    auto& weeks = weeksOf(db, view);
    if (!weeks.contains(weekStart))
        return;
    const WeekVersions now = currentVersions(db, weekStart, &employees, true);
    WeekVersions& seen = weeks[weekStart];
    const EmployeeRecord* changed = nullptr;
    for (const EmployeeRecord& employee : employees) {
        const QString id = key(employee.userid);
        // With 0 for no row, one comparison covers all cases: 0 against 812 is a row added, 812
        // against 0 one deleted, 812 against 815 one rewritten.
        if (now.value(id, 0) == seen.value(id, 0))
            continue;
        if (!changed)
            changed = &employee;
        // Seen now: the next save replaces it.
        if (now.contains(id))
            seen.insert(id, now.value(id));
        else
            seen.remove(id);
    }
    // Thrown only after the loop, so that all changed rows are marked as seen: three of them cost
    // the planner one failed save, not three. These marks live in memory and outlast the rollback.
    if (changed)
        throw DatabaseError(QObject::tr("The week of %1 of %2 was changed by someone else; "
                                        "reload it to see their changes, or save again to "
                                        "replace them.")
                                .arg(DateText(weekStart), changed->name));
}

void TakeWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                  const QHash<QString, qint64>& written, const QStringList& removed) {
    if (!IsServerDatabase(db))
        return;
    WeekVersions& seen = weeksOf(db, view)[weekStart];
    auto& otherWeeks = weeksOf(db, view == WeekView::Day ? WeekView::Week : WeekView::Day);
    WeekVersions* other = otherWeeks.contains(weekStart) ? &otherWeeks[weekStart] : nullptr;
    // The saving view's versions are those the save replaced (its check made them so).
    const auto takeInOther = [&](const QString& id, std::optional<qint64> version) {
        // If both views hold 700 and the save made 705, the other view moves to 705 too. If the
        // other still holds 650, it keeps it, and its own next save is stopped by the check.
        if (!other || other->value(id, 0) != seen.value(id, 0))
            return;
        if (version)
            other->insert(id, *version);
        else
            other->remove(id);
    };
    // The other view goes first, since it is compared with the version being replaced, which the
    // insert into seen overwrites.
    for (auto row = written.cbegin(); row != written.cend(); ++row) {
        takeInOther(key(row.key()), row.value());
        seen.insert(key(row.key()), row.value());
    }
    for (const QString& userid : removed) {
        takeInOther(key(userid), std::nullopt);
        seen.remove(key(userid));
    }
}

namespace {

// The version of a template row; 0 when there is none.
qint64 templateVersion(QSqlDatabase& db, qint64 id, bool lock) {
    QSqlQuery query = ExecOrThrow(db,
                                  QString("Select xmin::text::bigint from ScheduleTemplate where "
                                          "SchedTempId = ?") +
                                      (lock ? " for update" : ""),
                                  {id});
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

void RememberTemplateRow(QSqlDatabase& db, qint64 id, const QString& name) {
    if (!IsServerDatabase(db))
        return;
    auto& seen = remembered(db).templates;
    // A name reaches one opened template: the latest opened by it.
    seen.removeIf([&](const auto& opened) {
        return opened.value().name.compare(name, Qt::CaseInsensitive) == 0;
    });
    // Has to come after the removal above, which would otherwise drop this entry as well.
    seen[id] = {templateVersion(db, id, false), name};
}

void CheckTemplateRow(QSqlDatabase& db, qint64 id, const QString& name, TemplateWrite write) {
    if (!IsServerDatabase(db))
        return;
    auto& seen = remembered(db).templates;
    const auto opened = seen.find(id);
    // A template this connection has not opened is neither checked nor locked.
    if (opened == seen.end())
        return;
    // A row deleted meanwhile gives 0 and so differs. The next try then passes this check, but
    // UpdateTemplateShifts and RenameTemplate throw because no row has the id.
    const qint64 now = templateVersion(db, id, true);
    if (now == opened->version)
        return;
    // Seen now: the next try replaces it.
    opened->version = now;
    // A rename or delete replaces nothing of theirs but the name or the row.
    const QString again = write == TemplateWrite::Rename ? QObject::tr("rename it again to rename "
                                                                       "it all the same")
                          : write == TemplateWrite::Delete
                              ? QObject::tr("delete it again to delete it all the same")
                              : QObject::tr("save again to replace them");
    throw DatabaseError(QObject::tr("The template %1 was changed by someone else; open it again "
                                    "to see their changes, or %2.")
                            .arg(name, again));
}

// Reads the version from the row, so it must be called after the write; before it, the old version
// would be kept and the next check would report this planner's own save.
void TakeTemplateRow(QSqlDatabase& db, qint64 id, const QString& name) {
    RememberTemplateRow(db, id, name);
}

// Without this, OpenedTemplateId would go on giving the deleted id for the name.
void ForgetTemplateRow(QSqlDatabase& db, qint64 id) {
    if (IsServerDatabase(db))
        remembered(db).templates.remove(id);
}

// The map is keyed by id, so the names are searched one by one. RememberTemplateRow leaves at most
// one entry per name, so the first match is the only one.
std::optional<qint64> OpenedTemplateId(QSqlDatabase& db, const QString& name) {
    if (!IsServerDatabase(db))
        return std::nullopt;
    const auto& seen = remembered(db).templates;
    for (auto opened = seen.cbegin(); opened != seen.cend(); ++opened)
        if (opened->name.compare(name, Qt::CaseInsensitive) == 0)
            return opened.key();
    return std::nullopt;
}

namespace {

qint64 employeeVersion(QSqlDatabase& db, qint64 rowId, bool lock) {
    QSqlQuery query =
        ExecOrThrow(db,
                    QString("Select xmin::text::bigint from UserInfo where rowid = ?") +
                        (lock ? " for update" : ""),
                    {rowId});
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

QVector<EmployeeRecord> RememberEmployeeRows(QSqlDatabase& db,
                                             const std::function<QVector<EmployeeRecord>()>& list) {
    if (!IsServerDatabase(db))
        return list();
    // Read before list runs: a row changed in between is then remembered with its older version,
    // and the check reports it.
    QSqlQuery query = ExecOrThrow(db, "Select rowid, xmin::text::bigint from UserInfo");
    QHash<qint64, qint64> versions;
    while (query.next())
        versions.insert(query.value(0).toLongLong(), query.value(1).toLongLong());
    query.finish();
    const QVector<EmployeeRecord> listed = list();
    auto& seen = remembered(db).employees;
    // Only the employees of the latest list stay remembered. Clearing after list() keeps the
    // former entries when it throws.
    seen.clear();
    // A row added between the two reads has no version yet and gets 0, so its first check reports
    // a change.
    for (const EmployeeRecord& employee : listed)
        seen.insert(employee.rowId, {versions.value(employee.rowId), employee.name});
    return listed;
}

void CheckEmployeeRow(QSqlDatabase& db, qint64 rowId) {
    if (!IsServerDatabase(db))
        return;
    auto& seen = remembered(db).employees;
    const auto listed = seen.find(rowId);
    // An employee outside the latest list passes unchecked and unlocked.
    if (listed == seen.end())
        return;
    const qint64 now = employeeVersion(db, rowId, true);
    if (now == listed->version)
        return;
    listed->version = now;
    throw DatabaseError(QObject::tr("The employee %1 was changed by someone else; choose the "
                                    "employee again to see their changes, or make the change "
                                    "again to replace them.")
                            .arg(listed->name));
}

void TakeEmployeeRow(QSqlDatabase& db, qint64 rowId) {
    if (!IsServerDatabase(db))
        return;
    auto& seen = remembered(db).employees;
    // Only refreshes an entry that exists, and its name stays as listed. Call it after the write,
    // so that the new version is read.
    if (const auto listed = seen.find(rowId); listed != seen.end())
        listed->version = employeeVersion(db, rowId, false);
}

void AnnounceSave(QSqlDatabase& db) {
    // The function form is used because the NOTIFY statement takes no bound parameters.
    if (IsServerDatabase(db))
        ExecOrThrow(db, "Select pg_notify(?, '')", {SavedChannel});
}

void FollowOtherSaves(QSqlDatabase& db, QObject* receiver, const std::function<void()>& handler) {
    if (!IsServerDatabase(db) || !db.driver()->subscribeToNotification(SavedChannel))
        return;
    // With receiver as context, the connection ends when receiver is destroyed, and the handler is
    // not called after that.
    QObject::connect(
        db.driver(), &QSqlDriver::notification, receiver,
        [handler](const QString& name, QSqlDriver::NotificationSource source, const QVariant&) {
            // The signal comes for each channel the driver follows, and for this connection's own
            // notices as well, so both are filtered out here.
            if (name == SavedChannel && source != QSqlDriver::SelfSource)
                handler();
        });
}
