#include "tabs/day/daytab.h"

#include "core/calendar.h"
#include "core/datetext.h"
#include "data/schedulestore.h"
#include "dialogs/dialogsupport.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "tabs/datecommit.h"
#include "tabs/day/daytips.h"
#include "widgets/borderedlabel.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"
#include "widgets/wheelscroll.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUndoStack>

#include <algorithm>

namespace {

// In twips, like the row and quarter sizes: it goes through Px before it is used.
constexpr int ScrollBarGap = 25;
constexpr int NamesLargeChange = 5;
constexpr int RowsPerWheelNotch = 3;

QLabel* borderedLabel(QWidget* canvas, const char* name, const QString& text,
                      const QString& accessible, int left, int top, int width, int height) {
    QLabel* label = BorderedLabel(canvas, text);
    label->setObjectName(name);
    label->setAccessibleName(accessible);
    label->setFont(SansFont(DialogPoints));
    PlaceTwips(label, left, top, width, height);
    return label;
}

QPushButton* dayButton(QWidget* canvas, const char* name, const QString& caption,
                       const QString& accessible, int left, int top) {
    auto* button = new QPushButton(caption, canvas);
    button->setObjectName(name);
    button->setAccessibleName(accessible);
    button->setFont(SansFont(DialogPoints));
    PlaceTwips(button, left, top, 435, 315);
    return button;
}

} // namespace

DayTab::DayTab(TabHost& host, PlanSession& session, QWidget* canvas)
    : host(host), session(session), model(session.day()) {
    FollowSession(session, *this, this, DayTabIndex);
    buildControls(canvas);
    dateCommit = new DateCommit(host, DayTabIndex, mebDate, model.DayEditState, model.DayDate,
                                {.waitForModalDialogs = false,
                                 .hiddenCommitAsLeaving = false,
                                 .handDateTo = ReportsTabIndex},
                                {.save = [this] { return SaveDaySchedule(); },
                                 .loadTypedDate = [this] { LoadTypedDate(); }},
                                this);
    connect(mebDate, &MaskedEdit::lostFocus, dateCommit, &DateCommit::LeaveBox);
}

void DayTab::buildControls(QWidget* canvas) {
    lblDate = borderedLabel(canvas, "lblDate", tr("Date"), tr("Date"), 750, 465, 1065, 285);
    mebDate = new MaskedEdit(canvas);
    mebDate->setObjectName("mebDate");
    mebDate->setAccessibleName(tr("Date"));
    mebDate->setMask("##-##-####");
    mebDate->setSelectOnEntry(true);
    mebDate->setFont(SansFont(DialogPoints));
    PlaceTwips(mebDate, 750, 885, 1065, 285);
    Label1 = borderedLabel(canvas, "Label1", tr("Day"), tr("Day"), 1950, 465, 1335, 285);
    // A label that shows data has no name of its own, so a screen reader reads the weekday.
    lblDay = borderedLabel(canvas, "lblDay", QString(), QString(), 1950, 885, 1335, 285);
    lblDay->setAutoFillBackground(true);
    QPalette white = lblDay->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblDay->setPalette(white);
    cmdPreviousDay = dayButton(canvas, "cmdPreviousDay", tr("<<"), tr("Previous day"), 210, 855);
    cmdNextDay = dayButton(canvas, "cmdNextDay", tr(">>"), tr("Next day"), 3390, 885);

    lblName = borderedLabel(canvas, "lblName", tr("Name"), tr("Name"), 135, 1215, 1815, 240);
    lstNames = new QListWidget(canvas);
    lstNames->setObjectName("lstNames");
    lstNames->setAccessibleName(tr("Employees"));
    lstNames->setUniformItemSizes(true);
    lstNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstNames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Small enough for one line per grid row.
    lstNames->setFont(SansFont(DialogPoints));
    PlaceTwips(lstNames, 90, 1500, 1860, 2610);
    vscNames = new QScrollBar(Qt::Vertical, canvas);
    vscNames->setObjectName("vscNames");
    vscNames->setAccessibleName(tr("Employee rows"));
    vscNames->setRange(0, 0);
    vscNames->setPageStep(NamesLargeChange);
    PlaceTwips(vscNames, 1950, 1500, 225, 2610);

    grid =
        new ShiftGrid(session.display(), ShiftGrid::Day,
                      {model.DayMap, model.DayEditState, model.DayQuarterTwips, model.DayHoursShown,
                       model.DayCellsPerHour, model.DayRowTwips, session.EmployeeCount,
                       [this] { return model.DayLoaded != 0; }, &session.Employees,
                       &session.RowChanged, &model.DayListIndex, model.undoStack},
                      canvas, host.ZoomBox(DayTabIndex));
    grid->setParent(this);
    connect(grid, &ShiftGrid::refreshRequested, this, [this] { this->host.RefreshCurrentTab(); });
    grid->SetShownTest([this] { return this->host.CurrentTab() == DayTabIndex; });
    grid->ConnectRowList(lstNames, vscNames);

    connect(mebDate, &MaskedEdit::enterOrTabPressed, this, &DayTab::mebDate_KeyPress);
    connect(cmdPreviousDay, &QPushButton::clicked, this, &DayTab::cmdPreviousDay_Click);
    connect(cmdNextDay, &QPushButton::clicked, this, &DayTab::cmdNextDay_Click);
    connect(vscNames, &QScrollBar::valueChanged, this, &DayTab::vscNames_Change);

    // The names list holds only the rows shown, so the wheel and the keys scroll through vscNames.
    auto* namesWheel = new WheelScroll(vscNames, nullptr, RowsPerWheelNotch, this);
    namesWheel->watch(lstNames->viewport());
    auto* gridWheel = new WheelScroll(vscNames, grid->Scroll(), RowsPerWheelNotch, this);
    gridWheel->watch(grid->Container());
    gridWheel->watch(grid->Picture());
    lstNames->installEventFilter(this);
    InstallDayTips(session, lstNames, vscNames, mebDate);
}

