/*
 * Runs the tab on which weekly shift templates are created, opened, renamed, saved and deleted.
 * The shared form holds the state: TemplateMode is 0 with no template open, 1 for a named template
 * not stored yet and 2 for a stored one, while TemplateEditState tells whether the map has unsaved
 * edits or breaks the shift limit. Handlers change the map and these two values first and then ask
 * the form for a refresh; EnterTemplateTab derives the enabled and visible controls from them.
 * Saved shifts travel from the map through a ShiftRecord into the database, and loading takes the
 * reverse path. Templates are looked up by name just before each write, so CurrentTemplateName
 * must match the stored name.
 */
#include "shiftgrid/templatetab.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "data/listroutines.h"
#include "data/records.h"
#include "data/schema.h"
#include "dialogs/frmkmessage.h"
#include "dialogs/frmschedname.h"
#include "schedule/calendar.h"
#include "shiftgrid/shiftgrid.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <initializer_list>

namespace {

constexpr int TemplateHours = 24;
constexpr int TemplateRows = 7;
// LoadTemplateMap takes this as the number of shifts to read for each of the seven rows.
constexpr int ShiftsPerDay = 2;
constexpr int MaxTemplateNameLength = 20;

// Reads outside a save: an engine error ends the program.
template <class Work> auto OrFatal(Work work) {
    // The catch branch gives no value, so a Work with a result relies on FatalDatabaseError not
    // returning.
    try {
        return work();
    } catch (const DatabaseError& e) {
        FatalDatabaseError(e.text());
    }
}

// The order of the targets is the order of preference. Null and disabled entries are skipped, and
// null comes back when none is left.
QWidget* FirstEnabled(std::initializer_list<QWidget*> targets) {
    for (QWidget* target : targets)
        if (target && target->isEnabled())
            return target;
    return nullptr;
}

// Accepts the -1 that SelectedRow gives for no selection, so a saved index can be put back without
// a check, even when the list has become shorter.
void SelectRow(QListWidget* list, int row) {
    if (row < 0 || row >= list->count())
        list->clearSelection();
    else
        list->setCurrentRow(row);
}

QLabel* BorderedLabel(const QString& caption, QWidget* canvas) {
    auto* label = new QLabel(caption, canvas);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(caption);
    return label;
}

} // namespace

// Reads the selection and not the current row, because a QListWidget can keep a current item after
// clearSelection.
int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// The controls come first because ConnectRowList needs lstDays to exist.
TemplateTab::TemplateTab(frmSchedule& form, QWidget* canvas) : form(form) {
    buildControls(canvas);
    grid = new ShiftGrid(form, ShiftGrid::Template, canvas);
    grid->setParent(this);
    grid->ConnectRowList(lstDays);
}

void TemplateTab::buildControls(QWidget* canvas) {
    lblSched = BorderedLabel(tr("Schedule"), canvas);
    lblSched->setObjectName("lblSched");
    PlaceTwips(lblSched, 180, 750, 2565, 285);

    lstSchedules = new QListWidget(canvas);
    lstSchedules->setObjectName("lstSchedules");
    lstSchedules->setAccessibleName(tr("Templates"));
    PlaceTwips(lstSchedules, 180, 1050, 2565, 1035);

    cmdNew = new QPushButton(tr("&New"), canvas);
    cmdNew->setObjectName("cmdNew");
    cmdNew->setAccessibleName(tr("New"));
    PlaceTwips(cmdNew, 2880, 1050, 975, 435);

    cmdDelete = new QPushButton(tr("&Delete"), canvas);
    cmdDelete->setObjectName("cmdDelete");
    cmdDelete->setAccessibleName(tr("Delete"));
    cmdDelete->setEnabled(false);
    PlaceTwips(cmdDelete, 2880, 1590, 975, 435);

    lblETemp = BorderedLabel(tr("Editing Template"), canvas);
    lblETemp->setObjectName("lblETemp");
    lblETemp->hide();
    PlaceTwips(lblETemp, 4215, 750, 2565, 285);

    txtTempName = new QLineEdit(canvas);
    txtTempName->setObjectName("txtTempName");
    txtTempName->setAccessibleName(tr("Template name"));
    txtTempName->setMaxLength(MaxTemplateNameLength);
    txtTempName->hide();
    PlaceTwips(txtTempName, 4215, 1080, 2565, 285);

    lstDays = new QListWidget(canvas);
    lstDays->setObjectName("lstDays");
    lstDays->setAccessibleName(tr("Weekdays"));
    PlaceTwips(lstDays, 180, 2625, 1995, 1425);

    // itemSelectionChanged also fires when code changes the selection, so lstSchedules_Click has
    // to tell such changes from a user's choice by the openingTemplate flag and by an empty
    // selection.
    connect(lstSchedules, &QListWidget::itemSelectionChanged, this,
            &TemplateTab::lstSchedules_Click);
    connect(cmdNew, &QPushButton::clicked, this, &TemplateTab::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &TemplateTab::cmdDelete_Click);
    // These are the controls for which focusKeyTarget has a rule; txtTempName also needs the
    // filter for its FocusOut. The casts give the braced list one element type.
    for (QWidget* control : {static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdDelete),
                             static_cast<QWidget*>(txtTempName), static_cast<QWidget*>(lstDays)})
        control->installEventFilter(this);
}

