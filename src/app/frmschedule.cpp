#include "app/frmschedule.h"

#include "app/barshortcuts.h"
#include "app/databasecheck.h"
#include "app/templatefilter.h"
#include "core/timetext.h"
#include "data/database.h"
#include "data/server.h"
#include "dialogs/dialogsupport.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmkmessage.h"
#include "tabs/day/daytab.h"
#include "tabs/employees/employeestab.h"
#include "tabs/reports/reportstab.h"
#include "tabs/template/templatetab.h"
#include "tabs/week/weektab.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace {

// Window and frame geometry, in twips.
constexpr int WindowLeft = 1215, WindowTop = 1410, WindowWidth = 8490, WindowHeight = 5895;
constexpr int FrameWidth = 8340, FrameHeight = 5550;

// Which bar controls each tab shows: Save and Cancel, Print, the Template zoom, the Day zoom,
// the hour check box and the template filter.
struct BarVisibility {
    bool saveCancel, print, templateZoom, dayZoom, hours, filter;
};
constexpr BarVisibility BarByTab[TabCount] = {
    {true, false, true, false, true, false},   // Template
    {true, false, false, true, true, true},    // Day Schedule
    {true, false, false, false, false, true},  // Week Schedule
    {false, true, false, false, true, true},   // Reports
    {false, false, false, false, false, false} // Employees
};

