#include "tabs/week/weektab.h"

#include "core/calendar.h"
#include "core/datetext.h"
#include "core/weekcell.h"
#include "data/schedulestore.h"
#include "dialogs/dialogsupport.h"
#include "tabs/datecommit.h"
#include "tabs/week/weeknamesmenu.h"
#include "tabs/week/weekpictures.h"
#include "tabs/week/weektips.h"
#include "tabs/week/weekundo.h"
#include "widgets/borderedlabel.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"
#include "widgets/wheelscroll.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString DateMask = QStringLiteral("##-##-####");
constexpr int DaysInView = 3;
constexpr int RowsInView = 8;
constexpr int LastFirstDay = 4;  // hscWeekHours' maximum: Thursday to Saturday in view
constexpr int StartFirstDay = 1; // Monday to Wednesday in view at start and after ClearWeek
constexpr int DayLargeChange = 3;
constexpr int NamesLargeChange = 5;
constexpr int RowsPerWheelNotch = 3;
constexpr int LastColumn = WeekShiftColumns - 1;
constexpr int DayTwips = 2 * WeekColumnTwips;
// Offsets of the pictures in their containers, in twips.
constexpr int GridLeftOffset = 50, PictureTopOffset = 30;
constexpr int GridStartLeft = -810, NamesStartOffset = -60;
constexpr int NamesWidthTwips = 1725;
constexpr int EditorWidthTwips = 1050;
// Start-up gives the pictures 40 twips beyond the rows counted.
constexpr int StartUpExtraTwips = 40;
constexpr double GridPoints = 8;

QString shortDate(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

QWidget* tabControlOf(QWidget* widget) {
    for (QWidget* up = widget; up; up = up->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(up))
            return tabs;
    return nullptr;
}

bool isEditKey(const QKeyEvent* key) {
    // The numeric keypad's digits type into the cell too, so they mark it changed as well, or
    // what they typed would not be saved.
    const bool digit = key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9;
    return digit || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
}

} // namespace

WeekTab::WeekTab(TabHost& host, PlanSession& session, QWidget* canvas)
    : host(host), session(session), model(session.week()) {
    FollowSession(session, *this, this, WeekTabIndex);
    buildControls(canvas);
    dateCommit = new DateCommit(
        host, WeekTabIndex, mebWeekDate, model.WeekEditState, model.WeekDate,
        {.waitForModalDialogs = true, .hiddenCommitAsLeaving = true, .handDateTo = -1},
        {.save = [this] { return SaveWeekSchedule(); },
         .loadTypedDate = [this] { LoadTypedDate(); }},
        this);
    connect(mebWeekDate, &MaskedEdit::lostFocus, dateCommit, &DateCommit::LeaveBox);
}

QFrame* WeekTab::clippingFrame(QWidget* canvas, const char* name, const QString& accessible,
                               int left, int top, int width, int height) {
    auto* frame = new QFrame(canvas);
    frame->setObjectName(name);
    frame->setAccessibleName(accessible);
    // One black line, as the grid's own lines: it closes the last row and column shown, and
    // leaves the inside tall enough for the eight rows (the picture hides its first line).
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    PlaceTwips(frame, left, top, width, height);
    // The picture is clipped by the frame's inside, so it cannot cover the frame's border.
    auto* inside = new QWidget(frame);
    inside->setObjectName(QStringLiteral("%1Inside").arg(name));
    inside->setAccessibleName(accessible);
    inside->setAutoFillBackground(true);
    QPalette white = inside->palette();
    white.setColor(QPalette::Window, Qt::white);
    inside->setPalette(white);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(inside);
    return frame;
}