void DayTab::StartUp() {
    grid->SetRowCount(session.EmployeeCount);
    grid->StartUp();
}

void DayTab::EnterDayTab() {
    host.SetBar(DayTabIndex);
    grid->LayoutHourLabels();
    if (model.DayFirstEntry && !session.display().Loading) {
        model.DayFirstEntry = false;
        FillDayNames(0);
        model.DayEditState = Unchanged;
        sizeForFirstEntry();
        grid->ClearTimeFields();
        host.FillTemplateFilter();
        // A date handed over by the tab switch is already on its way.
        if (model.DayDate == NoDate && !dateCommit->Pending())
            CommitDate(::DateText(QDate::currentDate()));
    }
    applyShiftLimitLock();

    const EditState edits = model.DayEditState;
    host.EnableSave(edits == Changed);
    if (edits == Changed)
        host.EnableCancel(true);
    else if (edits != ShiftLimitError)
        host.EnableCancel(false);

    if (model.DayLoaded == 0) {
        model.DayEditState = Unchanged;
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
        host.EnableSave(false);
        host.EnableCancel(false);
    }
    grid->FillZoomCombo();
    grid->Redraw();
}

void DayTab::sizeForFirstEntry() {
    // A third of a row more than the rows shown, so the last row is not cut by the frame.
    const int height = model.DayRowsShown * model.DayRowTwips + model.DayRowTwips / 3;
    lstNames->resize(lstNames->width(), Px(height));
    vscNames->resize(vscNames->width(), Px(height));
    lstNames->setCurrentRow(-1);
    const int width = model.DayHoursShown * 4 * model.DayQuarterTwips;
    grid->Container()->resize(Px(width), Px(height));
    grid->Scroll()->move(grid->Scroll()->x(),
                         grid->Container()->y() + grid->Container()->height() + Px(ScrollBarGap));
}

// The lock of a row with too many shifts: the day, the list and the filter cannot change and
// only the Employees tab can be chosen, until the row is mended or the edits cancelled.
void DayTab::applyShiftLimitLock() {
    const bool locked = model.DayEditState == ShiftLimitError;
    if (locked)
        session.display().SavedDayIndex = lstNames->currentRow();
    mebDate->setEnabled(!locked);
    lstNames->setEnabled(!locked);
    host.EnableTemplateFilter(!locked);
    cmdPreviousDay->setEnabled(!locked);
    cmdNextDay->setEnabled(!locked);
    if (locked) {
        host.LockOtherTabs(DayTabIndex, true);
        return;
    }
    if (host.TabsLockedBy(DayTabIndex))
        lstNames->setCurrentRow(session.display().SavedDayIndex);
    host.LockOtherTabs(DayTabIndex, false);
}

void DayTab::FillDayNames(int topRow) {
    const QVector<EmployeeRecord>& employees = session.Employees;
    const int count = employees.size();
    const int maximum = std::max(0, count - model.DayRowsShown);
    topRow = std::clamp(topRow, 0, maximum);
    {
        const QSignalBlocker blocker(vscNames);
        vscNames->setMaximum(maximum);
        vscNames->setValue(topRow);
    }
    lstNames->clear();
    grid->SetRowCount(count);
    grid->SetTopRow(topRow);
    if (count == 0) {
        model.DayLoaded = 0;
        return;
    }
    const QSize rowSize(lstNames->width(), Px(model.DayRowTwips));
    const int end = std::min(count, topRow + model.DayRowsShown);
    for (int row = topRow; row < end; ++row) {
        auto* item = new QListWidgetItem(employees[row].name, lstNames);
        item->setSizeHint(rowSize);
    }
}