// Rendered from the picture that is installed for the desktop, at the sizes a window manager
// asks for.
QIcon programIcon() {
    QSvgRenderer picture(QStringLiteral(":/icons/kestrane.svg"));
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        picture.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

// Keeps a tab page's canvas in the tab control's own coordinates, whatever the page's offset.
class TabCanvas : public QWidget {
public:
    TabCanvas(QWidget* page, QTabWidget* tabs) : QWidget(page), page(page), tabs(tabs) {}
    void follow() {
        const QPoint offset = page->mapTo(tabs, QPoint(0, 0));
        setGeometry(QRect(-offset, tabs->size()));
    }

private:
    QWidget* page;
    QTabWidget* tabs;
};

frmSchedule::frmSchedule(const QString& dbPath, QWidget* parent)
    : QWidget(parent), session(std::make_unique<PlanSession>()) {
    setObjectName("frmSchedule");
    setWindowTitle(tr("Kestrane"));
    setAccessibleName(tr("Kestrane"));
    setWindowIcon(programIcon());
    // Captions are sized for a narrow 8.25 point sans font; the wider default would cut them.
    setFont(SansFont(DialogPoints));
    buildControls();
    startUp(dbPath);
}

frmSchedule::~frmSchedule() {
    SetReadErrorHandler(session->ScheduleDb, {});
    // The field being typed in is left while the state its leave handling writes still lives;
    // the controls are destroyed after it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    session->Close();
}

QWidget* frmSchedule::tabCanvas(int tab) const {
    return canvases.value(tab);
}

template <class TabClass> TabClass* frmSchedule::addTab(int index) {
    auto* tab = new TabClass(*this, *session, canvases[index]);
    tab->setParent(this);
    tabs[index] = tab;
    return tab;
}

void frmSchedule::buildControls() {
    fraForm = new QWidget(this);
    fraForm->setObjectName("fraForm");
    fraForm->setAccessibleName(tr("Kestrane"));
    PlaceTwips(fraForm, 0, -45, FrameWidth, FrameHeight);

    tabSchedule = new QTabWidget(fraForm);
    tabSchedule->setObjectName("tabSchedule");
    tabSchedule->setAccessibleName(tr("Tabs"));
    PlaceTwips(tabSchedule, 30, 135, 8220, 4980);
    const QStringList captions = {tr("Template"), tr("Day Schedule"), tr("Week Schedule"),
                                  tr("Reports"), tr("Employees")};
    for (const QString& caption : captions) {
        auto* page = new QWidget;
        page->setAccessibleName(caption);
        tabSchedule->addTab(page, caption);
        auto* canvas = new TabCanvas(page, tabSchedule);
        page->installEventFilter(this);
        canvases.push_back(canvas);
    }

    auto button = [this](const char* name, const QString& caption, int left, int top, int width,
                         int height) {
        auto* b = new QPushButton(caption, fraForm);
        b->setObjectName(name);
        b->setAccessibleName(QString(caption).remove('&'));
        PlaceTwips(b, left, top, width, height);
        return b;
    };
    auto combo = [this](const char* name, const QString& accessible, int left, int width) {
        auto* c = new QComboBox(fraForm);
        c->setObjectName(name);
        c->setAccessibleName(accessible);
        PlaceTwips(c, left, 5160, width, 315);
        return c;
    };
    cmdSave = button("cmdSave", tr("&Save"), 75, 5160, 810, 330);
    cmdCancel = button("cmdCancel", tr("&Cancel"), 960, 5160, 810, 330);
    cmdPrint = button("cmdPrint", tr("&Print"), 90, 5160, 1695, 330);
    cboZoom = combo("cboZoom", tr("Day grid hours shown"), 1920, 1065);
    cboTZoom = combo("cboTZoom", tr("Template grid hours shown"), 1920, 1065);
    chkHours = new QCheckBox(tr("24 hour standard"), fraForm);
    chkHours->setObjectName("chkHours");
    chkHours->setAccessibleName(tr("24 hour standard"));
    PlaceTwips(chkHours, 3030, 5190, 1500, 255);
    // The box is as narrow as the caption; a tighter gap keeps "standard" whole.
    chkHours->setStyleSheet("QCheckBox { spacing: 2px; }");
    cboSchedules = combo("cboSchedules", tr("Template filter"), 4590, 1905);
    cmdAbout = button("cmdAbout", tr("About"), 6570, 5160, 810, 330);
    cmdExit = button("cmdExit", tr("E&xit"), 7410, 5160, 810, 330);

    cmdSave->setEnabled(false);
    cmdCancel->setEnabled(false);
    cmdPrint->hide();
    cboSchedules->hide();
    chkHours->setChecked(true);
    cmdSave->installEventFilter(this);
    bar = {cmdSave, cmdCancel, cmdPrint, cboTZoom, cboZoom, chkHours, cboSchedules};
    InstallBarShortcuts(this, cmdSave, cmdPrint);

    connect(chkHours, &QCheckBox::toggled, this, &frmSchedule::chkHours_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSchedule::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSchedule::cmdCancel_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSchedule::cmdPrint_Click);
    connect(cmdAbout, &QPushButton::clicked, this, &frmSchedule::cmdAbout_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

void frmSchedule::startUp(const QString& dbPath) {
    // Steps 1 and 2: window size and the variables' start values (declared with them).
    move(Px(WindowLeft), Px(WindowTop));
    resize(Px(WindowWidth), Px(WindowHeight));
    session->display().Loading = true;

    // Step 4: the database, checked before any tab touches it.
    const QString connection = "kestrane-" + QString::number(reinterpret_cast<quintptr>(this));
    if (!session->Open(dbPath, &openError, connection))
        return;
    QSqlDatabase& ScheduleDb = session->ScheduleDb;

    templateTab = addTab<TemplateTab>(TemplateTabIndex);
    dayTab = addTab<DayTab>(DayTabIndex);
    weekTab = addTab<WeekTab>(WeekTabIndex);
    reportsTab = addTab<ReportsTab>(ReportsTabIndex);
    employeesTab = addTab<EmployeesTab>(EmployeesTabIndex);
    templateFilter = new TemplateFilter(*this, this);
    connect(cboSchedules, &QComboBox::currentIndexChanged, templateFilter,
            &TemplateFilter::cboSchedules_Click);

    // Step 5: the Employees tab becomes current through the ordinary tab switch.
    previousTab = tabSchedule->currentIndex();
    connect(tabSchedule, &QTabWidget::currentChanged, this, &frmSchedule::onTabChanged);
    tabSchedule->setCurrentIndex(EmployeesTabIndex);

    // Steps 6 to 10: count the employees, allocate their arrays, size the grids. A file that
    // cannot be read now is refused like one that cannot be opened.
    SetReadErrorHandler(ScheduleDb, [this](const QString& text) { openError = text; });
    const bool read =
        session->AllocateEmployeeArrays() && session->ListEmployees(TemplateFilterChoice::All());
    SetReadErrorHandler(ScheduleDb, [this](const QString& text) {
        ShowMessage(text, tr("Error"), MessageInfo, this);
        session->NoticeReopenedFile();
    });
    if (!read)
        return;
    for (Tab* tab : tabs)
        tab->StartUp();

    connect(session.get(), &PlanSession::othersSaveNoticed, this, &frmSchedule::followOthersSaves);
    connect(session.get(), &PlanSession::fileReopened, this, &frmSchedule::RefreshCurrentTab);
    session->ListenForOthersSaves();

    RefreshCurrentTab();
    session->display().Loading = false;
}

int frmSchedule::CurrentTab() const {
    return tabSchedule->currentIndex();
}

void frmSchedule::RefreshCurrentTab() {
    session->NoticeReopenedFile();
    const int current = CurrentTab();
    if (current >= 0 && current < TabCount)
        tabs[current]->Enter();
    if (othersSavesPending && !session->EditsHeld()) {
        othersSavesPending = false;
        QTimer::singleShot(0, this, &frmSchedule::followOthersSaves);
    }
}

void frmSchedule::SetBar(int tab) {
    const BarVisibility& bar = BarByTab[tab];
    cmdSave->setVisible(bar.saveCancel);
    cmdCancel->setVisible(bar.saveCancel);
    cmdPrint->setVisible(bar.print);
    cboTZoom->setVisible(bar.templateZoom);
    cboZoom->setVisible(bar.dayZoom);
    chkHours->setVisible(bar.hours);
    cboSchedules->setVisible(bar.filter);
}

void frmSchedule::EnableSave(bool enabled) {
    cmdSave->setEnabled(enabled);
}

void frmSchedule::EnableCancel(bool enabled) {
    cmdCancel->setEnabled(enabled);
}

QWidget* frmSchedule::SaveButton() const {
    return cmdSave;
}

QWidget* frmSchedule::CancelButton() const {
    return cmdCancel;
}

QComboBox* frmSchedule::ZoomBox(int tab) const {
    return tab == TemplateTabIndex ? cboTZoom : cboZoom;
}

void frmSchedule::FillTemplateFilter() {
    templateFilter->Fill();
}

void frmSchedule::RefillTemplateFilter() {
    templateFilter->Clear();
    templateFilter->Fill();
}

void frmSchedule::AddToTemplateFilter(const QString& name) {
    templateFilter->Add(name);
}

void frmSchedule::EnableTemplateFilter(bool enabled) {
    cboSchedules->setEnabled(enabled);
}

bool frmSchedule::AskYesNo(const QString& message) {
    return ShowMessage(message, tr("Warning"), MessageYesNo, this) == ResultYes;
}

void frmSchedule::ShowSaveError(const QString& whatFailed, const QString& engineText) {
    ShowMessage(FailureText(session->ScheduleDb, whatFailed, engineText), tr("Error"), MessageInfo,
                this);
    session->NoticeReopenedFile();
}

// Another planner saved: the template filter shows their templates; with no unsaved edits
// anywhere, the employee list and the views are read again; unsaved edits are kept as they are,
// and their save is checked against what changed. A question or message open now is answered
// first.
void frmSchedule::followOthersSaves() {
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(OthersSavesRetry, this, &frmSchedule::followOthersSaves);
        return;
    }
    const bool held = session->EditsHeld();
    templateFilter->FollowOthersSaves(held);
    othersSavesPending = held;
    if (held || !session->FollowOthersSaves())
        return;
    RefreshCurrentTab();
}

void frmSchedule::LockOtherTabs(int owner, bool locked) {
    for (int tab : {TemplateTabIndex, DayTabIndex, WeekTabIndex, ReportsTabIndex})
        if (tab != owner)
            tabSchedule->setTabEnabled(tab, !locked);
}

// Only the owner's lock disables the first other tab that a lock disables (the Day tab for
// the Template tab's lock, the Template tab for any other).
bool frmSchedule::TabsLockedBy(int owner) const {
    const int witness = owner == TemplateTabIndex ? DayTabIndex : TemplateTabIndex;
    return !tabSchedule->isTabEnabled(witness);
}

void frmSchedule::HandDate(int tab, const QString& text) {
    tabs[tab]->TakeDate(text);
}

void frmSchedule::CommitDate(int tab, const QString& text) {
    tabs[tab]->CommitDate(text);
}

QString frmSchedule::DateTextOf(int tab) const {
    return tabs[tab]->DateText();
}

QDate frmSchedule::DateOf(int tab) const {
    return tabs[tab]->LoadedDate();
}

void frmSchedule::SelectTab(int tab) {
    tabSchedule->setCurrentIndex(tab);
}

void frmSchedule::onTabChanged(int index) {
    if (switchingTabs)
        return;
    const int left = previousTab;
    previousTab = index;
    if (tabs[left]->SettleEdits(Settling::Leaving) == SaveAnswer::SaveFailed) {
        // The save failed and its message was shown: stay with the edits on the tab left.
        switchingTabs = true;
        tabSchedule->setCurrentIndex(left);
        previousTab = left;
        switchingTabs = false;
        RefreshCurrentTab();
        return;
    }
    for (int saver = 0; saver < TabCount; ++saver)
        if (saver != index && tabs[saver]->SaveStands())
            tabs[index]->ScheduleSaved(saver, SaveNotice::StillSaved);
    tabs[index]->Arrive();
    RefreshCurrentTab();
}

void frmSchedule::chkHours_Click() {
    DisplaySettings& display = session->display();
    display.HourFormat = chkHours->isChecked() ? Hours24 : Hours12;
    display.TimeMask = ShiftFieldMask(display.HourFormat);
    // The tab shown follows last, so that what it shows is what the shared values hold.
    const int current = CurrentTab();
    for (int tab = 0; tab < TabCount; ++tab)
        if (tab != current)
            tabs[tab]->HourFormatChanged(false);
    tabs[current]->HourFormatChanged(true);
    RefreshCurrentTab();
}

void frmSchedule::cmdSave_Click() {
    const int current = CurrentTab();
    if (!BarByTab[current].saveCancel)
        return;
    tabs[current]->Save();
    RefreshCurrentTab();
}

void frmSchedule::cmdCancel_Click() {
    const int current = CurrentTab();
    if (!BarByTab[current].saveCancel)
        return;
    tabs[current]->Cancel();
    RefreshCurrentTab();
}

void frmSchedule::cmdPrint_Click() {
    const int current = CurrentTab();
    if (BarByTab[current].print)
        tabs[current]->Print();
}

void frmSchedule::cmdAbout_Click() {
    ShowAbout(this);
}

void frmSchedule::closeEvent(QCloseEvent* event) {
    if (!ok()) {
        event->accept();
        return;
    }
    // A field being typed in is left first, so its leave handling takes what was typed.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Only the current tab can hold unsaved edits. A save that fails keeps the window open
    // with the edits, so that nothing is lost.
    if (tabs[CurrentTab()]->SettleEdits(Settling::Closing) == SaveAnswer::SaveFailed)
        event->ignore();
    else
        event->accept();
}

void frmSchedule::CentreFrame() {
    const QSize outer = frameGeometry().size();
    const int left = (Twips(outer.width()) - FrameWidth) / 2 - 50;
    const int top = (Twips(outer.height()) - FrameHeight) / 2 - 240;
    fraForm->move(Px(left), Px(top));
}

void frmSchedule::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    CentreFrame();
}

void frmSchedule::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !ok())
        return;
    // Told once, over the window as it first comes to the front, before anything is edited
    // that could not be saved.
    if (!readOnlyTold) {
        readOnlyTold = true;
        if (const QString refusal = session->SaveRefusal(); !refusal.isEmpty())
            QTimer::singleShot(0, this, [this, refusal] {
                ShowMessage(refusal, tr("Warning"), MessageInfo, this);
            });
    }
    const QString moved = session->LookAtFile();
    if (!moved.isEmpty())
        ShowMessage(moved, tr("Error"), MessageInfo, this);
}

