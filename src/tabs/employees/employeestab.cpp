#include "tabs/employees/employeestab.h"

#include "data/database.h"
#include "data/schema.h"
#include "dialogs/frmkmessage.h"
#include "dialogs/frmnewemp.h"
#include "widgets/borderedlabel.h"
#include "widgets/focusreason.h"
#include "widgets/listroutines.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringList>

namespace {

// The box's entry 0 stands for no template, stored as 0.
constexpr int NoTemplateEntry = 0;
constexpr qint64 NoTemplateId = 0;

// Focus that a popup or another window takes leaves the box focused within the window.
bool LeavesControl(const QEvent* event) {
    return !FocusGoesToAnotherWindow(static_cast<const QFocusEvent*>(event)->reason());
}

} // namespace

EmployeesTab::EmployeesTab(TabHost& host, PlanSession& session, QWidget* canvas)
    : host(host), session(session) {
    FollowSession(session, *this, this, EmployeesTabIndex);
    // The kept list read anew while other tabs hold edits with the listed employees.
    connect(&session, &PlanSession::keptEmployeesRead, this, &EmployeesTab::EmployeesChanged);
    buildControls(canvas);
    boxes = {TemplateBox{cboOddWeek, &OddComboFocused, WeekSlot::Odd, &EmployeeRecord::week1},
             TemplateBox{cboEvenWeek, &EvenComboFocused, WeekSlot::Even, &EmployeeRecord::week2}};
    for (const TemplateBox& box : boxes) {
        box.box->installEventFilter(this);
        connect(box.box, &QComboBox::currentIndexChanged, this,
                [this, box] { templateBox_Click(box); });
    }
}

void EmployeesTab::buildControls(QWidget* canvas) {
    Label9 = BorderedLabel(canvas, tr("Employees"));
    Label9->setObjectName("Label9");
    PlaceTwips(Label9, 240, 510, 2265, 315);

    lstENames = new QListWidget(canvas);
    lstENames->setObjectName("lstENames");
    lstENames->setAccessibleName(tr("Employees"));
    // Every entry is one line, so a long list is laid out without measuring each entry.
    lstENames->setUniformItemSizes(true);
    PlaceTwips(lstENames, 240, 900, 2265, 3375);

    auto button = [canvas](const char* name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, canvas);
        b->setObjectName(name);
        // The ampersand only marks the shortcut letter, so it is left out of the name given to
        // assistive tools.
        b->setAccessibleName(QString(caption).remove('&'));
        PlaceTwips(b, 2730, top, 1155, 405);
        return b;
    };
    cmdEAdd = button("cmdEAdd", tr("&Add"), 930);
    cmdEDelete = button("cmdEDelete", tr("&Delete"), 1470);
    cmdEEdit = button("cmdEEdit", tr("&Edit"), 2010);

    Label10 = BorderedLabel(canvas, tr("First Week Template"));
    Label10->setObjectName("Label10");
    PlaceTwips(Label10, 2730, 2610, 2505, 285);
    cboOddWeek = templateCombo(canvas, "cboOddWeek", tr("First Week Template"), 3000);
    Label11 = BorderedLabel(canvas, tr("Second Week Template"));
    Label11->setObjectName("Label11");
    PlaceTwips(Label11, 2730, 3540, 2505, 285);
    cboEvenWeek = templateCombo(canvas, "cboEvenWeek", tr("Second Week Template"), 3930);

    // These four act on a selected employee, and the new list has none; EnterEmployeesTab enables
    // them once there is a selection.
    for (QWidget* control : {static_cast<QWidget*>(cmdEDelete), static_cast<QWidget*>(cmdEEdit),
                             static_cast<QWidget*>(cboOddWeek), static_cast<QWidget*>(cboEvenWeek)})
        control->setEnabled(false);

    // This signal also fires when code changes the selection, which is why the list is altered
    // under a QSignalBlocker elsewhere.
    connect(lstENames, &QListWidget::itemSelectionChanged, this, &EmployeesTab::lstENames_Click);
    connect(cmdEAdd, &QPushButton::clicked, this, &EmployeesTab::cmdEAdd_Click);
    connect(cmdEDelete, &QPushButton::clicked, this, &EmployeesTab::cmdEDelete_Click);
    connect(cmdEEdit, &QPushButton::clicked, this, &EmployeesTab::cmdEEdit_Click);
}