void TemplateTab::StartUp() {
    grid->StartUp();
}

// Safe to run repeatedly: it rebuilds the tab's look from the form's state. The order matters near
// the end, since unlockLists may select a weekday and so fill the time fields, showTemplateMode
// may then empty them and reset the edit state, and showSaveCancel reads that final state.
void TemplateTab::EnterTemplateTab() {
    if (form.Loading) {
        form.TemplateMode = 0;
        form.TemplateEditState = Unchanged;
    }
    form.SetBar(TemplateTabIndex);
    grid->LayoutHourLabels();
    // FillTemplateList leaves a filled list alone, so this reads the database only after somebody
    // has cleared the list. After a save the list is left as Save arranged it.
    if (form.TemplateEditState != Saved)
        FillTemplateList(lstSchedules);
    grid->FillZoomCombo();
    // Refilling drops the weekday selection, so it is done only while no template is being created
    // or edited.
    if (form.TemplateMode != 1 && form.TemplateMode != 2)
        fillWeekdays();
    if (form.Loading) {
        cmdDelete->setEnabled(false);
        form.cmdSave->setEnabled(false);
        form.cmdCancel->setEnabled(false);
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
    } else {
        if (form.TemplateEditState == ShiftLimitError)
            lockLists();
        else
            unlockLists();
        showTemplateMode();
        showSaveCancel();
    }
    grid->DrawGridLines();
}

void TemplateTab::fillWeekdays() {
    lstDays->clear();
    for (int day = 0; day < TemplateRows; ++day)
        lstDays->addItem(WeekdayName(day));
}

// While a row breaks the two-shift limit the user must mend it or cancel: nothing else that
// would drop or reload the template can be reached.
void TemplateTab::lockLists() {
    // The selections are kept as row numbers, -1 for none, and unlockLists puts them back.
    form.SavedDayIndex = SelectedRow(lstDays);
    form.SavedTemplateIndex = SelectedRow(lstSchedules);
    lstSchedules->setEnabled(false);
    lstDays->setEnabled(false);
    for (int tab : {DayTabIndex, WeekTabIndex, ReportsTabIndex})
        form.tabSchedule->setTabEnabled(tab, false);
}

void TemplateTab::unlockLists() {
    lstSchedules->setEnabled(true);
    lstDays->setEnabled(true);
    // A disabled Day tab is the sign that lockLists ran before. On ordinary entries the tab is
    // enabled and the user's present selections stay untouched.
    if (!form.tabSchedule->isTabEnabled(DayTabIndex)) {
        SelectRow(lstDays, form.SavedDayIndex);
        // Only the template still open gets its entry back, found by name since a rename
        // during the lock reorders the list; opening it again would reload it.
        if (form.TemplateMode == 2 && form.SavedTemplateIndex >= 0)
            showOpenTemplateSelected();
    }
    for (int tab : {DayTabIndex, WeekTabIndex, ReportsTabIndex})
        form.tabSchedule->setTabEnabled(tab, true);
}

void TemplateTab::showTemplateMode() {
    switch (form.TemplateMode) {
    case 1:
    case 2:
        // A template in mode 1 has no stored record yet, so there is nothing to delete.
        cmdDelete->setEnabled(form.TemplateMode == 2);
        lblETemp->setText(form.TemplateMode == 2 ? tr("Editing Template")
                                                 : tr("Creating Template"));
        lblETemp->setAccessibleName(lblETemp->text());
        txtTempName->setText(form.CurrentTemplateName);
        lblETemp->show();
        txtTempName->show();
        break;
    default:
        cmdDelete->setEnabled(false);
        // Without an open template there is nothing to save, so a leftover Changed or Saved is
        // dropped here, before showSaveCancel looks at it.
        form.TemplateEditState = Unchanged;
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
        txtTempName->hide();
        lblETemp->hide();
        break;
    }
}

