#include "session/plansession.h"

#include "core/calendar.h"
#include "core/weektable.h"
#include "data/database.h"
#include "data/filebackend.h"
#include "data/records.h"
#include "data/rowversions.h"
#include "data/schedulestore.h"
#include "data/schema.h"
#include "data/server.h"

#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <utility>

PlanSession::PlanSession(QObject* parent) : QObject(parent) {
    for (QUndoStack** stack : {&templates_.undoStack, &day_.undoStack, &week_.undoStack})
        *stack = new QUndoStack(this);
}

PlanSession::~PlanSession() {
    Close();
}

bool PlanSession::Open(const QString& path, QString* error, const QString& connection) {
    if (!OpenScheduleDb(path, error, connection))
        return false;
    ScheduleDb = QSqlDatabase::database(connection);
    if (FileWatch* watch = DatabaseFileWatch(ScheduleDb)) {
        connect(watch, &FileWatch::fileMoved, this, &PlanSession::fileMoved);
        connect(watch, &FileWatch::fileBack, this, &PlanSession::fileBack);
    }
    return true;
}

void PlanSession::Close() {
    if (!ScheduleDb.isValid())
        return;
    SetReadErrorHandler(ScheduleDb, {});
    const QString connection = ScheduleDb.connectionName();
    ScheduleDb = QSqlDatabase();
    if (!connection.isEmpty())
        QSqlDatabase::removeDatabase(connection);
}

void PlanSession::ListenForOthersSaves() {
    FollowOtherSaves(ScheduleDb, this, [this] { emit othersSaveNoticed(); });
}

std::optional<TemplateFilterChoice> PlanSession::ChoiceOf(int index, const QString& templateName) {
    // Item 0 of the filter is "All".
    if (index == 0)
        return TemplateFilterChoice::All();
    const std::optional<std::optional<TemplateRecord>> chosen =
        TryRead(ScheduleDb, [&] { return FindTemplateByName(ScheduleDb, templateName); });
    if (!chosen)
        return std::nullopt;
    return *chosen ? TemplateFilterChoice::Template((*chosen)->id) : TemplateFilterChoice::All();
}

bool PlanSession::AllocateEmployeeArrays() {
    if (!countEmployees())
        return false;
    allocateEmployeeArrays();
    return true;
}

bool PlanSession::countEmployees() {
    const std::optional<int> records =
        TryRead(ScheduleDb, [this] { return CountRecords(ScheduleDb, UserInfoTable); });
    if (!records)
        return false;
    EmployeeRecordCount = *records;
    EmployeeCount = EmployeeRecordCount > 0 ? EmployeeRecordCount : 10;
    return true;
}

void PlanSession::allocateEmployeeArrays() {
    day_.DayMap.allocate(EmployeeCount + 1);
    RowChanged = QVector<bool>(EmployeeCount + 1, false);
    week_.WeekTable = WeekTableRows(EmployeeCount + 1);
}

bool PlanSession::readKeptEmployees() {
    return TryRead(ScheduleDb, [&] { return (keptEmployees.Read(ScheduleDb), true); }).has_value();
}

bool PlanSession::ListEmployees(const TemplateFilterChoice& choice) {
    if (choice.isAll()) {
        if (!keptEmployees.IsCurrent(ScheduleDb) && !readKeptEmployees())
            return false;
        filter_ = choice;
        Employees = keptEmployees.Records();
        return true;
    }
    std::optional<QVector<EmployeeRecord>> employees = TryRead(
        ScheduleDb, [&] { return QueryEmployeesOfTemplate(ScheduleDb, *choice.templateId()); });
    if (!employees)
        return false;
    filter_ = choice;
    Employees = std::move(*employees);
    return true;
}

bool PlanSession::ChooseFilter(const TemplateFilterChoice& choice) {
    // The filter's first fill chooses "All" while all employees are listed: with the kept list
    // still the file's, nobody's place changes and the views stay as they are.
    const bool same = choice.isAll() && ListsCurrentKeptEmployees();
    if (!ListEmployees(choice))
        return false;
    if (!same)
        emit employeesChanged();
    return true;
}

bool PlanSession::ListsCurrentKeptEmployees() {
    // The listed employees can be another file's, kept with unsaved edits.
    return filter_.isAll() && Employees.isSharedWith(keptEmployees.Records()) &&
           keptEmployees.IsCurrent(ScheduleDb);
}

bool PlanSession::EmployeeAdded() {
    const int counted = EmployeeRecordCount;
    const int before = EmployeeCount;
    if (!countEmployees())
        return false;
    // One more employee than rows counted: the arrays keep the loaded day and week, and
    // EmployeeStored inserts the new row where the employee is listed.
    arraysShortByOne = counted == before && EmployeeCount == before + 1;
    if (!arraysShortByOne)
        allocateEmployeeArrays();
    return true;
}

bool PlanSession::EmployeesChanged() {
    if (!readKeptEmployees() || !ListEmployees(filter_))
        return false;
    emit employeesChanged();
    return true;
}

