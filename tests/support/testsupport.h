#pragma once

#include "dialoganswerer.h"

#include "core/shiftrecord.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

// Creates an empty database with the three tables at dir/kestrane.mdb and gives its path.
QString CreateFixtureDatabase(const QTemporaryDir& dir, const QString& fileName = "kestrane.mdb");

// Opens a second connection to a database file for arranging and checking fixture rows.
// Prepares and runs a query with the values bound in order, for a test to read its rows; throws
// DatabaseError with the engine's text when it fails.
QSqlQuery RunQuery(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// The 28 shift fields of a row read by a query, by their names.
ShiftRecord ShiftsFromSqlRecord(const QSqlRecord& record);

QSqlDatabase FixtureConnection(const QString& path, const QString& connectionName = "fixture");

// The message every tab and start-up show when another program holds the file at path locked.
QString LockedFileMessage(const QString& path);

// The columns "stored" and "other" (an id or name stored, and one compared with it) and "equal"
// (whether the program takes them for the same), with a row for each kind of text the engines
// could tell apart differently: only the ASCII letters are folded.
void AddCaseComparisonRows();

// Adds employees (id, name, odd-week template id, even-week template id) with all fields.
void AddFixtureEmployee(QSqlDatabase& db, const QString& id, const QString& name, qint64 week1 = 0,
                        qint64 week2 = 0);

// Answers the next modal dialog once it is shown: records what it shows, then clicks the
// child button with the given objectName ("cmd1" Yes, "cmd2" No, "cmdOK" ...), or, with an
// empty name, presses Space (which closes an informational message). The watch is a
// DialogAnswerer with this one answer and ends when the result is dropped.
std::shared_ptr<SeenDialog> AnswerNextDialog(const QString& buttonObjectName = QString());

// Hands a connection of its own to the fixture database at path to arrange, in one
// transaction, then closes and removes the connection again.
void ArrangeFixture(const QString& path, const std::function<void(QSqlDatabase&)>& arrange);

// Adds employees E00, E01 ... named "Employee 00", "Employee 01" ..., without templates.
void AddNumberedEmployees(QSqlDatabase& db, int count);

class frmSchedule;

// How far a fixture's window is shown before the test goes on.
enum class WindowShown { Hidden, Exposed, Active };

// The main window on a database of its own in a temporary folder. For the fixture's whole life
// an answerer with no answers watches, so a dialog nobody expected fails the test at once; an
// answerer the test adds still answers the dialogs it has answers for.
struct WindowFixture {
    // The folder and an empty database in it, for the test to fill before it opens the window.
    WindowFixture();
    ~WindowFixture();

    // Opens the window on the database and shows it as asked. False, with a warning saying why,
    // when it does not open or show; the window is kept either way.
    bool open(WindowShown shown = WindowShown::Active);

    QTemporaryDir dir;
    QString path;
    const DialogAnswerer unexpectedDialogs; // outlives the window
    std::unique_ptr<frmSchedule> form;
};

// A fixture whose database arrange fills (through ArrangeFixture) before the window opens. Null,
// with a warning, when the window does not open or show as asked.
std::unique_ptr<WindowFixture>
OpenWindowFixture(const std::function<void(QSqlDatabase&)>& arrange = {},
                  WindowShown shown = WindowShown::Active);

// A window fixture with the employees of AddNumberedEmployees.
std::unique_ptr<WindowFixture> OpenWindowWithEmployees(int count,
                                                       WindowShown shown = WindowShown::Active);

class MaskedEdit;
class QComboBox;
class QListWidget;
class QTabWidget;
class QWidget;
class ShiftGrid;
class ShiftMap;

// Shows a window and waits until it is the active window.
bool ShowActive(QWidget* window);

// The texts of a list's or a combo box's items, in order.
QStringList ItemTexts(const QListWidget* list);
QStringList ItemTexts(const QComboBox* combo);

// Chooses a tab with a click on its caption, as the user does.
void ClickTab(QTabWidget* tabs, int index);

// Clicks a list's item, as the user does.
void ClickListRow(QListWidget* list, int row);

// Types into a masked field as a user does: focus, erase what it holds, type the digits and
// letters of the text, and leave it with Tab. "-" only erases.
void TypeInto(MaskedEdit* field, const QString& text);

// Paints with the mouse as the user does: a press on one cell of a grid row, a move to the
// last cell and the release there.
void PaintCells(ShiftGrid* grid, int row, int firstCell, int lastCell);

// No cell of any row of the map is set.
bool MapIsEmpty(const ShiftMap& map);

// The worked runs of a map row as "hh:mm-hh:mm" texts joined by commas; the end of the day
// reads 24:00.
QString WorkedRuns(const ShiftMap& map, int row);
