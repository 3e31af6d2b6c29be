/*
 * Runs the Day tab: a date box with step buttons, a list of employee names and the shift grid
 * beside it, working on day state that the form holds. A new date goes through
 * mebDate_LostFocus(), which settles unsaved edits, and then LoadTypedDate(), which fills the
 * form's shift map. CommitDate() puts this off to the event loop and folds repeated calls into
 * one. DayEditState decides whether a question is due, which buttons work and whether the tab is
 * locked; EnterDayTab() applies it to the controls.
 */
#include "schedule/daytab.h"

#include "app/frmschedule.h"
#include "data/database.h"
#include "data/records.h"
#include "dialogs/dialogsupport.h"
#include "reports/reportstab.h"
#include "schedule/calendar.h"
#include "schedule/datetext.h"
#include "schedule/schedulestore.h"
#include "schedule/templatefilter.h"
#include "shiftgrid/gridpicture.h"
#include "shiftgrid/shiftgrid.h"
#include "shiftgrid/templatetab.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int GridHours = 24;
constexpr int ScrollBarGap = 25;
constexpr int NamesLargeChange = 5;

QLabel* borderedLabel(QWidget* canvas, const char* name, const QString& text,
                      const QString& accessible, int left, int top, int width, int height) {
    auto* label = new QLabel(text, canvas);
    label->setObjectName(name);
    label->setAccessibleName(accessible);
    label->setFont(SansFont(DialogPoints));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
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

DayTab::DayTab(frmSchedule& form, QWidget* canvas) : form(form) {
    buildControls(canvas);
    filter = new TemplateFilter(form, this);
    // The combo box belongs to the form and must exist before this tab is built.
    connect(form.cboSchedules, &QComboBox::currentIndexChanged, filter,
            &TemplateFilter::cboSchedules_Click);
}

void DayTab::buildControls(QWidget* canvas) {
    lblDate = borderedLabel(canvas, "lblDate", tr("Date"), tr("Date"), 750, 465, 1065, 285);
    mebDate = new MaskedEdit(canvas);
    mebDate->setObjectName("mebDate");
    mebDate->setAccessibleName(tr("Date"));
    mebDate->setMask("##-##-####");
    mebDate->setFont(SansFont(DialogPoints));
    PlaceTwips(mebDate, 750, 885, 1065, 285);
    Label1 = borderedLabel(canvas, "Label1", tr("Day"), tr("Day"), 1950, 465, 1335, 285);
    lblDay = borderedLabel(canvas, "lblDay", QString(), tr("Weekday"), 1950, 885, 1335, 285);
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
    // The list never scrolls by itself: FillDayNames() puts in only the rows on show, and vscNames
    // chooses them.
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

    grid = new ShiftGrid(form, ShiftGrid::Day, canvas);
    grid->ConnectRowList(lstNames, vscNames);

    // An event filter sees the focus event before the box handles it, so ignoreFocusOut can be set
    // before mebDate_FocusOut() reads it.
    mebDate->installEventFilter(this);
    connect(mebDate, &MaskedEdit::enterOrTabPressed, this, &DayTab::mebDate_KeyPress);
    connect(mebDate, &MaskedEdit::lostFocus, this, &DayTab::mebDate_FocusOut);
    connect(cmdPreviousDay, &QPushButton::clicked, this, &DayTab::cmdPreviousDay_Click);
    connect(cmdNextDay, &QPushButton::clicked, this, &DayTab::cmdNextDay_Click);
    connect(vscNames, &QScrollBar::valueChanged, this, &DayTab::vscNames_Change);
}

void DayTab::StartUp() {
    grid->SetRowCount(form.EmployeeCount);
    grid->StartUp();
}

void DayTab::EnterDayTab() {
    form.SetBar(DayTabIndex);
    grid->LayoutHourLabels();
    // While the form is loading the flag stays up, so the first filling waits for an entry after
    // that.
    if (form.DayFirstEntry && !form.Loading) {
        form.DayFirstEntry = false;
        FillDayNames(0);
        form.DayEditState = Unchanged;
        sizeForFirstEntry();
        grid->ClearTimeFields();
        if (form.cboSchedules->count() == 0)
            form.templateTab->FillTemplateFilter();
        // A date handed over by the tab switch is already on its way.
        if (form.DayDate == NoDate && !commitPending)
            CommitDate(DateText(QDate::currentDate()));
    }
    applyShiftLimitLock();

    // Changed enables both buttons and ShiftLimitError disables Save but leaves Cancel as it was,
    // since cancelling is a way out of the lock. Other states disable both.
    const int state = form.DayEditState;
    form.cmdSave->setEnabled(state == Changed);
    if (state == Changed)
        form.cmdCancel->setEnabled(true);
    else if (state != ShiftLimitError)
        form.cmdCancel->setEnabled(false);

    // Without a loaded day there is nothing to edit, so this stands after the button rules and
    // overrides them. It can still hold on a first entry that has just committed today's date,
    // because that load waits for the event loop.
    if (form.DayLoaded == 0) {
        form.DayEditState = Unchanged;
        grid->ClearTimeFields();
        grid->SetTimeFieldsEnabled(false);
        form.cmdSave->setEnabled(false);
        form.cmdCancel->setEnabled(false);
    }
    grid->FillZoomCombo();
    grid->Redraw();
}

void DayTab::sizeForFirstEntry() {
    // A third of a row more than the rows shown, so the last row is not cut by the frame.
    const int height = form.DayRowsShown * form.DayRowTwips + form.DayRowTwips / 3;
    lstNames->resize(lstNames->width(), Px(height));
    vscNames->resize(vscNames->width(), Px(height));
    lstNames->setCurrentRow(-1);
    // Four quarters an hour: 12 hours at 60 twips a quarter make 2880 twips.
    const int width = form.DayHoursShown * 4 * form.DayQuarterTwips;
    grid->container->resize(Px(width), Px(height));
    // Placed from the container's new bottom edge, so the resize has to come first.
    grid->scroll->move(grid->scroll->x(),
                       grid->container->y() + grid->container->height() + Px(ScrollBarGap));
}

// The lock of a row with too many shifts: the day, the list and the filter cannot change and
// only the Employees tab can be chosen, until the row is mended or the edits cancelled.
void DayTab::applyShiftLimitLock() {
    QTabWidget* tabs = form.tabSchedule;
    const bool locked = form.DayEditState == ShiftLimitError;
    // The row is noted while the lock holds and selected again below when it is lifted.
    if (locked)
        form.SavedDayIndex = lstNames->currentRow();
    for (QWidget* control :
         {static_cast<QWidget*>(mebDate), static_cast<QWidget*>(lstNames),
          static_cast<QWidget*>(form.cboSchedules), static_cast<QWidget*>(cmdPreviousDay),
          static_cast<QWidget*>(cmdNextDay)})
        control->setEnabled(!locked);
    if (locked) {
        for (int tab : {TemplateTabIndex, WeekTabIndex, ReportsTabIndex})
            tabs->setTabEnabled(tab, false);
        return;
    }
    // The Template tab is disabled only by this lock, so it tells that the lock is being lifted.
    if (!tabs->isTabEnabled(TemplateTabIndex))
        lstNames->setCurrentRow(form.SavedDayIndex);
    // Has to follow the test above, which reads the Template tab's state before it is enabled
    // here.
    for (int tab : {TemplateTabIndex, WeekTabIndex, ReportsTabIndex})
        tabs->setTabEnabled(tab, true);
}

// Queries the employees afresh and lists those that fit from topRow on. topRow is held between 0
// and the count less the rows shown: with 30 employees and 12 rows, 25 becomes 18, and with fewer
// employees than rows it becomes 0.
void DayTab::FillDayNames(int topRow) {
    QVector<EmployeeRecord> employees;
    try {
        employees = QueryEmployees(form.ScheduleDb, form.EmployeeQuery);
    } catch (const DatabaseError& e) {
        FatalDatabaseError(e.text());
    }
    const int count = employees.size();
    const int maximum = std::max(0, count - form.DayRowsShown);
    topRow = std::clamp(topRow, 0, maximum);
    {
        // Both calls can change the bar's value, and its signal would lead back into this method
        // through vscNames_Change().
        const QSignalBlocker blocker(vscNames);
        vscNames->setMaximum(maximum);
        vscNames->setValue(topRow);
    }
    lstNames->clear();
    // The grid gets the full count and the top row, not just the names listed, so that its rows
    // stand beside the right names.
    grid->SetRowCount(count);
    grid->SetTopRow(topRow);
    // With no employees, DayLoaded 0 makes the next EnterDayTab() disable the time fields and both
    // buttons.
    if (count == 0) {
        form.DayLoaded = 0;
        return;
    }
    const QSize rowSize(lstNames->width(), Px(form.DayRowTwips));
    const int end = std::min(count, topRow + form.DayRowsShown);
    for (int row = topRow; row < end; ++row) {
        auto* item = new QListWidgetItem(employees[row].name, lstNames);
        item->setSizeHint(rowSize);
    }
}

void DayTab::vscNames_Change(int value) {
    FillDayNames(value);
}

void DayTab::ReloadDayGrid() {
    // Without a date the map and the changed flags are emptied and no query runs; DayReloadPending
    // keeps its value, as nothing was loaded.
    if (form.DayDate == NoDate) {
        ClearShiftMap(form.DayMap, GridHours, form.DayMap.rowCount());
        ClearRowChanged(form.RowChanged, form.EmployeeCount);
        grid->Redraw();
        return;
    }
    int listed = 0;
    try {
        listed = ::LoadDaySchedule(form.ScheduleDb, form.EmployeeQuery, form.DayDate, form.DayMap,
                                   form.EmployeeCount, form.RowChanged);
    } catch (const DatabaseError& e) {
        FatalDatabaseError(e.text());
    }
    form.DayReloadPending = false;
    grid->SetRowCount(listed);
    grid->Redraw();
}

// Having no date counts as success, because there is nothing to write and the caller may go on.
// DayEditState is left to the caller, which sets Saved after a true result.
bool DayTab::SaveDaySchedule() {
    if (form.DayDate == NoDate)
        return true;
    QString error;
    // The leading :: picks the free function; without it the name would mean this method.
    if (::SaveDaySchedule(form.ScheduleDb, form.EmployeeQuery, form.DayDate, form.DayMap,
                          form.RowChanged, &error)) {
        form.WeekReloadPending = true;
        return true;
    }
    form.ShowSaveError(error);
    return false;
}

bool DayTab::Save() {
    if (!SaveDaySchedule())
        return false;
    form.DayEditState = Saved;
    return true;
}

// Drops the edits together with their date: the day is not loaded again, and the tab is left with
// no day.
void DayTab::Cancel() {
    ClearDay();
    grid->ClearToGridLines();
    grid->SetScrollValue(0);
    // Moving the bar refills the names from the top through vscNames_Change(). When it already
    // stands at 0 no signal comes and the list stays as it is.
    vscNames->setValue(0);
    mebDate->clearText();
    form.DayEditState = Unchanged;
}

// Puts the form into the state of having no day. The edit state, the date box and the grid's
// picture are left to the caller.
void DayTab::ClearDay() {
    ClearShiftMap(form.DayMap, GridHours, form.DayMap.rowCount());
    ClearRowChanged(form.RowChanged, form.EmployeeCount);
    form.DayDate = NoDate;
    form.DayLoaded = 0;
    lblDay->clear();
}

// Shows the text at once and loads it on a later pass of the event loop. The date is read from the
// box only then, so two calls before that pass lead to one load, of the later date.
void DayTab::CommitDate(const QString& text) {
    mebDate->setText(text);
    if (commitPending)
        return;
    commitPending = true;
    // With this as context, the call is dropped if the tab is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the work, so that a commit made during it, for instance while a question
        // is open, gets a pass of its own.
        commitPending = false;
        mebDate_LostFocus();
    });
}