EmployeeMove PlanSession::EmployeeStored(const EmployeeEdit& edit, bool wasCurrent) {
    const bool grown = std::exchange(arraysShortByOne, false);
    // Someone else wrote to the file meanwhile: only a read knows the list now.
    if (!wasCurrent) {
        if (grown)
            allocateEmployeeArrays();
        EmployeesChanged();
        return {};
    }
    EmployeeRecord known; // a new employee has no templates
    if (const EmployeeRecord* stored = keptEmployees.Find(edit.employee.rowId))
        known = *stored;
    const EmployeeMove move = keptEmployees.Apply(edit);
    keptEmployees.MarkCurrent(ScheduleDb);
    std::optional<EmployeeMove> listed = move;
    if (filter_.isAll())
        Employees = keptEmployees.Records();
    else if (!followInFilteredList(edit, known, listed)) {
        if (grown)
            allocateEmployeeArrays();
        return move;
    }
    if (listed && moveEmployeeRow(*listed, grown)) {
        emit employeeRowMoved();
        return move;
    }
    if (grown)
        allocateEmployeeArrays();
    emit employeesChanged();
    return move;
}

bool PlanSession::followInFilteredList(const EmployeeEdit& edit, const EmployeeRecord& known,
                                       std::optional<EmployeeMove>& listedMove) {
    // Who a template lists follows from the templates, which only its query knows.
    if (!edit.deleted &&
        (edit.employee.week1 != known.week1 || edit.employee.week2 != known.week2)) {
        const QVector<EmployeeRecord> before = Employees;
        if (!ListEmployees(filter_))
            return false;
        listedMove = movedEntry(before, Employees, edit.employee.rowId);
        return true;
    }
    listedMove = EmployeeMove{};
    const auto found =
        std::find_if(Employees.begin(), Employees.end(),
                     [&](const EmployeeRecord& e) { return e.rowId == edit.employee.rowId; });
    if (found == Employees.end())
        return true;
    listedMove->from = int(found - Employees.begin());
    Employees.erase(found);
    if (!edit.deleted) {
        listedMove->to = PlaceByName(Employees, edit.employee);
        Employees.insert(listedMove->to, edit.employee);
    }
    return true;
}

// The places of the entry with the row id when the lists differ in nothing else; nullopt when
// they do.
std::optional<EmployeeMove> PlanSession::movedEntry(const QVector<EmployeeRecord>& before,
                                                    const QVector<EmployeeRecord>& after,
                                                    qint64 rowId) {
    const auto others = [rowId](const QVector<EmployeeRecord>& list, int* place) {
        QVector<qint64> ids;
        ids.reserve(list.size());
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].rowId == rowId)
                *place = i;
            else
                ids << list[i].rowId;
        }
        return ids;
    };
    EmployeeMove move;
    if (others(before, &move.from) != others(after, &move.to))
        return std::nullopt;
    return move;
}

// What a full load of the day and the week would give, made by one row: the rows between the
// places follow the entry, and the entry's row is read anew for the loaded day and week. Not
// where unsaved edits of those tabs would be dropped by the load, nor on a server, where the
// load also remembers the versions of the week's rows.
bool PlanSession::moveEmployeeRow(const EmployeeMove& listed, bool grown) {
    if (HoldsEdits(day_.DayEditState) || HoldsEdits(week_.WeekEditState) ||
        HearsOtherSaves(ScheduleDb))
        return false;
    const auto governing = [this](const EmployeeRecord& employee, const QDate& date) {
        return TryRead(ScheduleDb, [&]() -> std::optional<ShiftRecord> {
            const WeekSources sources = LoadWeekSources(ScheduleDb, date, {employee});
            const ShiftRecord* record = GoverningRecord(sources, employee);
            return record ? std::optional<ShiftRecord>(*record) : std::nullopt;
        });
    };
    std::optional<std::optional<ShiftRecord>> dayRecord{std::nullopt}, weekRecord{std::nullopt};
    if (listed.to >= 0) {
        const EmployeeRecord& employee = Employees[listed.to];
        if (day_.DayDate != NoDate && !(dayRecord = governing(employee, day_.DayDate)))
            return false;
        if (week_.WeekDate != NoDate && !(weekRecord = governing(employee, week_.WeekDate)))
            return false;
    }
    ShiftMap& dayMap = day_.DayMap;
    WeekTableRows& weekTable = week_.WeekTable;
    const WeekRow emptyWeekRow;
    // Rows are inserted or removed at an index, or at the end (-1) of each array.
    const auto insertRow = [&](int row) {
        dayMap.insertRow(row < 0 ? dayMap.rowCount() : row);
        weekTable.insert(row < 0 ? weekTable.size() : row, emptyWeekRow);
        RowChanged.insert(row < 0 ? RowChanged.size() : row, false);
    };
    const auto removeRow = [&](int row) {
        dayMap.removeRow(row < 0 ? dayMap.rowCount() - 1 : row);
        weekTable.remove(row < 0 ? weekTable.size() - 1 : row);
        RowChanged.remove(row < 0 ? RowChanged.size() - 1 : row);
    };
    if (grown) {
        insertRow(listed.to);
    } else if (listed.from >= 0 && listed.to >= 0) {
        dayMap.moveRow(listed.from, listed.to);
        weekTable.move(listed.from, listed.to);
    } else if (listed.from >= 0) {
        removeRow(listed.from);
        insertRow(-1);
    } else if (listed.to >= 0) {
        removeRow(-1);
        insertRow(listed.to);
    }
    if (listed.to >= 0) {
        for (int hour = 0; hour < ShiftMap::HourSlots; ++hour)
            dayMap.cell(hour, listed.to) = 0;
        weekTable[listed.to] = emptyWeekRow;
        if (dayRecord && *dayRecord)
            LoadDayRow(dayMap, listed.to, ShiftsPerDay, **dayRecord, day_.DayDate);
        if (weekRecord && *weekRecord)
            LoadWeekRow(weekTable, listed.to, ShiftsPerDay, **weekRecord);
    }
    // As a load, which leaves no row edited.
    ClearRowChanged(RowChanged, std::max(EmployeeCount, int(Employees.size())));
    return true;
}

