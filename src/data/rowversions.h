#pragma once

#include "core/employee.h"
#include "data/backend.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// Several planners on one server database: a save must not overwrite unseen what another
// planner saved since this one loaded it. The server keeps a version of every row (its system
// column xmin, the transaction that wrote it); a load remembers the versions of the week's
// override rows, and a save compares them with the rows as they are before it writes. Nothing
// is kept or checked on an SQLite file, which one planner uses at a time.

// Remembers the versions of the week's override rows as the view loads them; called before the
// load reads them, so that a row changed in between counts as changed.
void RememberWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view);

// After the load read the week's rows, the ids of those it read: a row added or deleted
// between the two reads is taken as the load showed it, so that a save checks it against that.
void ShownWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                   const QStringList& userids);

// Inside a save's transaction, before the rows of these employees are written: locks their
// rows of the week until the save ends, and throws DatabaseError naming the first employee
// whose row another planner added, changed or deleted since the view loaded the week. The rows
// as they are now count as seen by the view from then on, so a second save replaces them.
void CheckWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                   const QVector<EmployeeRecord>& employees);

// After a save of the view wrote the week's rows: what is stored now is this planner's own.
// written holds the versions the server gave back for the rows written, by Userid; removed the
// ids whose rows were deleted. The other view takes them too where it had seen what the save
// replaced; where it had not, it still has another planner's change to be told of.
void TakeWeekRows(QSqlDatabase& db, const QDate& weekStart, WeekView view,
                  const QHash<QString, qint64>& written, const QStringList& removed);

// The same for a template opened for editing: remembered with the name it was opened by;
// checked (and locked) inside the transaction of a save, rename or delete before it is
// written, DatabaseError naming it when another planner saved, renamed or deleted it since;
// taken as this planner's after, with the name it has then, or forgotten once deleted.
void RememberTemplateRow(QSqlDatabase& db, qint64 id, const QString& name);
void CheckTemplateRow(QSqlDatabase& db, qint64 id, const QString& name,
                      TemplateWrite write = TemplateWrite::Save);
void TakeTemplateRow(QSqlDatabase& db, qint64 id, const QString& name);
void ForgetTemplateRow(QSqlDatabase& db, qint64 id);
// The id of the template this connection opened by the name (ignoring case), whatever its
// row holds now; nothing on a file or for a name not opened.
std::optional<qint64> OpenedTemplateId(QSqlDatabase& db, const QString& name);

// The same for the employees as listed for editing: remembered before list reads them;
// checked (and locked) inside a change's transaction, DatabaseError naming the employee as
// listed when another planner changed or deleted the row since; taken as this planner's after.
QVector<EmployeeRecord> RememberEmployeeRows(QSqlDatabase& db,
                                             const std::function<QVector<EmployeeRecord>()>& list);
void CheckEmployeeRow(QSqlDatabase& db, qint64 rowId);
void TakeEmployeeRow(QSqlDatabase& db, qint64 rowId);

// Tells the other planners' programs that this save changed the database: delivered when the
// save's transaction commits. Nothing on a file.
void AnnounceSave(QSqlDatabase& db);

// Calls handler after every save another planner commits on the server database; nothing on a
// file. The handler runs in the event loop, with receiver as its context.
void FollowOtherSaves(QSqlDatabase& db, QObject* receiver, const std::function<void()>& handler);