void DayTab::vscNames_Change(int value) {
    FillDayNames(value);
}

bool DayTab::ReloadDayGrid() {
    if (model.DayDate == NoDate) {
        grid->ClearUndo();
        ClearShiftMap(model.DayMap, HoursPerDay, model.DayMap.rowCount());
        ClearRowChanged(session.RowChanged, session.EmployeeCount);
        grid->Redraw();
        return true;
    }
    const std::optional<int> listed = session.LoadDay();
    if (!listed) {
        // What the grid shows may no longer be the file's: nothing of it can be edited until
        // the day loads, which the next entry of the tab tries again.
        reloadPending = true;
        model.DayLoaded = 0;
        grid->Redraw();
        return false;
    }
    // A load that failed changed nothing: the edits it would have replaced can still be undone.
    grid->ClearUndo();
    reloadPending = false;
    model.DayLoaded = *listed == 0 ? 0 : LoadedState;
    grid->SetRowCount(*listed);
    grid->Redraw();
    // The time fields show the reloaded row, never times from before the reload.
    grid->RowListClicked();
    return true;
}

bool DayTab::SaveDaySchedule() {
    if (model.DayDate == NoDate)
        return true;
    QString error;
    if (session.SaveDay(&error)) {
        grid->MarkSaved();
        return true;
    }
    host.ShowSaveError(tr("The day schedule could not be saved."), error);
    return false;
}

void DayTab::Save() {
    if (SaveDaySchedule())
        model.DayEditState = Saved;
}

void DayTab::Arrive() {
    const QString reportDate = host.DateTextOf(ReportsTabIndex);
    const QDate printDate = ParseDateText(reportDate);
    if (printDate.isValid() && printDate != model.DayDate)
        CommitDate(reportDate);
    if (reloadPending && model.DayDate != NoDate)
        ReloadDayGrid();
}

// Only marks the day as out of date; the read waits until Arrive, or until the employees change.
void DayTab::ScheduleSaved(int, SaveNotice) {
    reloadPending = true;
}

bool DayTab::SaveStands() const {
    return model.DayEditState == Saved;
}

SaveAnswer DayTab::SettleEdits(Settling why) {
    const SaveAnswer answer =
        host.AskToSave(model.DayEditState, tr("Do you want to save the current schedules?"),
                       [this] { return SaveDaySchedule(); });
    // The tab is left: edits it could not replace by the day as stored are not shown.
    if (answer == SaveAnswer::Discarded && why == Settling::Leaving && !ReloadDayGrid() &&
        !model.undoStack->isClean()) {
        grid->ClearUndo();
        ClearShiftMap(model.DayMap, HoursPerDay, model.DayMap.rowCount());
        ClearRowChanged(session.RowChanged, session.EmployeeCount);
        grid->Redraw();
    }
    return answer;
}

void DayTab::HourFormatChanged(bool current) {
    grid->HourFormatChanged(current);
}

void DayTab::EmployeesChanged() {
    lstNames->clear();
    model.DayLoaded = LoadedState;
    FillDayNames(0);
    if (model.DayDate == NoDate)
        model.DayLoaded = 0;
    else
        ReloadDayGrid();
}

// As EmployeesChanged, with the rows in place: the grid shows them as a reload would.
void DayTab::EmployeeRowMoved() {
    if (model.DayDate == NoDate || reloadPending) {
        EmployeesChanged();
        return;
    }
    // The undone edits name rows that now stand for other employees, as after a reload.
    grid->ClearUndo();
    lstNames->clear();
    FillDayNames(0);
    model.DayLoaded = session.Employees.isEmpty() ? 0 : LoadedState;
    grid->SetRowCount(session.Employees.size());
    grid->Redraw();
    grid->RowListClicked();
}

// The same employees, in the same rows: the day is read again where the user scrolled to.
void DayTab::OthersSaved() {
    if (model.DayDate != NoDate)
        ReloadDayGrid();
}

// Changes the text only: the grid and state.DayDate keep their day until a commit loads the new
// one.
void DayTab::TakeDate(const QString& text) {
    mebDate->setText(text);
}

// Inside the class this name hides the free function, which is why the other methods write
// ::DateText.
QString DayTab::DateText() const {
    return mebDate->maskedText();
}