bool DayTab::eventFilter(QObject* watched, QEvent* event) {
    // Another window taking the focus (a question, a popup) does not leave the box.
    if (watched == mebDate && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        ignoreFocusOut = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    }
    // The event is only looked at, not swallowed, so the box still handles it.
    return QObject::eventFilter(watched, event);
}

// Moves the focus to the list and leaves the commit to the focus loss this causes. Under the shift
// limit lock the list is disabled and the focus stays.
void DayTab::mebDate_KeyPress(int) {
    if (lstNames->isEnabled())
        lstNames->setFocus(Qt::TabFocusReason);
}

void DayTab::mebDate_FocusOut() {
    // Serves for one focus loss only, then falls back.
    if (ignoreFocusOut) {
        ignoreFocusOut = false;
        return;
    }
    // The box loses the focus when its page is hidden by a tab switch, which settles the
    // edits itself; the typed date is loaded only when no question is due.
    if (form.tabSchedule->currentIndex() != DayTabIndex) {
        // Unsaved edits win over the typed date: the box returns to the day they belong to, or to
        // blank when there is none.
        if (form.DayEditState == Changed)
            mebDate->setText(form.DayDate == NoDate ? QString() : DateText(form.DayDate));
        else
            LoadTypedDate();
        return;
    }
    mebDate_LostFocus();
}