void WeekTab::buildControls(QWidget* canvas) {
    const QFont font = SansFont(DialogPoints);
    Label8 = BorderedLabel(canvas, tr("Week of:"));
    Label8->setObjectName("Label8");
    PlaceTwips(Label8, 540, 405, 1065, 285);
    cmdPreviousWeek = new QPushButton(tr("<<"), canvas);
    cmdPreviousWeek->setObjectName("cmdPreviousWeek");
    cmdPreviousWeek->setAccessibleName(tr("Previous week"));
    PlaceTwips(cmdPreviousWeek, 1935, 405, 420, 285);
    mebWeekDate = new MaskedEdit(canvas);
    mebWeekDate->setObjectName("mebWeekDate");
    mebWeekDate->setAccessibleName(tr("Week of"));
    mebWeekDate->setMask(DateMask);
    mebWeekDate->setSelectOnEntry(true);
    PlaceTwips(mebWeekDate, 2475, 405, 1065, 285);
    cmdNextWeek = new QPushButton(tr(">>"), canvas);
    cmdNextWeek->setObjectName("cmdNextWeek");
    cmdNextWeek->setAccessibleName(tr("Next week"));
    PlaceTwips(cmdNextWeek, 3600, 405, 390, 315);

    constexpr int DayLefts[DaysInView] = {1965, 4005, 6045};
    for (int k = 0; k < DaysInView; ++k) {
        // A label that shows data has no name of its own: a screen reader reads its date.
        lblDDate[k] = BorderedLabel(canvas, QString());
        lblDDate[k]->setObjectName(QStringLiteral("lblDDate(%1)").arg(k));
        lblDDate[k]->setAccessibleName(QString());
        PlaceTwips(lblDDate[k], DayLefts[k], 780, 2055, 315);
        cmdDay[k] = new QPushButton(WeekdayName(1 + k), canvas);
        cmdDay[k]->setAccessibleName(cmdDay[k]->text());
        cmdDay[k]->setObjectName(QStringLiteral("cmdDay(%1)").arg(k));
        PlaceTwips(cmdDay[k], DayLefts[k], 1140, 2055, 315);
        connect(cmdDay[k], &QPushButton::clicked, this, [this, k] { cmdDay_Click(k); });
    }
    Label6 = BorderedLabel(canvas, tr("Name"));
    Label6->setObjectName("Label6");
    PlaceTwips(Label6, 75, 1140, 1560, 315);

    picWSContainer =
        clippingFrame(canvas, "picWSContainer", tr("Employee names frame"), 75, 1470, 1560, 2520);
    picWSNames = new WeekNamesPicture(session.Employees, picWSContainer->findChild<QWidget*>());
    picWSNames->setObjectName("picWSNames");
    picWSNames->setAccessibleName(tr("Employee names"));
    picWSNames->setGeometry(Px(NamesStartOffset), Px(NamesStartOffset), Px(NamesWidthTwips), 0);
    vscWeekNames = new QScrollBar(Qt::Vertical, canvas);
    vscWeekNames->setObjectName("vscWeekNames");
    vscWeekNames->setAccessibleName(tr("Employee rows"));
    vscWeekNames->setRange(0, 0);
    vscWeekNames->setPageStep(NamesLargeChange);
    PlaceTwips(vscWeekNames, 1620, 1500, 255, 2505);

    picWeekUnder =
        clippingFrame(canvas, "picWeekUnder", tr("Week grid frame"), 1905, 1470, 6225, 2520);
    picWeekTable = new WeekGridPicture(model.WeekTable, picWeekUnder->findChild<QWidget*>());
    picWeekTable->setObjectName("picWeekTable");
    picWeekTable->setAccessibleName(tr("Week grid"));
    picWeekTable->move(Px(GridStartLeft), -Px(PictureTopOffset));
    mebPicHour = new MaskedEdit(picWeekTable);
    mebPicHour->setObjectName("mebPicHour");
    mebPicHour->setAccessibleName(tr("Shift"));
    mebPicHour->setFont(SansFont(GridPoints));
    mebPicHour->setFrame(false);
    // Its text stands where the grid draws the cell's text.
    mebPicHour->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mebPicHour->setTextMargins(1, -1, 0, 0);
    mebPicHour->setMask(WeekCellMask);
    mebPicHour->setSelectOnEntry(true);
    removeEditor();
    hscWeekHours = new QScrollBar(Qt::Horizontal, canvas);
    hscWeekHours->setObjectName("hscWeekHours");
    hscWeekHours->setAccessibleName(tr("Days in view"));
    hscWeekHours->setRange(0, LastFirstDay);
    hscWeekHours->setPageStep(DayLargeChange);
    hscWeekHours->setSingleStep(1);
    // Monday is the first day in view at start, as the day buttons read.
    hscWeekHours->setValue(StartFirstDay);
    PlaceTwips(hscWeekHours, 1935, 4050, 6135, 255);
    for (QWidget* control : std::initializer_list<QWidget*>{Label8, cmdPreviousWeek, mebWeekDate,
                                                            cmdNextWeek, Label6, mebPicHour})
        control->setFont(font);
    mebPicHour->setFont(SansFont(GridPoints));

    mebPicHour->installEventFilter(this);
    connect(mebWeekDate, &MaskedEdit::enterOrTabPressed, this, &WeekTab::mebWeekDate_KeyPress);
    connect(mebPicHour, &MaskedEdit::enterOrTabPressed, this, &WeekTab::mebPicHour_EnterOrTab);
    connect(mebPicHour, &MaskedEdit::lostFocus, this, [this] {
        if (model.WeekLoaded != 0)
            CommitWeekCell();
    });
    connect(mebPicHour, &QLineEdit::textEdited, this, &WeekTab::mebPicHour_TextEdited);
    connect(picWeekTable, &WeekGridPicture::pressed, this, &WeekTab::picWeekTable_MouseDown);
    connect(cmdPreviousWeek, &QPushButton::clicked, this, &WeekTab::cmdPreviousWeek_Click);
    connect(cmdNextWeek, &QPushButton::clicked, this, &WeekTab::cmdNextWeek_Click);
    // valueChanged comes while the bars are dragged too, so both views follow live.
    connect(hscWeekHours, &QScrollBar::valueChanged, this, &WeekTab::hscWeekHours_Change);
    connect(vscWeekNames, &QScrollBar::valueChanged, this, &WeekTab::vscWeekNames_Change);

    undo = new WeekUndo(
        session, canvas, this, [this] { commitShownEditor(); },
        [this](const QList<int>& rows) { showSteppedRows(rows); });
    undo->passOver(mebPicHour);

    auto* namesWheel = new WheelScroll(vscWeekNames, nullptr, RowsPerWheelNotch, this);
    namesWheel->watch(picWSContainer);
    namesWheel->watch(picWSNames);
    auto* gridWheel = new WheelScroll(vscWeekNames, hscWeekHours, RowsPerWheelNotch, this);
    gridWheel->watch(picWeekUnder);
    gridWheel->watch(picWeekTable);
    InstallWeekTips(session, picWSNames, mebWeekDate,
                    [this](int row) { return WeekRowAsTyped(row); });
    installCopyCommands(canvas);
    namesMenu->addSection([this](QMenu& menu, int) { undo->AddActions(&menu); });
}