void frmSchedule::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (outerSizeSet)
        return;
    outerSizeSet = true;
    // Once, when the window first shows, and in the background: the check of a large file
    // takes a while, and nothing needs to wait for it.
    if (ok() && !DatabaseFilePath(session->ScheduleDb).isEmpty())
        new DatabaseFileCheck(session->ScheduleDb.databaseName(), this);
    // The outer size includes the window frame, which is known only once the window is shown.
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isEmpty())
        resize(QSize(Px(WindowWidth), Px(WindowHeight)) - frame);
}

bool frmSchedule::focusNextPrevChild(bool next) {
    if (!ok())
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget*> barOrder = {cmdSave,  cmdCancel,    cmdPrint, cboTZoom, cboZoom,
                                      chkHours, cboSchedules, cmdAbout, cmdExit};
    const QList<QWidget*> order = tabs[CurrentTab()]->FocusOrder(barOrder, tabSchedule->tabBar());
    QWidget* target = NextInFocusOrder(order, QApplication::focusWidget(), next);
    if (!target)
        return QWidget::focusNextPrevChild(next);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool frmSchedule::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdSave && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && cmdCancel->isEnabled()) {
            cmdCancel->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
        event->type() == QEvent::Show) {
        for (TabCanvas* canvas : canvases)
            if (canvas->parentWidget() == watched)
                canvas->follow();
    }
    return QWidget::eventFilter(watched, event);
}
