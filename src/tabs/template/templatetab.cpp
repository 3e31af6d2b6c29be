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

// The order of the targets is the order of preference; null targets are skipped, and null comes
// back when none is enabled.
QWidget* FirstEnabled(std::initializer_list<QWidget*> targets) {
    for (QWidget* target : targets)
        if (target && target->isEnabled())
            return target;
    return nullptr;
}

// A row outside the list, such as a remembered -1 or one past a list that has shrunk, deselects
// instead.
void SelectRow(QListWidget* list, int row) {
    if (row < 0 || row >= list->count())
        list->clearSelection();
    else
        list->setCurrentRow(row);
}

} // namespace

TemplateTab::TemplateTab(TabHost& host, PlanSession& session, QWidget* canvas)
    : host(host), session(session), model(session.templates()) {
    FollowSession(session, *this, this, TemplateTabIndex);
    buildControls(canvas);
    grid =
        new ShiftGrid(session.display(), ShiftGrid::Template,
                      {model.TemplateMap, model.TemplateEditState, model.TemplateQuarterTwips,
                       model.TemplateHoursShown, model.TemplateCellsPerHour, model.TemplateRowTwips,
                       TemplateRows, [this] { return model.TemplateMode != TemplateMode::None; },
                       nullptr, nullptr, nullptr, model.undoStack},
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

    // This signal follows selection changes made by code as well as by the user, which is why
    // lstSchedules_Click has its openingTemplate guard.
    connect(lstSchedules, &QListWidget::itemSelectionChanged, this,
            &TemplateTab::lstSchedules_Click);
    connect(cmdNew, &QPushButton::clicked, this, &TemplateTab::cmdNew_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &TemplateTab::cmdDelete_Click);
    // The casts give the braced list a single element type. The filter handles Tab and Enter on
    // these controls and the name box's loss of focus.
    for (QWidget* control : {static_cast<QWidget*>(cmdNew), static_cast<QWidget*>(cmdDelete),
                             static_cast<QWidget*>(txtTempName), static_cast<QWidget*>(lstDays)})
        control->installEventFilter(this);
}

void TemplateTab::StartUp() {
    grid->StartUp();
}

void TemplateTab::EnterTemplateTab() {
    if (session.display().Loading) {
        model.TemplateMode = TemplateMode::None;
        model.TemplateEditState = Unchanged;
    }
    host.SetBar(TemplateTabIndex);
    grid->LayoutHourLabels();
    if (model.TemplateEditState != Saved)
        FillTemplateList(lstSchedules);
    grid->FillZoomCombo();
    if (model.TemplateMode == TemplateMode::None)
        fillWeekdays();
    if (session.display().Loading) {
        cmdDelete->setEnabled(false);
        host.EnableSave(false);
        host.EnableCancel(false);
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
    } else {
        if (model.TemplateEditState == ShiftLimitError)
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
    session.display().SavedDayIndex = SelectedRow(lstDays);
    model.SavedTemplateIndex = SelectedRow(lstSchedules);
    lstSchedules->setEnabled(false);
    lstDays->setEnabled(false);
    host.LockOtherTabs(TemplateTabIndex, true);
}

void TemplateTab::unlockLists() {
    lstSchedules->setEnabled(true);
    lstDays->setEnabled(true);
    if (host.TabsLockedBy(TemplateTabIndex)) {
        SelectRow(lstDays, session.display().SavedDayIndex);
        // Only the template still open gets its entry back, found by name since a rename
        // during the lock reorders the list; opening it again would reload it.
        if (model.TemplateMode == TemplateMode::Editing && model.SavedTemplateIndex >= 0)
            showOpenTemplateSelected();
    }
    host.LockOtherTabs(TemplateTabIndex, false);
}

void TemplateTab::showTemplateMode() {
    switch (model.TemplateMode) {
    case TemplateMode::Creating:
    case TemplateMode::Editing:
        cmdDelete->setEnabled(model.TemplateMode == TemplateMode::Editing);
        lblETemp->setText(model.TemplateMode == TemplateMode::Editing ? tr("Editing Template")
                                                                      : tr("Creating Template"));
        lblETemp->setAccessibleName(lblETemp->text());
        txtTempName->setText(model.CurrentTemplateName);
        lblETemp->show();
        txtTempName->show();
        break;
    default:
        cmdDelete->setEnabled(false);
        model.TemplateEditState = Unchanged;
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
        txtTempName->hide();
        lblETemp->hide();
        break;
    }
}

void TemplateTab::showSaveCancel() {
    const bool changed = model.TemplateEditState == Changed;
    host.EnableSave(changed);
    // After a paint broke the limit, Cancel keeps the state the paint's press gave it.
    if (model.TemplateEditState != ShiftLimitError)
        host.EnableCancel(changed);
}

void TemplateTab::ResetTemplateGrid() {
    ClearShiftMap(model.TemplateMap, HoursPerDay, TemplateRows);
    // With the map emptied no row breaks the limit any more, so the lock is lifted at once.
    if (model.TemplateEditState == ShiftLimitError)
        model.TemplateEditState = Unchanged;
    grid->SetScrollValue(0);
    lstSchedules->clearSelection();
    grid->ClearToGridLines();
    grid->ClearUndo();
}

// The list is cleared first because the fill skips a list that has entries.
void TemplateTab::refillTemplateList() {
    lstSchedules->clear();
    FillTemplateList(lstSchedules);
}

void TemplateTab::FillTemplateList(QListWidget* list) {
    ::FillTemplateList(session.ScheduleDb, list);
}

void TemplateTab::FillTemplateFilter() {
    host.FillTemplateFilter();
}

void TemplateTab::refillTemplateFilter() {
    host.RefillTemplateFilter();
}

bool TemplateTab::SaveTemplate(ShiftMap& map, int hours, int rows) {
    const bool creating = model.TemplateMode == TemplateMode::Creating;
    const TemplateChangeResult result = session.SaveTemplate(map, hours, rows);
    if (result.outcome != TemplateChange::Stored) {
        host.ShowSaveError(tr("The template could not be saved."), result.error);
        return false;
    }
    grid->MarkSaved();
    if (creating)
        host.AddToTemplateFilter(model.NewTemplateName);
    return true;
}

bool TemplateTab::saveAndShow() {
    const bool creating = model.TemplateMode == TemplateMode::Creating;
    if (!SaveTemplate(model.TemplateMap, HoursPerDay, TemplateRows))
        return false;
    model.TemplateEditState = Saved;
    if (creating) {
        refillTemplateList();
        SelectListItem(lstSchedules, model.NewTemplateName, true);
        refillTemplateFilter();
    }
    return true;
}

void TemplateTab::Cancel() {
    ClearShiftMap(model.TemplateMap, HoursPerDay, TemplateRows);
    grid->ClearToGridLines();
    grid->SetScrollValue(0);
    lstSchedules->clearSelection();
    grid->ClearUndo();
    model.TemplateMode = TemplateMode::None;
    model.TemplateEditState = Unchanged;
}

bool TemplateTab::settleChangedTemplate() {
    return host.AskToSave(model.TemplateEditState, tr("Do you want to save the current template?"),
                          [this] { return saveAndShow(); }) != SaveAnswer::SaveFailed;
}

SaveAnswer TemplateTab::SettleEdits(Settling why) {
    const SaveAnswer answer = host.AskToSave(
        model.TemplateEditState, tr("Do you want to save the current template?"),
        [this] { return SaveTemplate(model.TemplateMap, HoursPerDay, TemplateRows); });
    if (answer == SaveAnswer::Saved && why == Settling::Leaving)
        refillTemplateList();
    return answer;
}

void TemplateTab::Arrive() {
    model.TemplateMode = TemplateMode::None;
    ResetTemplateGrid();
}

bool TemplateTab::SaveStands() const {
    return model.TemplateEditState == Saved;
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
        model.TemplateMode = TemplateMode::None;
        host.RefreshCurrentTab();
        return;
    }
    model.CurrentTemplateName = name;
    model.TemplateMode = TemplateMode::Editing;
    host.RefreshCurrentTab();
}

bool TemplateTab::loadTemplate(const QString& name) {
    const std::optional<std::optional<TemplateRecord>> record =
        TryRead(session.ScheduleDb, [&] { return OpenTemplateNamed(session.ScheduleDb, name); });
    if (!record)
        return false;
    ClearShiftMap(model.TemplateMap, HoursPerDay, TemplateRows);
    if (*record)
        LoadTemplateMap(model.TemplateMap, TemplateRows, ShiftsPerDay, (*record)->shifts);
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
    if (model.TemplateMode != TemplateMode::Editing)
        return;
    const std::optional<bool> stillThere = TryRead(session.ScheduleDb, [&] {
        return OpenTemplateNamed(session.ScheduleDb, model.CurrentTemplateName).has_value();
    });
    if (!stillThere)
        return;
    if (!*stillThere || !loadTemplate(model.CurrentTemplateName)) {
        ResetTemplateGrid();
        model.TemplateMode = TemplateMode::None;
        model.CurrentTemplateName.clear();
    }
    showOpenTemplateSelected();
}

void TemplateTab::showOpenTemplateSelected() {
    QScopedValueRollback guard(openingTemplate, true);
    if (model.TemplateMode != TemplateMode::Editing) {
        lstSchedules->clearSelection();
        return;
    }
    const QList<QListWidgetItem*> found = lstSchedules->findItems(
        model.CurrentTemplateName, Qt::MatchExactly | Qt::MatchCaseSensitive);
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
        model.CurrentTemplateName = model.NewTemplateName;
        model.TemplateMode = TemplateMode::Creating;
    } else {
        model.TemplateMode = TemplateMode::None;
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
        model.NewTemplateName = name;
        const std::optional<bool> exists = templateExists(name);
        if (!exists)
            return false;
        if (!*exists)
            return true;
        ShowMessage(tr("Template name already exists!"), tr("Error"), MessageInfo, host.Window());
    }
}