void WeekTab::StartUp() {
    const int records = session.EmployeeRecordCount;
    const int height = Px(records * WeekRowTwips + StartUpExtraTwips);
    picWeekTable->setRows(records);
    picWSNames->setRows(records);
    picWeekTable->resize(picWeekTable->width(), height);
    picWSNames->resize(picWSNames->width(), height);
}

int WeekTab::listedRows() const {
    return int(session.Employees.size());
}

// --- Entry, arrival, settling ---

void WeekTab::EnterWeekTab() {
    host.SetBar(WeekTabIndex);
    if (session.display().Loading)
        return;
    if (model.WeekFirstEntry) {
        // The editor is on no cell yet, so it stays out of sight until the first press.
        blankEditor();
        model.WeekFirstEntry = false;
        model.WeekEditState = Unchanged;
        DrawWeekNames();
        if (!ParseDateText(mebWeekDate->maskedText()).isValid()) {
            ClearWeek();
            host.RefillTemplateFilter();
            CommitDate(::DateText(WeekStartDate(QDate::currentDate())));
        }
    }
    if (model.WeekLoaded == 0)
        mebPicHour->hide();
    host.EnableSave(model.WeekEditState == Changed);
    host.EnableCancel(model.WeekEditState == Changed);
}

void WeekTab::Arrive() {
    const QString reportDate = host.DateTextOf(ReportsTabIndex);
    const QDate printDate = ParseDateText(reportDate);
    const QDate dayDate = host.DateOf(DayTabIndex);
    if (dayDate != NoDate && model.WeekDate != WeekStartDate(dayDate))
        CommitDate(host.DateTextOf(DayTabIndex));
    else if (dayDate == NoDate && printDate.isValid() && WeekStartDate(printDate) != model.WeekDate)
        CommitDate(reportDate);
    if (model.WeekDate != NoDate && reloadPending)
        ReloadWeek();
}

