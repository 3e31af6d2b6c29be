#include "data/backend.h"

#include "data/key.h"

#include <QMutex>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

PreparedStatement::~PreparedStatement() = default;

Backend::Backend(QSqlDriver* driver) : QObject(driver) {}

int Backend::execute(const QString& sql, const QVariantList& values) {
    const std::unique_ptr<PreparedStatement> statement = prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement->bind(i + 1, values[i]);
    return statement->run();
}

// SQLite's own NOCASE is that comparison.
QString Backend::caseBlindEquals(const QString& column) const {
    return column + " = ? COLLATE NOCASE";
}

QString Backend::caseBlindIn(const QString& column, qsizetype count) const {
    return column + " COLLATE NOCASE in (" + QStringList(count, QStringLiteral("?")).join(", ") +
           ")";
}

void Backend::writeWeekRows(const QDate&, WeekView, const QVector<WeekRecord>&,
                            const QStringList&) {}
void Backend::rememberWeekRows(const QDate&, WeekView) {}
void Backend::shownWeekRows(const QDate&, WeekView, const QStringList&) {}
void Backend::checkWeekRows(const QDate&, WeekView, const QVector<EmployeeRecord>&) {}
void Backend::takeWeekRows(const QDate&, WeekView, const QHash<QString, qint64>&,
                           const QStringList&) {}
void Backend::rememberAbsenceRows(const QStringList&, const QDate&, const QDate&) {}
void Backend::shownAbsenceRows(const QStringList&, const QDate&, const QDate&,
                               const QStringList&) {}
void Backend::checkAbsenceRows(const QVector<QPair<QString, QDate>>&,
                               const QHash<QString, QString>&) {}
void Backend::takeAbsenceRows(const QVector<QPair<QString, QDate>>&) {}
void Backend::rememberTemplateRow(qint64, const QString&) {}
void Backend::checkTemplateRow(qint64, const QString&, TemplateWrite) {}
void Backend::forgetTemplateRow(qint64) {}
std::optional<qint64> Backend::openedTemplateId(const QString&) {
    return std::nullopt;
}
QVector<EmployeeRecord>
Backend::rememberEmployeeRows(const std::function<QVector<EmployeeRecord>()>& list) {
    return list();
}
void Backend::checkEmployeeRow(qint64) {}
void Backend::takeEmployeeRow(qint64) {}
void Backend::announceSave() {}
void Backend::followOtherSaves(QObject*, const std::function<void()>&) {}

QString AbsenceDayKey(const QString& userid, const QDate& date) {
    return CaseBlindKey(userid) + QChar(u'\0') + DateToStored(date);
}

namespace {

// By connection name. A backend is a child of its connection's driver: it goes with the
// driver, and an entry whose backend is gone or belongs to another driver is stale.
struct Registry {
    QMutex mutex;
    QHash<QString, QPointer<Backend>> backends;
};

Registry& registry() {
    static Registry backends;
    return backends;
}

} // namespace

Backend* RegisteredBackend(const QSqlDatabase& db) {
    Registry& all = registry();
    const QMutexLocker lock(&all.mutex);
    const auto found = all.backends.constFind(db.connectionName());
    if (found == all.backends.constEnd())
        return nullptr;
    Backend* backend = found->data();
    if (!backend || backend->parent() != db.driver()) {
        all.backends.remove(db.connectionName());
        return nullptr;
    }
    return backend;
}

void RegisterBackend(const QSqlDatabase& db, Backend* backend) {
    Registry& all = registry();
    const QMutexLocker lock(&all.mutex);
    if (const QPointer<Backend> before = all.backends.value(db.connectionName());
        before && before != backend && before->parent() == db.driver())
        delete before.data();
    // Entries of connections removed since go with them.
    all.backends.removeIf([](const auto& entry) { return entry.value().isNull(); });
    all.backends.insert(db.connectionName(), backend);
}