// Only Changed enables Save. Unchanged and Saved turn both buttons off, and ShiftLimitError turns
// Save off so that a row over the limit cannot be stored from the button.
void TemplateTab::showSaveCancel() {
    const bool changed = form.TemplateEditState == Changed;
    form.cmdSave->setEnabled(changed);
    // After a paint broke the limit, Cancel keeps the state the paint's press gave it.
    if (form.TemplateEditState != ShiftLimitError)
        form.cmdCancel->setEnabled(changed);
}

void TemplateTab::ResetTemplateGrid() {
    ClearShiftMap(form.TemplateMap, TemplateHours, TemplateRows);
    // With the map emptied no row breaks the limit any more, so the lock is lifted at once.
    if (form.TemplateEditState == ShiftLimitError)
        form.TemplateEditState = Unchanged;
    grid->SetScrollValue(0);
    // This fires lstSchedules_Click, which returns at once because no row is selected.
    lstSchedules->clearSelection();
    grid->ClearToGridLines();
}

// Fills only an empty list; a caller that wants fresh names must clear it first.
void TemplateTab::FillTemplateList(QListWidget* list) {
    if (list->count() > 0)
        return;
    OrFatal([&] {
        QSqlQuery records = ExecOrThrow(form.ScheduleDb, AllTemplatesByNameQuery);
        return FillListFromField(records, "TempName", list);
    });
}

void TemplateTab::FillTemplateFilter() {
    QComboBox* filter = form.cboSchedules;
    if (filter->count() > 0)
        return;
    const QVector<TemplateRecord> templates =
        OrFatal([&] { return QueryTemplates(form.ScheduleDb); });
    {
        // Only the selection of "All" below may run the filter.
        const QSignalBlocker blocker(filter);
        for (const TemplateRecord& record : templates)
            filter->addItem(record.name);
        filter->insertItem(0, tr("All"));
        // An empty combo box selects its first added item by itself. Going back to -1 makes the
        // later step to 0 a real change, so the signal is sent once, with the blocker gone.
        filter->setCurrentIndex(-1);
    }
    filter->setCurrentIndex(0);
}

// Signals are blocked so that emptying the box does not run the filter. FillTemplateFilter must
// follow, as it refills only an empty box.
void TemplateTab::clearTemplateFilter() {
    const QSignalBlocker blocker(form.cboSchedules);
    form.cboSchedules->clear();
}

// Writes the map as a new template unless mode 2 says a stored one is open. Gives false after
// showing the error, and then leaves the edit state and the reload flags as they were.
bool TemplateTab::SaveTemplate(ShiftMap& map, int hours, int rows) {
    const bool creating = form.TemplateMode != 2;
    auto writeRows = [&](ShiftRecord& shifts) {
        for (int row = 0; row < rows; ++row)
            WriteShiftFields(map, shifts, row, row, hours);
    };
    QString error;
    const bool stored = RunInTransaction(
        form.ScheduleDb,
        [&] {
            if (creating) {
                ShiftRecord shifts;
                writeRows(shifts);
                InsertTemplate(form.ScheduleDb, form.NewTemplateName, shifts);
                return;
            }
            // The record is read inside the transaction and its shifts are overwritten row by row,
            // then stored under its id. A missing record is thrown as an error so that the save
            // counts as failed instead of quietly storing nothing.
            std::optional<TemplateRecord> record =
                FindTemplateByName(form.ScheduleDb, form.CurrentTemplateName);
            if (!record)
                throw DatabaseError(
                    tr("The template %1 no longer exists.").arg(form.CurrentTemplateName));
            writeRows(record->shifts);
            UpdateTemplateShifts(form.ScheduleDb, record->id, record->shifts);
        },
        &error);
    if (!stored) {
        form.ShowSaveError(error);
        return false;
    }
    // Both other views may show shifts of this template, so each is marked to reload after a
    // successful save of either kind.
    form.DayReloadPending = form.WeekReloadPending = true;
    // A filter not filled yet gets all templates, with "All", when it is first filled.
    if (creating && form.cboSchedules->count() > 0)
        form.cboSchedules->addItem(form.NewTemplateName);
    return true;
}