QComboBox* EmployeesTab::templateCombo(QWidget* canvas, const char* name, const QString& accessible,
                                       int top) {
    auto* combo = new QComboBox(canvas);
    combo->setObjectName(name);
    combo->setAccessibleName(accessible);
    PlaceTwips(combo, 2730, top, 2505, 315);
    return combo;
}

void EmployeesTab::EnterEmployeesTab() {
    host.SetBar(EmployeesTabIndex);
    const bool selected = selectedEmployee() != nullptr;
    for (QWidget* control : {static_cast<QWidget*>(cmdEDelete), static_cast<QWidget*>(cmdEEdit),
                             static_cast<QWidget*>(cboEvenWeek), static_cast<QWidget*>(cboOddWeek)})
        control->setEnabled(selected);
    if (!selected) {
        // Disabled boxes show no choice, rather than the last employee's.
        for (const TemplateBox& box : boxes) {
            const QSignalBlocker blocker(box.box);
            box.box->setCurrentIndex(-1);
        }
        // Filling is needed on this path only: selectedEmployee returns null for an outdated list,
        // so such a list always ends up here, and with a selection the rows are known to match.
        FillEmployeeList();
        return;
    }
    // Emptying the boxes makes FillTemplateCombos read the templates again, since it returns at
    // once when entries are present. The blockers keep the clearing from reaching
    // templateBox_Click.
    for (const TemplateBox& box : boxes) {
        const QSignalBlocker blocker(box.box);
        box.box->clear();
    }
    FillTemplateCombos();
    ShowEmployeeTemplates();
}

void EmployeesTab::FillEmployeeList() {
    const EmployeeList& kept = session.KeptEmployees();
    if (listedGeneration == kept.Generation())
        return;
    clearList();
    QStringList names;
    names.reserve(kept.Records().size());
    for (const EmployeeRecord& employee : kept.Records())
        names << employee.name;
    const QSignalBlocker blocker(lstENames);
    lstENames->addItems(names);
    listedGeneration = kept.Generation();
}

void EmployeesTab::FillTemplateCombos() {
    if (cboEvenWeek->count() > 0)
        return;
    std::optional<QVector<TemplateRecord>> read =
        TryRead(session.ScheduleDb, [this] { return QueryTemplates(session.ScheduleDb); });
    if (!read)
        return;
    templates = std::move(*read);
    QStringList entries{QString()};
    for (const TemplateRecord& record : templates)
        entries << record.name;
    // Filling is not choosing: the boxes are left without a selection.
    for (QComboBox* box : {cboEvenWeek, cboOddWeek}) {
        const QSignalBlocker blocker(box);
        box->addItems(entries);
        box->setCurrentIndex(-1);
    }
}

void EmployeesTab::ShowEmployeeTemplates() {
    const EmployeeRecord* employee = selectedEmployee();
    if (!employee || templates.isEmpty())
        return;
    for (const TemplateBox& box : boxes)
        showTemplate(box, employee->*box.field);
}

