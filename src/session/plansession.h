#pragma once

// Naming, for this layer and what moves into it: the plan's variables keep their established
// names (ScheduleDb, Employees, DayMap, ...), and so do the calls moved here from the window
// (KeptEmployees, EmployeesChanged); other public routines are PascalCase as those are
// (ListEmployees, LoadDay); accessors, signals, private functions and other fields are
// lowerCamel, with a trailing underscore only on a private field that an accessor of the same
// name shows.

#include "core/displaysettings.h"
#include "core/employee.h"
#include "data/employeelist.h"
#include "data/templatestore.h"
#include "session/templatefilterchoice.h"
#include "session/viewmodels.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

// The open plan between the data and the tabs: the connection, the kept list of all
// employees, the listed ones that the template filter chooses, one model per view and the
// display settings. It reads and writes through the data layer and tells what happened by its
// signals, to which the tabs connect in their order.
class PlanSession : public QObject {
    Q_OBJECT
public:
    explicit PlanSession(QObject* parent = nullptr);
    ~PlanSession() override;

    // Opens the database at path under the connection name; false with *error set when it
    // cannot be used.
    bool Open(const QString& path, QString* error, const QString& connection);
    // Drops the connection; the models stay for those that still read them.
    void Close();
    // From now on another program's or planner's save is told by othersSaveNoticed.
    void ListenForOthersSaves();

    TemplateModel& templates() { return templates_; }
    DayModel& day() { return day_; }
    WeekModel& week() { return week_; }
    DisplaySettings& display() { return display_; }
    const TemplateModel& templates() const { return templates_; }
    const DayModel& day() const { return day_; }
    const WeekModel& week() const { return week_; }
    const DisplaySettings& display() const { return display_; }

    // The ordered list of all employees, read at start-up and kept.
    const EmployeeList& KeptEmployees() const { return keptEmployees; }
    // Who the template filter lists now.
    const TemplateFilterChoice& filter() const { return filter_; }
    // The choice of the filter's item: item 0 ("All") lists every employee, any other the
    // employees of the template of that name; a name no template has any more lists every
    // employee. Nullopt when the templates could not be read (reported).
    std::optional<TemplateFilterChoice> ChoiceOf(int index, const QString& templateName);

    // Counts the employees and allocates DayMap, RowChanged and WeekTable anew; false when the
    // count could not be read (reported).
    bool AllocateEmployeeArrays();
    // Reads the employees of a choice, which then are listed; false when they could not be read
    // (reported), and those listed before stay. All employees come from the kept list, read
    // again only when the file was written since it was read.
    bool ListEmployees(const TemplateFilterChoice& choice);
    // As ListEmployees, then every tab follows; a first choice of "All" while all employees
    // are listed from the current kept list changes nobody's place and tells nobody.
    bool ChooseFilter(const TemplateFilterChoice& choice);
    // True while all employees are listed from the kept list and that list is current.
    bool ListsCurrentKeptEmployees();

    // Reads the kept and the listed employees again and has every tab follow (employeesChanged);
    // false when they could not be read (reported).
    bool EmployeesChanged();
    // After the Employees tab wrote a change of one employee: the kept list takes it in place
    // when it was current before the write (wasCurrent), or is read anew; the listed employees
    // follow, then every tab (employeeRowMoved or employeesChanged). Gives the kept list's
    // places of the employee before and after, both -1 when the list was read anew.
    EmployeeMove EmployeeStored(const EmployeeEdit& edit, bool wasCurrent);
    // An employee was added: counts the employees and allocates DayMap, RowChanged and
    // WeekTable anew, empty. False when the count could not be read (reported).
    bool EmployeeAdded();
    // The loads and saves of the views. A load fills its view's rows for its date and the
    // listed employees and clears RowChanged; it gives the number of employees listed, nullopt
    // when they could not be read (reported). A save writes the rows of RowChanged, or the
    // Template tab's map under its template's name, and tells the other views; *error holds
    // the engine's text of a save that failed.
    std::optional<int> LoadDay();
    bool SaveDay(QString* error);
    std::optional<int> LoadWeek();
    bool SaveWeek(QString* error);
    // Stores the first rows of map, of hours each, as the template being created or edited.
    TemplateChangeResult SaveTemplate(const ShiftMap& map, int hours, int rows);

    // The sentence that refuses every save when the login may only read the plan, which the
    // window tells once at start-up; empty while the plan may be changed. Each save of the
    // data layer refuses with it before it begins; a change asked for in a dialog is refused
    // before the dialog (RefusedForReading).
    QString SaveRefusal() const;

    // True while a view holds edits that are not saved.
    bool EditsHeld() const;
    // The window came to the front: the database file is looked at, and followed when it was
    // put back. Gives what to tell the user when it moved since that was last told; empty
    // when there is nothing new, or no file is watched.
    QString LookAtFile();
    // Queues the follow-up when the database file was opened anew since it was last followed;
    // the handler that noticed still works on what it read.
    void NoticeReopenedFile();
    // Another planner saved and no edits are held: lists the employees again and tells every
    // tab (othersSaved); false when they could not be read (reported).
    bool FollowOthersSaves();

    QSqlDatabase ScheduleDb;
    // The employees of the filter in list order, kept until something changes who is listed;
    // list position i is row i of DayMap, WeekTable and RowChanged.
    QVector<EmployeeRecord> Employees;
    int EmployeeCount = 0;
    int EmployeeRecordCount = 0; // number of UserInfo records at the last count
    // The rows of the Day or Week tab edited since they were loaded; both views list the same
    // employees, and only one of them holds edits at a time.
    QVector<bool> RowChanged;

signals:
    // The listed employees changed (Employees holds them already).
    void employeesChanged();
    // As employeesChanged, after one entry moved and its rows of DayMap, WeekTable and
    // RowChanged moved with it and were read for the loaded day and week.
    void employeeRowMoved();
    // Only the kept list was read anew; the listed employees stay with held edits.
    void keptEmployeesRead();
    // The view of a tab index saved its rows.
    void rowsSaved(int savedBy);
    // Another program or planner saved into the database (noticed; nothing was read yet).
    void othersSaveNoticed();
    // After othersSaveNoticed, with no edits held, the listed employees were read again; each
    // tab reads what it shows again, after following the employees when they changed.
    void othersSaved(bool employeesChanged);
    // The database file at its path is no longer the one open (moved, deleted or replaced),
    // and the one open is there again (put back, or the new one opened).
    void fileMoved();
    void fileBack();
    // The database file was opened anew (it had moved, or came back) and what holds no
    // edits followed it.
    void fileReopened();

private:
    bool countEmployees();
    void allocateEmployeeArrays();
    bool readKeptEmployees();
    void followReopenedFile();
    bool followInFilteredList(const EmployeeEdit& edit, const EmployeeRecord& known,
                              std::optional<EmployeeMove>& listedMove);
    bool moveEmployeeRow(const EmployeeMove& listed, bool grown);
    static std::optional<EmployeeMove> movedEntry(const QVector<EmployeeRecord>& before,
                                                  const QVector<EmployeeRecord>& after,
                                                  qint64 rowId);

    EmployeeList keptEmployees;
    TemplateFilterChoice filter_;
    TemplateModel templates_;
    DayModel day_;
    WeekModel week_;
    DisplaySettings display_;
    // Set by EmployeeAdded when the arrays were kept for EmployeeStored to insert the row.
    bool arraysShortByOne = false;
    int seenReopenings = 0;
};