bool TemplateTab::Save() {
    // Taken before the list is touched, because selecting the new entry below can run
    // lstSchedules_Click, which sets the mode to 2.
    const bool creating = form.TemplateMode == 1;
    if (!SaveTemplate(form.TemplateMap, TemplateHours, TemplateRows))
        return false;
    // Must be set before the new entry is selected: the handler that selection runs calls
    // settleChangedTemplate, which would ask about saving again if the state were still Changed.
    form.TemplateEditState = Saved;
    if (creating) {
        lstSchedules->clear();
        FillTemplateList(lstSchedules);
        SelectListItem(lstSchedules, form.NewTemplateName, true);
        clearTemplateFilter();
        FillTemplateFilter();
    }
    return true;
}

// Drops the edits and closes the template without asking or refreshing. The lists and tabs locked
// by a limit error are released at the next EnterTemplateTab, which then finds Unchanged.
void TemplateTab::Cancel() {
    ClearShiftMap(form.TemplateMap, TemplateHours, TemplateRows);
    grid->ClearToGridLines();
    grid->SetScrollValue(0);
    lstSchedules->clearSelection();
    form.TemplateMode = 0;
    form.TemplateEditState = Unchanged;
}

// Gives true when the caller may go on to replace the template: nothing was changed, the save
// worked, or the user declined it. Declining only resets the state; the edits stay in the map
// until the caller clears or reloads it. A failed save gives false, and the state remains Changed.
bool TemplateTab::settleChangedTemplate() {
    if (form.TemplateEditState != Changed)
        return true;
    if (form.AskYesNo(tr("Do you want to save the current template?")))
        return Save();
    form.TemplateEditState = Unchanged;
    return true;
}

void TemplateTab::lstSchedules_Click() {
    // A save below selects the stored template; this handler then opens whatever is selected.
    if (openingTemplate || SelectedRow(lstSchedules) < 0)
        return;
    // Selection changes made by Save or showOpenTemplateSelected would otherwise enter this
    // handler again. The rollback restores the flag on each way out.
    QScopedValueRollback guard(openingTemplate, true);
    if (!settleChangedTemplate()) {
        showOpenTemplateSelected();
        return;
    }
    // Read again because a save of a new template rebuilds the list. If the user picked row 3
    // while creating a template, the row found here is that of the newly stored one.
    const int row = SelectedRow(lstSchedules);
    if (row < 0)
        return;
    form.CurrentTemplateName = lstSchedules->item(row)->text();
    loadTemplate(form.CurrentTemplateName);
    form.TemplateMode = 2;
    form.RefreshCurrentTab();
}

void TemplateTab::loadTemplate(const QString& name) {
    const std::optional<TemplateRecord> record =
        OrFatal([&] { return FindTemplateByName(form.ScheduleDb, name); });
    // Cleared even when no record is found, so that the previous template's shifts never remain
    // under the new name.
    ClearShiftMap(form.TemplateMap, TemplateHours, TemplateRows);
    if (record)
        LoadTemplateMap(form.TemplateMap, TemplateRows, ShiftsPerDay, record->shifts);
    grid->SetScrollValue(0);
    grid->Redraw();
}