void WeekTab::ScheduleSaved(int, SaveNotice notice) {
    // A save that still stands reloads only a week that is loaded.
    if (notice == SaveNotice::JustSaved || model.WeekLoaded == LoadedState)
        reloadPending = true;
}

bool WeekTab::SaveStands() const {
    return model.WeekEditState == Saved;
}

SaveAnswer WeekTab::SettleEdits(Settling why) {
    commitShownEditor();
    const SaveAnswer answer =
        host.AskToSave(model.WeekEditState, tr("Do you want to save the current schedules?"),
                       [this] { return SaveWeekSchedule(); });
    // The tab is left: edits it could not replace by the week as stored are not shown.
    if (answer == SaveAnswer::Discarded && why == Settling::Leaving && !ReloadWeek() &&
        !model.undoStack->isClean()) {
        showNoWeek();
        ClearRowChanged(session.RowChanged, session.EmployeeCount);
    }
    return answer;
}

bool WeekTab::SaveWeekSchedule() {
    if (model.WeekDate == NoDate)
        return true;
    QString error;
    if (session.SaveWeek(&error)) {
        undo->MarkSaved();
        // The grid shows what was saved; an editor the user has left would stand over it as
        // an empty box. One still being typed in (Save by its shortcut) stays.
        if (!mebPicHour->hasFocus())
            removeEditor();
        return true;
    }
    host.ShowSaveError(tr("The week schedule could not be saved."), error);
    return false;
}

void WeekTab::Save() {
    // The cell being typed in is part of what is saved.
    commitShownEditor();
    if (SaveWeekSchedule())
        model.WeekEditState = Saved;
}

void WeekTab::Cancel() {
    removeEditor();
    ClearWeek();
    clearWeekGrid();
    model.WeekLoaded = 0;
    model.WeekEditState = Unchanged;
}

void WeekTab::EmployeesChanged() {
    // The rows now stand for other employees: the editor leaves its cell untouched.
    removeEditor();
    {
        const QSignalBlocker blocker(vscWeekNames);
        vscWeekNames->setValue(0);
    }
    if (model.WeekDate == NoDate) {
        model.WeekLoaded = 0;
        clearWeekGrid();
    } else {
        loadWeek();
        DrawWeekGrid();
    }
    DrawWeekNames();
}

// As EmployeesChanged, with the rows in place: the grid shows them as a reload would.
void WeekTab::EmployeeRowMoved() {
    if (model.WeekDate == NoDate || reloadPending) {
        EmployeesChanged();
        return;
    }
    removeEditor();
    // The undone edits name rows that now stand for other employees, as after a reload.
    undo->Clear();
    {
        const QSignalBlocker blocker(vscWeekNames);
        vscWeekNames->setValue(0);
    }
    model.WeekLoaded = session.Employees.isEmpty() ? 0 : LoadedState;
    DrawWeekGrid();
    DrawWeekNames();
}

// The same employees, in the same rows: the week is read again where the user scrolled to.
void WeekTab::OthersSaved() {
    if (model.WeekDate == NoDate)
        return;
    removeEditor();
    loadWeek();
    DrawWeekGrid();
    DrawWeekNames();
}

// --- Loading and drawing ---

bool WeekTab::loadWeek() {
    const std::optional<int> listed = session.LoadWeek();
    // A load that failed changed nothing: the edits it would have replaced can still be undone.
    if (listed)
        undo->Clear();
    // Nothing of a week that did not load can be edited; the next entry tries again.
    model.WeekLoaded = listed && *listed > 0 ? LoadedState : 0;
    reloadPending = !listed;
    return listed.has_value();
}

bool WeekTab::ReloadWeek() {
    // Without a week there is nothing to load: the view stays empty.
    if (model.WeekDate == NoDate) {
        showNoWeek();
        return true;
    }
    removeEditor();
    vscWeekNames->setValue(0);
    const int firstDay = std::min(WeekdayNumber(model.WeekDate) - 1, LastFirstDay);
    model.WeekDate = WeekStartDate(model.WeekDate);
    hscWeekHours->setValue(firstDay);
    hscWeekHours_Change(firstDay);
    const bool loaded = loadWeek();
    DrawWeekNames();
    DrawWeekGrid();
    return loaded;
}