std::optional<int> PlanSession::LoadDay() {
    return TryRead(ScheduleDb, [this] {
        return ::LoadDaySchedule(ScheduleDb, Employees, day_.DayDate, day_.DayMap, EmployeeCount,
                                 RowChanged);
    });
}

bool PlanSession::SaveDay(QString* error) {
    if (!::SaveDaySchedule(ScheduleDb, Employees, day_.DayDate, day_.DayMap, RowChanged, error))
        return false;
    emit rowsSaved(DayTabIndex);
    return true;
}

std::optional<int> PlanSession::LoadWeek() {
    return TryRead(ScheduleDb, [this] {
        return ::LoadWeekSchedule(ScheduleDb, Employees, week_.WeekDate, week_.WeekTable,
                                  EmployeeCount, RowChanged);
    });
}

bool PlanSession::SaveWeek(QString* error) {
    if (!::SaveWeekSchedule(ScheduleDb, Employees, week_.WeekDate, week_.WeekTable, RowChanged,
                            error))
        return false;
    emit rowsSaved(WeekTabIndex);
    return true;
}

TemplateChangeResult PlanSession::SaveTemplate(const ShiftMap& map, int hours, int rows) {
    const bool creating = templates_.TemplateMode == TemplateMode::Creating;
    const auto writeRows = [&](ShiftRecord& shifts) {
        for (int row = 0; row < rows; ++row)
            WriteShiftFields(map, shifts, row, row, hours);
    };
    const TemplateChangeResult result =
        creating ? AddTemplate(ScheduleDb, templates_.NewTemplateName, writeRows)
                 : StoreTemplateShifts(ScheduleDb, templates_.CurrentTemplateName, writeRows);
    if (result.outcome == TemplateChange::Stored)
        emit rowsSaved(TemplateTabIndex);
    return result;
}

QString PlanSession::SaveRefusal() const {
    return WriteRefusal(ScheduleDb);
}

bool PlanSession::EditsHeld() const {
    return HoldsEdits(templates_.TemplateEditState) || HoldsEdits(day_.DayEditState) ||
           HoldsEdits(week_.WeekEditState);
}

QString PlanSession::LookAtFile() {
    FileWatch* watch = DatabaseFileWatch(ScheduleDb);
    if (!watch)
        return {};
    const bool told = watch->moved();
    QString error;
    const bool same = CheckDatabaseFile(ScheduleDb, &error);
    NoticeReopenedFile();
    return same || told ? QString() : error;
}

void PlanSession::NoticeReopenedFile() {
    if (DatabaseFileReopenings(ScheduleDb) != seenReopenings)
        QTimer::singleShot(0, this, &PlanSession::followReopenedFile);
}

// Unsaved edits stay with the rows they were made on, and are saved by the employees' ids;
// with none, the views and the employee list come from the file now open. The Employees tab
// holds no unsaved edits, and its changes go by row id, so it always reads the file again.
void PlanSession::followReopenedFile() {
    const int reopenings = DatabaseFileReopenings(ScheduleDb);
    if (reopenings == seenReopenings)
        return;
    seenReopenings = reopenings;
    if (EditsHeld()) {
        // The listed employees stay with the edits; the kept list the Employees tab shows is
        // the new file's.
        readKeptEmployees();
        emit keptEmployeesRead();
    } else {
        EmployeesChanged();
    }
    emit fileReopened();
}

bool PlanSession::FollowOthersSaves() {
    const QVector<EmployeeRecord> before = Employees;
    if (!ListEmployees(filter_))
        return false;
    const auto same = [](const EmployeeRecord& a, const EmployeeRecord& b) {
        return a.rowId == b.rowId && a.userid == b.userid && a.name == b.name &&
               a.week1 == b.week1 && a.week2 == b.week2;
    };
    const bool sameEmployees =
        std::equal(before.cbegin(), before.cend(), Employees.cbegin(), Employees.cend(), same);
    emit othersSaved(!sameEmployees);
    return true;
}
