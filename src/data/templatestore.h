#pragma once

#include "core/shiftrecord.h"
#include "data/records.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Changes to ScheduleTemplate made on the Template tab. Each runs in one transaction: all of
// it is written, or nothing. Templates are reached by their name, which compares as the
// TempName column does, ignoring letter case.

// What became of a change.
enum class TemplateChange {
    Stored,    // written
    NameTaken, // a template has the new name already; nothing was written
    Missing,   // no template has the name; nothing was written
    Failed,    // the engine refused; nothing was written and error holds its text
};

struct TemplateChangeResult {
    TemplateChange outcome = TemplateChange::Stored;
    QString error;
};

// Writes a template's shifts into the record given: an empty one for a new template, the
// stored one otherwise.
using TemplateShiftWriter = std::function<void(ShiftRecord& shifts)>;

// The template with the name, opened for editing: a later StoreTemplateShifts refuses to
// overwrite what another planner saved into it meanwhile. Throws DatabaseError when the engine
// fails.
std::optional<TemplateRecord> OpenTemplateNamed(QSqlDatabase& db, const QString& name);

// The names of all templates, in the order the template lists show them. Throws DatabaseError
// when the engine fails.
QStringList TemplateNamesByName(QSqlDatabase& db);

// True when a template has the name. Throws DatabaseError when the engine fails.
bool TemplateNameTaken(QSqlDatabase& db, const QString& name);

// Adds a template with the name and the shifts write gives it; NameTaken, with the error
// saying so, when a template of the name is there after all (another planner added it). This
// and RenameTemplateNamed refuse a name that holds a NUL (Failed, with a message).
TemplateChangeResult AddTemplate(QSqlDatabase& db, const QString& name,
                                 const TemplateShiftWriter& write);

// Writes the shifts of the template with the name. A template that no longer exists is a
// failure whose error names it, so that the save is not taken for done.
TemplateChangeResult StoreTemplateShifts(QSqlDatabase& db, const QString& name,
                                         const TemplateShiftWriter& write);

// Gives the template named oldName the name newName; NameTaken when any template has newName.
TemplateChangeResult RenameTemplateNamed(QSqlDatabase& db, const QString& oldName,
                                         const QString& newName);

// Deletes the template with the name and sets the employees' SchTempIdWeek1 and
// SchTempIdWeek2 that held its id to 0 (no template). Missing when no template has the name.
TemplateChangeResult DeleteTemplateNamed(QSqlDatabase& db, const QString& name);
