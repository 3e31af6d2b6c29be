#include "tabs/template/templatetab.h"

#include "core/calendar.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schema.h"
#include "data/templatestore.h"
#include "dialogs/frmkmessage.h"
#include "dialogs/frmschedname.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/templatelists.h"
#include "widgets/borderedlabel.h"
#include "widgets/focusreason.h"
#include "widgets/listroutines.h"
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
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <initializer_list>

namespace {

constexpr int TemplateRows = 7;
constexpr int MaxTemplateNameLength = 20;

QWidget* FirstEnabled(std::initializer_list<QWidget*> targets) {
    for (QWidget* target : targets)
        if (target && target->isEnabled())
            return target;
    return nullptr;
}

void SelectRow(QListWidget* list, int row) {
    if (row < 0 || row >= list->count())
        list->clearSelection();
    else
        list->setCurrentRow(row);
}

} // namespace

TemplateTab::TemplateTab(TabHost& host, QWidget* canvas) : host(host), state(host.State()) {
    buildControls(canvas);
    grid =
        new ShiftGrid(state, ShiftGrid::Template,
                      {state.TemplateMap, state.TemplateEditState, state.TemplateQuarterTwips,
                       state.TemplateHoursShown, state.TemplateCellsPerHour, state.TemplateRowTwips,
                       TemplateRows, [this] { return state.TemplateMode != TemplateMode::None; }},
                      canvas, host.ZoomBox(TemplateTabIndex));
    connect(grid, &ShiftGrid::refreshRequested, this, [this] { this->host.RefreshCurrentTab(); });
    grid->SetShownTest([this] { return this->host.CurrentTab() == TemplateTabIndex; });
    grid->setParent(this);
    grid->ConnectRowList(lstDays);
}

void TemplateTab::buildControls(QWidget* canvas) {
    lblSched = BorderedLabel(canvas, tr("Schedule"));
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

    lblETemp = BorderedLabel(canvas, tr("Editing Template"));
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

    connect(lstSchedules, &QListWidget::itemSelectionChanged, this,
            &TemplateTab::lstSchedules_Click);
    connect(cmdNew, &QPushButton::clicked, this, &TemplateTab::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &TemplateTab::cmdDelete_Click);
    for (QWidget* control : {static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdDelete),
                             static_cast<QWidget*>(txtTempName), static_cast<QWidget*>(lstDays)})
        control->installEventFilter(this);
}

void TemplateTab::StartUp() {
    grid->StartUp();
}