void EmployeesTab::showTemplate(const TemplateBox& box, qint64 templateId) {
    // Setting the index fires currentIndexChanged, and with the flag held false templateBox_Click
    // returns at its first test. Without the guard, merely showing a template in a focused box
    // would write it to the database. The former flag value comes back on every return path.
    QScopedValueRollback guard(*box.focused, false);
    if (templateId == NoTemplateId) {
        box.box->setCurrentIndex(NoTemplateEntry);
        return;
    }
    // Found by id rather than by the beginning of its name, which another name can share.
    for (int i = 0; i < templates.size(); ++i) {
        if (templates[i].id == templateId) {
            // With stored ids 7, 9 and 12, id 9 is found at i = 1 and selects entry 2.
            box.box->setCurrentIndex(NoTemplateEntry + 1 + i);
            return;
        }
    }
    // An id that names no template leaves the box without a selection.
    box.box->setCurrentIndex(-1);
}

const EmployeeRecord* EmployeesTab::selectedEmployee() {
    const QVector<EmployeeRecord>& employees = session.KeptEmployees().Records();
    const int row = SelectedRow(lstENames);
    if (listedGeneration != session.KeptEmployees().Generation() || row < 0 ||
        row >= employees.size())
        return nullptr;
    return &employees[row];
}

void EmployeesTab::lstENames_Click() {
    host.RefreshCurrentTab();
}

void EmployeesTab::templateBox_Click(const TemplateBox& box) {
    if (!*box.focused)
        return;
    const EmployeeRecord* selected = selectedEmployee();
    const int entry = box.box->currentIndex();
    if (!selected || entry < 0)
        return;
    EmployeeRecord employee = *selected;
    if (dayEditsHeld()) {
        showTemplate(box, employee.*box.field);
        return;
    }
    const qint64 templateId =
        entry == NoTemplateEntry ? NoTemplateId : templates.value(entry - 1).id;
    const bool current = keptListCurrent();
    const EmployeeChangeResult result =
        SetEmployeeTemplate(session.ScheduleDb, employee.rowId, box.slot, templateId);
    if (result.outcome != EmployeeChange::Stored) {
        host.ShowSaveError(tr("The employee's template could not be saved."), result.error);
        showTemplate(box, employee.*box.field);
        return;
    }
    employee.*box.field = templateId;
    // No template is a choice like any other: the views show the week without it at once, so
    // that a later save does not store the shifts of the template given up.
    employeeStored({employee}, current);
}

bool EmployeesTab::askEmployee(const QString& caption, const EmployeeRecord& preset, QString* id,
                               QString* name) {
    ShowNewEmp(host.Window(), caption, preset.userid, preset.name);
    if (NewEmpCancelled())
        return false;
    *id = NewEmpId();
    *name = NewEmpName();
    // Both outputs are set before this test, so a caller may use them only when the result is
    // true.
    if (IsBlankEmployeeField(*id) || IsBlankEmployeeField(*name)) {
        ShowMessage(tr("One of the fields was left empty."), tr("Error!"), MessageInfo,
                    host.Window());
        return false;
    }
    return true;
}

void EmployeesTab::finishChange(const EmployeeChangeResult& result, const QString& whatFailed,
                                const QString& id, const EmployeeEdit& edit, bool wasCurrent) {
    switch (result.outcome) {
    case EmployeeChange::Stored: {
        employeeStored(edit, wasCurrent);
        // As after any change, no employee is selected.
        const QSignalBlocker blocker(lstENames);
        lstENames->clearSelection();
        lstENames->setCurrentItem(nullptr);
        break;
    }
    case EmployeeChange::IdTaken:
        ShowMessage(tr("Userid %1 already exists!").arg(id), tr("Error"), MessageInfo,
                    host.Window());
        break;
    case EmployeeChange::Failed:
        // A file that refused the write (another program holding its lock) would refuse the
        // refresh's reads too, and make the user wait and read the same error again.
        host.ShowSaveError(whatFailed, result.error);
        return;
    }
    host.RefreshCurrentTab();
}

// A day locked by a row with too many shifts still holds its unsaved edits, and a change of the
// staff would load the day again over them: the row is mended or cancelled first.
bool EmployeesTab::dayEditsHeld() {
    if (!host.TabsLockedBy(DayTabIndex))
        return false;
    ShowMessage(tr("The day schedule has a row with more than 2 shifts. Mend it or cancel the "
                   "day's changes first."),
                tr("Error"), MessageInfo, host.Window());
    return true;
}