void DayTab::Cancel() {
    ClearDay();
    grid->ClearToGridLines();
    grid->SetScrollValue(0);
    vscNames->setValue(0);
    mebDate->clearText();
    model.DayEditState = Unchanged;
}

void DayTab::ClearDay() {
    grid->ClearUndo();
    ClearShiftMap(model.DayMap, HoursPerDay, model.DayMap.rowCount());
    ClearRowChanged(session.RowChanged, session.EmployeeCount);
    model.DayDate = NoDate;
    model.DayLoaded = 0;
    lblDay->clear();
}

void DayTab::CommitDate(const QString& text) {
    dateCommit->Commit(text);
}

bool DayTab::selectEmployee(int employee) {
    if (employee < 0 || employee >= session.Employees.size())
        return false;
    const int top = vscNames->value();
    const int shown = std::max(1, lstNames->count());
    if (employee < top)
        vscNames->setValue(employee);
    else if (employee >= top + shown)
        vscNames->setValue(employee - shown + 1);
    lstNames->setCurrentRow(employee - vscNames->value());
    return true;
}

// Up, Down, Page Up and Page Down move through every employee, not only the rows shown.
bool DayTab::lstNames_KeyPress(int key) {
    const int steps[] = {-1, 1, -model.DayRowsShown, model.DayRowsShown};
    const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    const int index = int(std::find(std::begin(keys), std::end(keys), key) - std::begin(keys));
    if (index == int(std::size(keys)) || session.Employees.isEmpty())
        return false;
    const int current = lstNames->currentRow();
    const int from = vscNames->value() + (current < 0 ? 0 : current);
    const int last = int(session.Employees.size()) - 1;
    const int step = current < 0 ? 0 : steps[index];
    selectEmployee(std::clamp(from + step, 0, last));
    return true;
}

bool DayTab::eventFilter(QObject* watched, QEvent* event) {
    // Only plain keys are taken. Returning true keeps the list from moving its current row a
    // second time; other keys go on to it.
    if (watched == lstNames && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
        lstNames_KeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QObject::eventFilter(watched, event);
}

void DayTab::mebDate_KeyPress(int) {
    // Moving the focus is what commits the date: the box's lostFocus signal reaches
    // DateCommit::LeaveBox.
    if (lstNames->isEnabled())
        lstNames->setFocus(Qt::TabFocusReason);
}

void DayTab::LoadTypedDate() {
    grid->ClearToGridLines();
    grid->ClearTimeFields();
    const QString text = mebDate->maskedText();
    const QDate date = ParseDateText(text);
    // 1 January 1900 is the date that means no date, so it cannot be shown or saved either.
    if (!date.isValid() || date == NoDate) {
        // Nothing of the previous day stays editable without its date.
        ClearDay();
        if (host.CurrentTab() == DayTabIndex)
            host.RefreshCurrentTab();
        return;
    }
    const QDate shown = model.DayDate;
    const int shownLoaded = model.DayLoaded;
    model.DayDate = date;
    if (!ReloadDayGrid()) {
        // The day shown stays, with its date.
        model.DayDate = shown;
        mebDate->setText(shown == NoDate ? QString() : ::DateText(shown));
        // Edits the save question discarded are still in the grid, and still not stored: they
        // stay, to be saved or discarded, and no reload replaces them unasked.
        if (!model.undoStack->isClean()) {
            model.DayLoaded = shownLoaded;
            model.DayEditState = Changed;
            reloadPending = false;
        }
        host.RefreshCurrentTab();
        return;
    }
    host.HandDate(ReportsTabIndex, text);
    lblDay->setText(WeekdayName(WeekdayNumber(date) - 1));
    // Saved tells the other tabs, when they are entered, to reload what this tab wrote, so a
    // new date keeps it.
    if (model.DayEditState != Saved)
        model.DayEditState = Unchanged;
}

void DayTab::cmdPreviousDay_Click() {
    // Counts from state.DayDate, not from the text in the box, and does nothing while there is no
    // date.
    dateCommit->Step(-1);
}

void DayTab::cmdNextDay_Click() {
    dateCommit->Step(1);
}

// The day buttons come before the date box, whose Tab goes on to the names list.
QList<QWidget*> DayTab::FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const {
    // The shared bar comes last, after the grid's time fields and its scroll bar.
    return Controls(tabStrip, cmdPreviousDay, cmdNextDay, mebDate, lstNames, vscNames,
                    grid->From1(), grid->To1(), grid->From2(), grid->To2(), grid->Scroll()) +
           bar;
}