void TemplateTab::EnterTemplateTab() {
    if (state.Loading) {
        state.TemplateMode = TemplateMode::None;
        state.TemplateEditState = Unchanged;
    }
    host.SetBar(TemplateTabIndex);
    grid->LayoutHourLabels();
    if (state.TemplateEditState != Saved)
        FillTemplateList(lstSchedules);
    grid->FillZoomCombo();
    if (state.TemplateMode == TemplateMode::None)
        fillWeekdays();
    if (state.Loading) {
        cmdDelete->setEnabled(false);
        host.EnableSave(false);
        host.EnableCancel(false);
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
    } else {
        if (state.TemplateEditState == ShiftLimitError)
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
    state.SavedDayIndex = SelectedRow(lstDays);
    state.SavedTemplateIndex = SelectedRow(lstSchedules);
    lstSchedules->setEnabled(false);
    lstDays->setEnabled(false);
    host.LockOtherTabs(TemplateTabIndex, true);
}

void TemplateTab::unlockLists() {
    lstSchedules->setEnabled(true);
    lstDays->setEnabled(true);
    if (host.TabsLockedBy(TemplateTabIndex)) {
        SelectRow(lstDays, state.SavedDayIndex);
        // Only the template still open gets its entry back, found by name since a rename
        // during the lock reorders the list; opening it again would reload it.
        if (state.TemplateMode == TemplateMode::Editing && state.SavedTemplateIndex >= 0)
            showOpenTemplateSelected();
    }
    host.LockOtherTabs(TemplateTabIndex, false);
}

void TemplateTab::showTemplateMode() {
    switch (state.TemplateMode) {
    case TemplateMode::Creating:
    case TemplateMode::Editing:
        cmdDelete->setEnabled(state.TemplateMode == TemplateMode::Editing);
        lblETemp->setText(state.TemplateMode == TemplateMode::Editing ? tr("Editing Template")
                                                                      : tr("Creating Template"));
        lblETemp->setAccessibleName(lblETemp->text());
        txtTempName->setText(state.CurrentTemplateName);
        lblETemp->show();
        txtTempName->show();
        break;
    default:
        cmdDelete->setEnabled(false);
        state.TemplateEditState = Unchanged;
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
        txtTempName->hide();
        lblETemp->hide();
        break;
    }
}

void TemplateTab::showSaveCancel() {
    const bool changed = state.TemplateEditState == Changed;
    host.EnableSave(changed);
    // After a paint broke the limit, Cancel keeps the state the paint's press gave it.
    if (state.TemplateEditState != ShiftLimitError)
        host.EnableCancel(changed);
}

void TemplateTab::ResetTemplateGrid() {
    ClearShiftMap(state.TemplateMap, HoursPerDay, TemplateRows);
    // With the map emptied no row breaks the limit any more, so the lock is lifted at once.
    if (state.TemplateEditState == ShiftLimitError)
        state.TemplateEditState = Unchanged;
    grid->SetScrollValue(0);
    lstSchedules->clearSelection();
    grid->ClearToGridLines();
    grid->ClearUndo();
}

void TemplateTab::refillTemplateList() {
    lstSchedules->clear();
    FillTemplateList(lstSchedules);
}

void TemplateTab::FillTemplateList(QListWidget* list) {
    ::FillTemplateList(host.Database(), list);
}

void TemplateTab::FillTemplateFilter() {
    host.FillTemplateFilter();
}

void TemplateTab::refillTemplateFilter() {
    host.RefillTemplateFilter();
}

bool TemplateTab::SaveTemplate(ShiftMap& map, int hours, int rows) {
    const bool creating = state.TemplateMode == TemplateMode::Creating;
    auto writeRows = [&](ShiftRecord& shifts) {
        for (int row = 0; row < rows; ++row)
            WriteShiftFields(map, shifts, row, row, hours);
    };
    const TemplateChangeResult result =
        creating ? AddTemplate(host.Database(), state.NewTemplateName, writeRows)
                 : StoreTemplateShifts(host.Database(), state.CurrentTemplateName, writeRows);
    if (result.outcome != TemplateChange::Stored) {
        host.ShowSaveError(result.error);
        return false;
    }
    host.ScheduleSaved(TemplateTabIndex);
    grid->MarkSaved();
    if (creating)
        host.AddToTemplateFilter(state.NewTemplateName);
    return true;
}

bool TemplateTab::saveAndShow() {
    const bool creating = state.TemplateMode == TemplateMode::Creating;
    if (!SaveTemplate(state.TemplateMap, HoursPerDay, TemplateRows))
        return false;
    state.TemplateEditState = Saved;
    if (creating) {
        refillTemplateList();
        SelectListItem(lstSchedules, state.NewTemplateName, true);
        refillTemplateFilter();
    }
    return true;
}

void TemplateTab::Cancel() {
    ClearShiftMap(state.TemplateMap, HoursPerDay, TemplateRows);
    grid->ClearToGridLines();
    grid->SetScrollValue(0);
    lstSchedules->clearSelection();
    grid->ClearUndo();
    state.TemplateMode = TemplateMode::None;
    state.TemplateEditState = Unchanged;
}

bool TemplateTab::settleChangedTemplate() {
    return host.AskToSave(state.TemplateEditState, tr("Do you want to save the current template?"),
                          [this] { return saveAndShow(); }) != SaveAnswer::SaveFailed;
}

SaveAnswer TemplateTab::SettleEdits(Settling why) {
    const SaveAnswer answer = host.AskToSave(
        state.TemplateEditState, tr("Do you want to save the current template?"),
        [this] { return SaveTemplate(state.TemplateMap, HoursPerDay, TemplateRows); });
    if (answer == SaveAnswer::Saved && why == Settling::Leaving)
        refillTemplateList();
    return answer;
}

void TemplateTab::Arrive() {
    state.TemplateMode = TemplateMode::None;
    ResetTemplateGrid();
}

bool TemplateTab::SaveStands() const {
    return state.TemplateEditState == Saved;
}

void TemplateTab::HourFormatChanged(bool current) {
    grid->HourFormatChanged(current);
}

void TemplateTab::lstSchedules_Click() {
    // A save below selects the stored template; this handler then opens whatever is selected.
    if (openingTemplate || SelectedRow(lstSchedules) < 0)
        return;
    QScopedValueRollback guard(openingTemplate, true);
    if (!settleChangedTemplate()) {
        showOpenTemplateSelected();
        return;
    }
    const int row = SelectedRow(lstSchedules);
    if (row < 0)
        return;
    const QString name = lstSchedules->item(row)->text();
    if (!loadTemplate(name)) {
        // The edits were settled above, so closing the template loses nothing.
        ResetTemplateGrid();
        state.TemplateMode = TemplateMode::None;
        host.RefreshCurrentTab();
        return;
    }
    state.CurrentTemplateName = name;
    state.TemplateMode = TemplateMode::Editing;
    host.RefreshCurrentTab();
}

bool TemplateTab::loadTemplate(const QString& name) {
    const std::optional<std::optional<TemplateRecord>> record =
        TryRead(host.Database(), [&] { return OpenTemplateNamed(host.Database(), name); });
    if (!record)
        return false;
    ClearShiftMap(state.TemplateMap, HoursPerDay, TemplateRows);
    if (*record)
        LoadTemplateMap(state.TemplateMap, TemplateRows, ShiftsPerDay, (*record)->shifts);
    grid->ClearUndo();
    grid->SetScrollValue(0);
    grid->Redraw();
    grid->ShowSelectedRowTimes();
    return true;
}

// Another planner saved while this tab holds no unsaved edits: the list shows their templates,
// and the open template is read again, or closed when they renamed or deleted it.
void TemplateTab::OthersSaved() {
    {
        QScopedValueRollback guard(openingTemplate, true);
        refillTemplateList();
    }
    if (state.TemplateMode != TemplateMode::Editing)
        return;
    const std::optional<bool> stillThere = TryRead(host.Database(), [&] {
        return OpenTemplateNamed(host.Database(), state.CurrentTemplateName).has_value();
    });
    if (!stillThere)
        return;
    if (!*stillThere || !loadTemplate(state.CurrentTemplateName)) {
        ResetTemplateGrid();
        state.TemplateMode = TemplateMode::None;
        state.CurrentTemplateName.clear();
    }
    showOpenTemplateSelected();
}

void TemplateTab::showOpenTemplateSelected() {
    QScopedValueRollback guard(openingTemplate, true);
    if (state.TemplateMode != TemplateMode::Editing) {
        lstSchedules->clearSelection();
        return;
    }
    const QList<QListWidgetItem*> found = lstSchedules->findItems(
        state.CurrentTemplateName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        lstSchedules->clearSelection();
    else
        lstSchedules->setCurrentItem(found.first());
}

void TemplateTab::cmdNew_Click() {
    if (!settleChangedTemplate())
        return;
    const bool named = askNewTemplateName();
    ResetTemplateGrid();
    if (named) {
        state.CurrentTemplateName = state.NewTemplateName;
        state.TemplateMode = TemplateMode::Creating;
    } else {
        state.TemplateMode = TemplateMode::None;
    }
    host.RefreshCurrentTab();
}

bool TemplateTab::askNewTemplateName() {
    for (;;) {
        ShowSchedName(host.Window());
        if (SchedNameCancelled())
            return false;
        const QString name = SchedNameText();
        if (name.trimmed().isEmpty()) {
            ShowMessage(tr("No template name was given!"), tr("Error"), MessageInfo, host.Window());
            return false;
        }
        state.NewTemplateName = name;
        const std::optional<bool> exists = templateExists(name);
        if (!exists)
            return false;
        if (!*exists)
            return true;
        ShowMessage(tr("Template name already exists!"), tr("Error"), MessageInfo, host.Window());
    }
}

std::optional<bool> TemplateTab::templateExists(const QString& name) {
    return TryRead(host.Database(), [&] { return TemplateNameTaken(host.Database(), name); });
}

void TemplateTab::txtTempName_LostFocus() {
    const QString typed = txtTempName->text();
    if (state.TemplateMode == TemplateMode::Editing && !typed.trimmed().isEmpty() &&
        typed != state.CurrentTemplateName && renameOpenTemplate(typed)) {
        state.CurrentTemplateName = typed;
        refillTemplateList();
        refillTemplateFilter();
        return;
    }
    txtTempName->setText(state.CurrentTemplateName);
}

// Gives true when the open template now has the name; a name that any template has, in any
// letter case, is refused.
bool TemplateTab::renameOpenTemplate(const QString& name) {
    const TemplateChangeResult result =
        RenameTemplateNamed(host.Database(), state.CurrentTemplateName, name);
    if (result.outcome == TemplateChange::Failed)
        host.ShowSaveError(result.error);
    return result.outcome == TemplateChange::Stored;
}

void TemplateTab::cmdDelete_Click() {
    const QString name = state.CurrentTemplateName;
    if (!host.AskYesNo(tr("Are you sure you want to delete the %1 template?").arg(name)))
        return;
    // A template already gone is no failure: the tab is emptied all the same.
    const TemplateChangeResult result = DeleteTemplateNamed(host.Database(), name);
    if (result.outcome == TemplateChange::Failed) {
        host.ShowSaveError(result.error);
        return;
    }
    ResetTemplateGrid();
    lstSchedules->clear();
    refillTemplateFilter();
    state.TemplateMode = TemplateMode::None;
    state.TemplateEditState = Unchanged;
    host.RefreshCurrentTab();
}

QWidget* TemplateTab::focusKeyTarget(QObject* control, int key) const {
    const bool tab = key == Qt::Key_Tab;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if ((control == cmdDelete || control == cmdNew) && tab)
        return FirstEnabled({lstSchedules});
    if (control == txtTempName && (tab || enter))
        return FirstEnabled({host.SaveButton(), lstDays});
    if (control == lstDays && tab)
        return FirstEnabled({grid->From1()});
    return nullptr;
}

bool TemplateTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QWidget* target = focusKeyTarget(watched, key->key())) {
            target->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // A window losing activation (a dialog opening) or a popup does not take the focus away.
    if (watched == txtTempName && event->type() == QEvent::FocusOut &&
        !FocusGoesToAnotherWindow(static_cast<QFocusEvent*>(event)->reason()))
        txtTempName_LostFocus();
    return QObject::eventFilter(watched, event);
}

// New and Delete both send Tab to the template list, so only one of them can lead into it:
// Delete while it is enabled (New is then reached by Shift+Tab from the list), else New. Save
// and Cancel follow the name box, whose Tab goes to Save, and lead on to the day list.
QList<QWidget*> TemplateTab::FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const {
    QWidget* save = host.SaveButton();
    QWidget* cancel = host.CancelButton();
    QList<QWidget*> rest = bar;
    rest.removeOne(save);
    rest.removeOne(cancel);
    return Controls(tabStrip, cmdDelete, cmdNew, lstSchedules, txtTempName, save, cancel, lstDays,
                    grid->From1(), grid->To1(), grid->From2(), grid->To2(), grid->Scroll()) +
           rest;
}