void EmployeesTab::cmdEAdd_Click() {
    if (dayEditsHeld() || RefusedForReading(host, session))
        return;
    QString id, name;
    if (!askEmployee(tr("Add Employee"), EmployeeRecord{}, &id, &name))
        return;
    const bool current = keptListCurrent();
    const EmployeeChangeResult result = AddEmployee(session.ScheduleDb, id, name);
    if (result.outcome == EmployeeChange::Stored)
        session.EmployeeAdded();
    finishChange(result, tr("The employee could not be added."), id,
                 {{result.addedRowId, id, name}}, current);
}

void EmployeesTab::cmdEEdit_Click() {
    if (dayEditsHeld())
        return;
    const EmployeeRecord* employee = selectedEmployee();
    if (!employee || RefusedForReading(host, session))
        return;
    const EmployeeRecord preset = *employee;
    QString id, name;
    if (!askEmployee(tr("Edit Employee"), preset, &id, &name))
        return;
    EmployeeRecord edited = preset;
    edited.userid = id;
    edited.name = name;
    const bool current = keptListCurrent();
    finishChange(EditEmployee(session.ScheduleDb, preset.rowId, id, name),
                 tr("The employee could not be saved."), id, {edited}, current);
}

void EmployeesTab::cmdEDelete_Click() {
    if (dayEditsHeld())
        return;
    const EmployeeRecord* employee = selectedEmployee();
    if (!employee || RefusedForReading(host, session))
        return;
    const EmployeeRecord chosen = *employee;
    if (!host.AskYesNo(tr("Are you sure you want to delete %1?").arg(chosen.name)))
        return;
    const bool current = keptListCurrent();
    finishChange(DeleteEmployee(session.ScheduleDb, chosen.rowId),
                 tr("The employee could not be deleted."), chosen.userid, {chosen, true}, current);
}

bool EmployeesTab::keptListCurrent() {
    return session.KeptEmployees().IsCurrent(session.ScheduleDb);
}

void EmployeesTab::employeeStored(const EmployeeEdit& edit, bool wasCurrent) {
    const EmployeeMove move = session.EmployeeStored(edit, wasCurrent);
    if (listedGeneration != session.KeptEmployees().Generation())
        return; // read anew: EmployeesChanged emptied the list for the next entry
    const QSignalBlocker blocker(lstENames);
    if (move.from >= 0 && move.from != move.to)
        delete lstENames->takeItem(move.from);
    if (move.to >= 0 && move.to == move.from)
        lstENames->item(move.to)->setText(edit.employee.name);
    else if (move.to >= 0)
        lstENames->insertItem(move.to, edit.employee.name);
}

void EmployeesTab::EmployeesChanged() {
    if (listedGeneration != session.KeptEmployees().Generation())
        clearList();
}

void EmployeesTab::clearList() {
    // Losing the selected row here must not pass for a click and refresh the tab.
    const QSignalBlocker blocker(lstENames);
    lstENames->clear();
    listedGeneration = -1;
}

bool EmployeesTab::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut && LeavesControl(event);
    // On a real focus loss `in` is false, so the one assignment both sets and clears the flag.
    // Focus taken by a popup, such as the box's own drop-down, matches neither test; the flag
    // stays set and the choice made there still counts as the user's.
    if (in || out)
        for (const TemplateBox& box : boxes)
            if (watched == box.box)
                *box.focused = in;
    // The event is passed on, so the box still handles its own focus change.
    return QObject::eventFilter(watched, event);
}

QList<QWidget*> EmployeesTab::FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const {
    return Controls(tabStrip, lstENames, cmdEAdd, cmdEDelete, cmdEEdit, cboOddWeek, cboEvenWeek) +
           bar;
}