std::optional<bool> TemplateTab::templateExists(const QString& name) {
    return TryRead(session.ScheduleDb, [&] { return TemplateNameTaken(session.ScheduleDb, name); });
}

void TemplateTab::txtTempName_LostFocus() {
    const QString typed = txtTempName->text();
    if (model.TemplateMode == TemplateMode::Editing && !typed.trimmed().isEmpty() &&
        typed != model.CurrentTemplateName && renameOpenTemplate(typed)) {
        model.CurrentTemplateName = typed;
        refillTemplateList();
        refillTemplateFilter();
        return;
    }
    txtTempName->setText(model.CurrentTemplateName);
}

// Gives true when the open template now has the name; a name that any template has, in any
// letter case, is refused.
bool TemplateTab::renameOpenTemplate(const QString& name) {
    const TemplateChangeResult result =
        RenameTemplateNamed(session.ScheduleDb, model.CurrentTemplateName, name);
    if (result.outcome == TemplateChange::Failed)
        host.ShowSaveError(tr("The template could not be renamed."), result.error);
    return result.outcome == TemplateChange::Stored;
}

void TemplateTab::cmdDelete_Click() {
    if (RefusedForReading(host, session))
        return;
    const QString name = model.CurrentTemplateName;
    if (!host.AskYesNo(tr("Are you sure you want to delete the %1 template?").arg(name)))
        return;
    // A template already gone is no failure: the tab is emptied all the same.
    const TemplateChangeResult result = DeleteTemplateNamed(session.ScheduleDb, name);
    if (result.outcome == TemplateChange::Failed) {
        host.ShowSaveError(tr("The template could not be deleted."), result.error);
        return;
    }
    ResetTemplateGrid();
    lstSchedules->clear();
    refillTemplateFilter();
    model.TemplateMode = TemplateMode::None;
    model.TemplateEditState = Unchanged;
    host.RefreshCurrentTab();
}

