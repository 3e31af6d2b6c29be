#pragma once

#include "data/backend.h"

#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The backend of a database on a PostgreSQL server, on Qt's QPSQL driver. Several planners
// share it: it keeps the versions of the rows this planner loaded, checks a save against them
// (rowversions.h) and hears the saves of the others.
class ServerBackend final : public Backend {
    Q_OBJECT
public:
    // The backend of an open server connection; null for a connection of another engine.
    static ServerBackend* attach(QSqlDatabase& db);

    std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;
    qint64 insert(const QString& sql, const QVariantList& values,
                  const QString& keyColumn) override;
    qint64 lastInsertId() override;
    bool reach(QString* error) override;
    QString unreachableText() const override;
    void explainFailedWrite(QString* error) override;
    bool batchesWrites() const override { return true; }
    bool hearsOtherSaves() const override { return true; }
    QString writeRefusal() const override { return refusal; }
    // From now on every save is refused with the sentence (writeRefusal).
    void refuseWrites(const QString& sentence) { refusal = sentence; }
    QString caseBlindEquals(const QString& column) const override;
    QString caseBlindIn(const QString& column, qsizetype count) const override;

    void writeWeekRows(const QDate& weekStart, WeekView view, const QVector<WeekRecord>& stores,
                       const QStringList& removals) override;

    void rememberWeekRows(const QDate& weekStart, WeekView view) override;
    void shownWeekRows(const QDate& weekStart, WeekView view, const QStringList& userids) override;
    void checkWeekRows(const QDate& weekStart, WeekView view,
                       const QVector<EmployeeRecord>& employees) override;
    void takeWeekRows(const QDate& weekStart, WeekView view, const QHash<QString, qint64>& written,
                      const QStringList& removed) override;
    bool hasTable(const QString& table) override;
    void addAbsenceTable() override;
    void rememberAbsenceRows(const QStringList& userids, const QDate& from,
                             const QDate& to) override;
    void shownAbsenceRows(const QStringList& userids, const QDate& from, const QDate& to,
                          const QStringList& dayKeys) override;
    void checkAbsenceRows(const QVector<QPair<QString, QDate>>& days,
                          const QHash<QString, QString>& names) override;
    void takeAbsenceRows(const QVector<QPair<QString, QDate>>& days) override;
    void rememberTemplateRow(qint64 id, const QString& name) override;
    void checkTemplateRow(qint64 id, const QString& name, TemplateWrite write) override;
    void forgetTemplateRow(qint64 id) override;
    std::optional<qint64> openedTemplateId(const QString& name) override;
    QVector<EmployeeRecord>
    rememberEmployeeRows(const std::function<QVector<EmployeeRecord>()>& list) override;
    void checkEmployeeRow(qint64 rowId) override;
    void takeEmployeeRow(qint64 rowId) override;
    void announceSave() override;
    void followOtherSaves(QObject* receiver, const std::function<void()>& handler) override;

private:
    ServerBackend(QSqlDriver* driver, const QString& connectionName);
    QSqlDatabase database() const;

    // Versions by week and employee id (by CaseBlindKey); an employee without a row in a
    // remembered week has none.
    using WeekVersions = QHash<QString, qint64>;
    WeekVersions currentVersions(const QDate& weekStart, const QVector<EmployeeRecord>* employees,
                                 bool lock);
    // Throws the week's refusal for rows another planner added or deleted while this save ran,
    // which the view had seen none of; they count as seen from then on.
    [[noreturn]] void refuseRacedRows(const QDate& weekStart, WeekView view,
                                      const WeekVersions& raced);
    // The columns of the week rows' unique index, as an insert names its conflict.
    QString weekKey();
    qint64 templateVersion(qint64 id, bool lock);
    // The versions of the absences of the ids between the dates, by AbsenceDayKey; locked
    // when asked.
    QHash<QString, qint64> absenceVersions(const QStringList& userids, const QDate& from,
                                           const QDate& to, bool lock);
    // Whether a load remembered the employee's day (by CaseBlindKey).
    bool absenceSeen(const QString& id, const QDate& date) const;
    qint64 employeeVersion(qint64 rowId, bool lock);

    struct Opened {
        qint64 version = 0;
        QString name;
    };
    struct Listed {
        qint64 version = 0;
        QString name;
    };

    QString connectionName;
    // Who follows the others' saves (followOtherSaves): a new connection subscribes again and
    // tells them of the saves it may have missed.
    QPointer<QObject> follower;
    std::function<void()> othersSaved;
    QHash<QDate, WeekVersions> weeks[2]; // by WeekView
    QHash<qint64, Opened> templates;     // by SchedTempId
    QHash<qint64, Listed> employees;     // by row id
    // The absences' versions the loads saw, by AbsenceDayKey (a day without one has none),
    // and the days each employee's loads covered, by CaseBlindKey.
    QHash<QString, qint64> absences;
    QHash<QString, QVector<QPair<QDate, QDate>>> absenceDays;
    QString refusal;
    // The employees of the last week check, in the save's order, and their names, by
    // CaseBlindKey: the refusal of a row raced after the check names the first of them.
    QStringList checkedOrder;
    QString weekKeyColumns;
    QHash<QString, QString> checkedNames;
};
