#include "data/rowversions.h"

#include "data/backends.h"

void RememberWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view) {
    BackendOf(db).rememberWeekRows(weekStart, view);
}

void ShownWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                   const QStringList& userids) {
    BackendOf(db).shownWeekRows(weekStart, view, userids);
}

void CheckWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                   const QVector<EmployeeRecord>& employees) {
    BackendOf(db).checkWeekRows(weekStart, view, employees);
}

void TakeWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                  const QHash<QString, qint64>& written, const QStringList& removed) {
    BackendOf(db).takeWeekRows(weekStart, view, written, removed);
}

void RememberTemplateRow(QSqlDatabase& db, qint64 id, const QString& name) {
    BackendOf(db).rememberTemplateRow(id, name);
}

void CheckTemplateRow(QSqlDatabase& db, qint64 id, const QString& name, TemplateWrite write) {
    BackendOf(db).checkTemplateRow(id, name, write);
}

// Reads the version from the row, so it must be called after the write; before it, the old version
// would be kept and the next check would report this planner's own save.
void TakeTemplateRow(QSqlDatabase& db, qint64 id, const QString& name) {
    RememberTemplateRow(db, id, name);
}

void ForgetTemplateRow(QSqlDatabase& db, qint64 id) {
    BackendOf(db).forgetTemplateRow(id);
}

std::optional<qint64> OpenedTemplateId(QSqlDatabase& db, const QString& name) {
    return BackendOf(db).openedTemplateId(name);
}

QVector<EmployeeRecord> RememberEmployeeRows(QSqlDatabase& db,
                                             const std::function<QVector<EmployeeRecord>()>& list) {
    return BackendOf(db).rememberEmployeeRows(list);
}

void CheckEmployeeRow(QSqlDatabase& db, qint64 rowId) {
    BackendOf(db).checkEmployeeRow(rowId);
}

void TakeEmployeeRow(QSqlDatabase& db, qint64 rowId) {
    BackendOf(db).takeEmployeeRow(rowId);
}

void AnnounceSave(QSqlDatabase& db) {
    BackendOf(db).announceSave();
}

void FollowOtherSaves(QSqlDatabase& db, QObject* receiver, const std::function<void()>& handler) {
    if (Backend* backend = FindBackend(db))
        backend->followOtherSaves(receiver, handler);
}