// Null leaves the key to the control itself. Shift+Tab is not caught, since Qt reports it as
// Key_Backtab. With Save disabled, Tab or Enter in the name box goes to the day list.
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
            // Moving the focus out of the name box sends it a FocusOut event, which comes back
            // through this filter and runs the rename. Returning true then keeps the key from
            // moving the focus a second time.
            target->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // A window losing activation (a dialog opening) or a popup does not take the focus away.
    if (watched == txtTempName && event->type() == QEvent::FocusOut &&
        !FocusGoesToAnotherWindow(static_cast<QFocusEvent*>(event)->reason()))
        txtTempName_LostFocus();
    // The FocusOut event is passed on, so the name box still does its own handling of it.
    return QObject::eventFilter(watched, event);
}

// New and Delete both send Tab to the template list, so only one of them can lead into it:
// Delete while it is enabled (New is then reached by Shift+Tab from the list), else New. Save
// and Cancel follow the name box, whose Tab goes to Save, and lead on to the day list.
QList<QWidget*> TemplateTab::FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const {
    QWidget* save = host.SaveButton();
    QWidget* cancel = host.CancelButton();
    QList<QWidget*> rest = bar;
    // Save and Cancel get their own places in the order below, so they are taken out of the bar's
    // rest to appear once.
    rest.removeOne(save);
    rest.removeOne(cancel);
    return Controls(tabStrip, cmdDelete, cmdNew, lstSchedules, txtTempName, save, cancel, lstDays,
                    grid->From1(), grid->To1(), grid->From2(), grid->To2(), grid->Scroll()) +
           rest;
}