void DayTab::mebDate_LostFocus() {
    // A disabled box cannot be left or committed: the tab is locked.
    if (!mebDate->isEnabled())
        return;
    // Yes saves and goes on only if the save succeeds; No goes on without saving. The state has
    // left Changed by the time the new date is loaded.
    if (form.DayEditState == Changed) {
        if (form.AskYesNo(tr("Do you want to save the current schedules?"))) {
            if (!SaveDaySchedule()) {
                // The edits stay with the day they belong to.
                mebDate->setText(DateText(form.DayDate));
                form.reportsTab->mebPrintDate->setText(DateText(form.DayDate));
                form.RefreshCurrentTab();
                return;
            }
            form.DayEditState = Saved;
        } else {
            // The edits are not undone here; loading or clearing the day below replaces them in
            // the map.
            form.DayEditState = Unchanged;
        }
    }
    form.RefreshCurrentTab();
    LoadTypedDate();
}

// Loads the day in the box, or clears the day when the text is no usable date. Both replace the
// shift map, so callers settle unsaved edits first.
void DayTab::LoadTypedDate() {
    grid->ClearToGridLines();
    grid->ClearTimeFields();
    const QString text = mebDate->maskedText();
    const QDate date = ParseDateText(text);
    // 1 January 1900 is the date that means no date, so it cannot be shown or saved either.
    if (!date.isValid() || date == NoDate) {
        // Nothing of the previous day stays editable without its date.
        ClearDay();
        // After a tab switch another tab is current, and the refresh would fall on that one.
        if (form.tabSchedule->currentIndex() == DayTabIndex)
            form.RefreshCurrentTab();
        return;
    }
    form.reportsTab->mebPrintDate->setText(text);
    form.DayDate = date;
    lblDay->setText(WeekdayName(WeekdayNumber(date) - 1));
    ReloadDayGrid();
    // An empty name list means there are no rows to edit, so the day does not count as loaded
    // although its date is set.
    form.DayLoaded = lstNames->count() == 0 ? 0 : LoadedState;
    // Saved tells the other tabs to reload what this tab wrote, so a new date keeps it.
    if (form.DayEditState != Saved)
        form.DayEditState = Unchanged;
}

void DayTab::cmdPreviousDay_Click() {
    StepDay(-1);
}

void DayTab::cmdNextDay_Click() {
    StepDay(1);
}

// Steps from the day that is loaded, not from what stands in the box, and does nothing without
// one. Going through CommitDate() means unsaved edits are asked about before the day changes.
void DayTab::StepDay(int days) {
    if (form.DayDate == NoDate)
        return;
    const QString text = DateText(AddDays(form.DayDate, days));
    form.reportsTab->mebPrintDate->setText(text);
    CommitDate(text);
}