void WeekTab::showNoWeek() {
    removeEditor();
    undo->Clear();
    model.WeekLoaded = 0;
    ClearWeekTable(model.WeekTable,
                   std::max(session.EmployeeCount, int(model.WeekTable.size()) - 1));
    clearDayDates();
    clearWeekGrid();
}

void WeekTab::ClearWeek() {
    undo->Clear();
    ClearWeekTable(model.WeekTable,
                   std::max(session.EmployeeCount, int(model.WeekTable.size()) - 1));
    mebWeekDate->clearText();
    model.WeekDate = NoDate;
    vscWeekNames->setValue(0);
    placePictureTops(0);
    // Monday to Wednesday in view, as at start.
    hscWeekHours->setValue(StartFirstDay);
    hscWeekHours_Change(StartFirstDay);
    clearDayDates();
}

void WeekTab::DrawWeekNames() {
    const int rows = listedRows();
    if (rows == 0) {
        model.WeekLoaded = 0;
        picWSNames->setRows(0);
        picWeekTable->setRows(0);
        return;
    }
    {
        const QSignalBlocker blocker(vscWeekNames);
        vscWeekNames->setMaximum(std::max(0, rows - RowsInView));
    }
    picWeekTable->setRows(rows);
    picWSNames->setRows(rows);
    placePictureTops(vscWeekNames->value());
}

void WeekTab::DrawWeekGrid() {
    picWeekTable->setRows(listedRows());
    picWeekTable->setDrawn(true);
}

void WeekTab::clearWeekGrid() {
    picWeekTable->setDrawn(false);
}

void WeekTab::showDayDates() {
    const int first = hscWeekHours->value();
    for (int k = 0; k < DaysInView; ++k) {
        // The last week of the calendar ends on a Friday: its Saturday is no date.
        const QDate date = AddDays(model.WeekDate, first + k);
        lblDDate[k]->setText(InDateBoxRange(date) ? shortDate(date) : QString());
    }
}

void WeekTab::clearDayDates() {
    for (QLabel* label : lblDDate)
        label->clear();
}

// --- Scrolling ---

void WeekTab::hscWeekHours_Change(int value) {
    for (int k = 0; k < DaysInView; ++k) {
        // The caption is the day in view, and so is the spoken name.
        cmdDay[k]->setText(WeekdayName(value + k));
        cmdDay[k]->setAccessibleName(cmdDay[k]->text());
    }
    if (model.WeekDate != NoDate)
        showDayDates();
    picWeekTable->move(Px(-DayTwips * value - GridLeftOffset), picWeekTable->y());
}

void WeekTab::vscWeekNames_Change(int value) {
    DrawWeekNames();
    placePictureTops(value);
}

void WeekTab::placePictureTops(int value) {
    const int top = Px(-WeekRowTwips * value - PictureTopOffset);
    picWeekTable->move(picWeekTable->x(), top);
    picWSNames->move(picWSNames->x(), top);
}

// --- Week and day buttons ---

void WeekTab::cmdPreviousWeek_Click() {
    dateCommit->Step(-7);
}

void WeekTab::cmdNextWeek_Click() {
    dateCommit->Step(7);
}

void WeekTab::cmdDay_Click(int k) {
    if (model.WeekDate == NoDate)
        return;
    const QDate date = AddDays(model.WeekDate, hscWeekHours->value() + k);
    if (!InDateBoxRange(date))
        return;
    const QString text = ::DateText(date);
    host.SelectTab(DayTabIndex);
    // A save that failed keeps the week's edits on this tab.
    if (host.CurrentTab() != DayTabIndex)
        return;
    host.CommitDate(DayTabIndex, text);
}

// --- The week date box ---

void WeekTab::TakeDate(const QString& text) {
    mebWeekDate->setText(text);
}

QString WeekTab::DateText() const {
    return mebWeekDate->maskedText();
}

void WeekTab::CommitDate(const QString& text) {
    dateCommit->Commit(text);
}

bool WeekTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mebPicHour && event->type() == QEvent::KeyPress &&
        isEditKey(static_cast<QKeyEvent*>(event)))
        mebPicHour_KeyDown(static_cast<QKeyEvent*>(event)->key());
    return QObject::eventFilter(watched, event);
}