void TemplateTab::showOpenTemplateSelected() {
    // Restores the flag to its former value, so when called from lstSchedules_Click the outer
    // guard is still in force afterwards.
    QScopedValueRollback guard(openingTemplate, true);
    if (form.TemplateMode != 2) {
        lstSchedules->clearSelection();
        return;
    }
    const QList<QListWidgetItem*> found = lstSchedules->findItems(
        form.CurrentTemplateName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        lstSchedules->clearSelection();
    else
        lstSchedules->setCurrentItem(found.first());
}

void TemplateTab::cmdNew_Click() {
    if (!settleChangedTemplate())
        return;
    const bool named = askNewTemplateName();
    // Runs even when the name dialog was cancelled or left empty, so New closes the open template
    // in either case. It comes after the question so that the old grid stays visible behind the
    // dialog.
    ResetTemplateGrid();
    if (named) {
        form.CurrentTemplateName = form.NewTemplateName;
        form.TemplateMode = 1;
    } else {
        form.TemplateMode = 0;
    }
    form.RefreshCurrentTab();
}

// Asks again only when the name is taken; cancelling or an empty name ends it with false.
// NewTemplateName may then still hold a refused name, so callers use it only after true.
bool TemplateTab::askNewTemplateName() {
    for (;;) {
        ShowSchedName(&form);
        if (SchedNameCancelled())
            return false;
        const QString name = SchedNameText();
        if (name.isEmpty()) {
            ShowMessage(tr("No template name was given!"), tr("Error"), MessageInfo, &form);
            return false;
        }
        form.NewTemplateName = name;
        if (!templateExists(name))
            return true;
        ShowMessage(tr("Template name already exists!"), tr("Error"), MessageInfo, &form);
    }
}

bool TemplateTab::templateExists(const QString& name) {
    return OrFatal([&] { return FindTemplateByName(form.ScheduleDb, name).has_value(); });
}

// Renames only a stored template, and only to a different, non-empty name. In each other case, a
// refused or failed rename included, the field goes back to the current name.
void TemplateTab::txtTempName_LostFocus() {
    const QString typed = txtTempName->text();
    if (form.TemplateMode == 2 && !typed.isEmpty() && typed != form.CurrentTemplateName &&
        renameOpenTemplate(typed)) {
        // Set only after the rename succeeded, since renameOpenTemplate finds the record by the
        // old name.
        form.CurrentTemplateName = typed;
        lstSchedules->clear();
        FillTemplateList(lstSchedules);
        clearTemplateFilter();
        FillTemplateFilter();
        return;
    }
    txtTempName->setText(form.CurrentTemplateName);
}

// Gives true when the open template now has the name; a name that any template has, in any
// letter case, is refused.
bool TemplateTab::renameOpenTemplate(const QString& name) {
    // Tells a refusal from a database error: a name in use or a vanished record leaves the
    // transaction without a change and without a message, while an error makes done false and is
    // shown.
    bool renamed = false;
    QString error;
    const bool done = RunInTransaction(
        form.ScheduleDb,
        [&] {
            if (FindTemplateByName(form.ScheduleDb, name))
                return;
            const std::optional<TemplateRecord> current =
                FindTemplateByName(form.ScheduleDb, form.CurrentTemplateName);
            if (!current)
                return;
            RenameTemplate(form.ScheduleDb, current->id, name);
            renamed = true;
        },
        &error);
    if (!done)
        form.ShowSaveError(error);
    return done && renamed;
}

void TemplateTab::cmdDelete_Click() {
    const QString name = form.CurrentTemplateName;
    if (!form.AskYesNo(tr("Are you sure you want to delete the %1 template?").arg(name)))
        return;
    QString error;
    const bool deleted = RunInTransaction(
        form.ScheduleDb,
        [&] {
            // A template that is already gone counts as deleted, so the tab is still reset below.
            if (const auto record = FindTemplateByName(form.ScheduleDb, name))
                DeleteTemplateReleasingEmployees(form.ScheduleDb, record->id);
        },
        &error);
    if (!deleted) {
        form.ShowSaveError(error);
        return;
    }
    ResetTemplateGrid();
    // The list is left empty for EnterTemplateTab to refill. That works only because the state is
    // set to Unchanged below, as Saved would skip the filling.
    lstSchedules->clear();
    clearTemplateFilter();
    FillTemplateFilter();
    form.TemplateMode = 0;
    form.TemplateEditState = Unchanged;
    form.RefreshCurrentTab();
}

// Gives the control that Tab, or Enter in the name field, should move to, or null to leave the key
// to Qt. With nothing to save, cmdSave is disabled, so Tab in txtTempName goes to lstDays.
// Shift+Tab arrives as Key_Backtab and matches no rule.
QWidget* TemplateTab::focusKeyTarget(QObject* control, int key) const {
    const bool tab = key == Qt::Key_Tab;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (control == cmdDelete && tab)
        return FirstEnabled({lstSchedules});
    if (control == cmdNew && tab)
        return FirstEnabled({form.cmdSave, lstSchedules});
    if (control == txtTempName && (tab || enter))
        return FirstEnabled({form.cmdSave, lstDays});
    if (control == lstDays && tab)
        return FirstEnabled({grid->from1});
    return nullptr;
}

bool TemplateTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QWidget* target = focusKeyTarget(watched, key->key())) {
            // Moving the focus out of txtTempName sends it a FocusOut with the Tab reason, which
            // comes back through this filter and so applies the typed name. Returning true keeps
            // Qt from moving the focus a second time.
            target->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // A window losing activation (a dialog opening) or a popup does not take the focus away.
    if (watched == txtTempName && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtTempName_LostFocus();
    }
    // FocusOut is passed on, so the line edit still does its own handling.
    return QObject::eventFilter(watched, event);
}