void WeekTab::mebWeekDate_KeyPress(int) {
    if (QWidget* tabs = tabControlOf(mebWeekDate))
        tabs->setFocus(Qt::TabFocusReason);
}

void WeekTab::LoadTypedDate() {
    const QDate date = ParseDateText(mebWeekDate->maskedText());
    // 1 January 1900 means no date; a date whose Sunday lies before the calendar has no week.
    if (!date.isValid() || date == NoDate || !InDateBoxRange(WeekStartDate(date))) {
        // No week: the box and the view are emptied, the scroll bars stay where they were.
        model.WeekDate = NoDate;
        mebWeekDate->clearText();
        showNoWeek();
        if (host.CurrentTab() == WeekTabIndex)
            host.RefreshCurrentTab();
        return;
    }
    const QDate shown = model.WeekDate;
    const int shownFirstDay = hscWeekHours->value();
    const int shownTopRow = vscWeekNames->value();
    const int shownLoaded = model.WeekLoaded;
    model.WeekDate = date;
    mebWeekDate->setText(::DateText(WeekStartDate(date)));
    if (ReloadWeek()) {
        // A save made by the question above still reloads the Day tab, which was told of it.
        model.WeekEditState = Unchanged;
    } else {
        keepShownWeek(shown, shownFirstDay, shownTopRow);
        // Edits the save question discarded are still in the table, and still not stored:
        // they stay, to be saved or discarded, and no reload replaces them unasked.
        if (!model.undoStack->isClean()) {
            model.WeekLoaded = shownLoaded;
            model.WeekEditState = Changed;
            reloadPending = false;
        }
    }
    if (host.CurrentTab() == WeekTabIndex)
        host.RefreshCurrentTab();
}

void WeekTab::keepShownWeek(const QDate& shown, int firstDay, int topRow) {
    model.WeekDate = shown;
    if (shown == NoDate) {
        mebWeekDate->clearText();
        showNoWeek();
        return;
    }
    // The table still holds the week shown, which cannot be edited until it loads.
    mebWeekDate->setText(::DateText(shown));
    hscWeekHours->setValue(firstDay);
    hscWeekHours_Change(firstDay);
    vscWeekNames->setValue(topRow);
}

// --- The cell editor ---

void WeekTab::blankEditor() {
    mebPicHour->clearText();
}

void WeekTab::removeEditor() {
    editorColumn = -1;
    editorRow = -1;
    editorTyped = false;
    blankEditor();
    mebPicHour->hide();
    mebPicHour->setGeometry(-Px(EditorWidthTwips), -Px(WeekRowTwips), Px(EditorWidthTwips),
                            Px(WeekRowTwips));
}

void WeekTab::placeEditor(int column, int row) {
    editorColumn = column;
    editorRow = row;
    editorTyped = false;
    // Inside the cell's lines, so that its border stays drawn around the editor.
    mebPicHour->setGeometry(picWeekTable->cellRect(column, row).adjusted(1, 1, 0, 0));
}

void WeekTab::CommitWeekCell() {
    // An editor on no cell has nothing to store, and one passed through keeps its cell.
    if (editorColumn < 0 || editorRow < 0 || editorRow >= model.WeekTable.size() || !editorTyped)
        return;
    editorTyped = false;
    WeekRow& cells = model.WeekTable[editorRow];
    const WeekRow before = cells;
    const WeekCellCommit result = ::CommitWeekCell(cells, editorColumn, mebPicHour->maskedText());
    undo->CellCommitted(editorRow, editorColumn, before);
    if (result.editorText.isEmpty())
        blankEditor();
    else if (mebPicHour->maskedText() != result.editorText)
        mebPicHour->setText(result.editorText);
    picWeekTable->updateRow(editorRow);
}

WeekRow WeekTab::WeekRowAsTyped(int row) const {
    WeekRow cells = model.WeekTable.value(row);
    if (row != editorRow || !editorTyped || mebPicHour->isHidden())
        return cells;
    // What cannot be stored yet leaves the cell as it is.
    const QString text = mebPicHour->maskedText();
    if (WeekCellIsEmpty(text))
        ::CommitWeekCell(cells, editorColumn, text);
    else if (const WeekCell typed = ParseWeekCell(text))
        PlaceTypedShift(cells, editorColumn, *typed);
    return cells;
}

void WeekTab::commitShownEditor() {
    if (model.WeekLoaded != 0 && !mebPicHour->isHidden())
        CommitWeekCell();
}

void WeekTab::picWeekTable_MouseDown(double x, double y) {
    const int rows = listedRows();
    if (model.WeekLoaded == 0 || rows == 0)
        return;
    mebPicHour->hide();
    CommitWeekCell();
    const int oldColumn = editorColumn, oldRow = editorRow;
    const int column = std::clamp(static_cast<int>(std::floor(x)), 0, LastColumn);
    const int row = std::clamp(static_cast<int>(std::floor(y)), 0, rows - 1);
    placeEditor(column, row);
    if (oldColumn >= 0 && oldRow >= 0)
        picWeekTable->updateCell(oldColumn, oldRow);
    const WeekRow& cells = model.WeekTable[row];
    if (!cells.isEmpty(column))
        mebPicHour->setText(cells.text(column));
    else
        blankEditor();
    mebPicHour->show();
    mebPicHour->setFocus(Qt::MouseFocusReason);
    // A filled cell is selected whole, so that what is typed starts it afresh, also when the
    // editor kept the focus.
    if (!WeekCellIsEmpty(mebPicHour->maskedText()))
        mebPicHour->selectAll();
}

void WeekTab::mebPicHour_KeyDown(int) {
    if (model.WeekLoaded == 0 || editorRow < 0 || editorRow >= session.RowChanged.size())
        return;
    session.RowChanged[editorRow] = true;
    model.WeekEditState = Changed;
    host.RefreshCurrentTab();
}

void WeekTab::mebPicHour_TextEdited() {
    editorTyped = true;
    // Any key that changes the text is an edit (a letter or a blank typed over a selected
    // cell empties it), not only those that mark the row on their own.
    const bool marked = editorRow >= 0 && editorRow < session.RowChanged.size() &&
                        session.RowChanged[editorRow] && model.WeekEditState == Changed;
    if (!marked)
        mebPicHour_KeyDown(0);
}

void WeekTab::mebPicHour_EnterOrTab() {
    if (model.WeekLoaded == 0 || editorColumn < 0 || editorRow < 0)
        return;
    const int column = editorColumn, row = editorRow;
    // Leaving the editor commits it.
    picWeekTable->setFocus(Qt::TabFocusReason);
    CommitWeekCell();
    mebPicHour->hide();
    double x = column + 0.5;
    double y = row + 0.5;
    if (column < LastColumn) {
        x += 1;
        if (x > 2 * hscWeekHours->value() + 6 && hscWeekHours->value() < hscWeekHours->maximum())
            hscWeekHours->setValue(hscWeekHours->value() + 1);
    } else {
        x = 0.5;
        hscWeekHours->setValue(0);
        if (row < listedRows() - 1) {
            y += 1;
            if (y > vscWeekNames->value() + RowsInView - 1 &&
                vscWeekNames->value() < vscWeekNames->maximum())
                vscWeekNames->setValue(vscWeekNames->value() + 1);
        } else {
            y = 0.5;
            vscWeekNames->setValue(0);
        }
    }
    picWeekTable_MouseDown(x, y);
}

// --- Undo and redo ---

void WeekTab::showSteppedRows(const QList<int>& rows) {
    if (rows.size() == 1)
        picWeekTable->updateRow(rows.first());
    else
        picWeekTable->update();
    const int row = editorRow;
    if (rows.contains(row) && editorColumn >= 0 && !mebPicHour->isHidden()) {
        const QString text = model.WeekTable[row].text(editorColumn);
        if (text.isEmpty())
            blankEditor();
        else
            mebPicHour->setText(text);
        editorTyped = false;
    }
    host.RefreshCurrentTab();
}

// The date box's Tab goes to the tab strip, so the box comes last, just before it.
QList<QWidget*> WeekTab::FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const {
    return Controls(tabStrip, cmdPreviousWeek, cmdNextWeek, cmdDay[0], cmdDay[1], cmdDay[2],
                    vscWeekNames, hscWeekHours) +
           bar + Controls(mebWeekDate);
}
