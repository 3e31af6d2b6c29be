#pragma once

#include "app/editstate.h"
#include "shiftgrid/shiftmap.h"

#include <QColor>
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class TabCanvas;
class TemplateTab;
class DayTab;
class WeekTab;
class ReportsTab;
class EmployeesTab;

// The date meaning "no date" or "no time": 1 January 1900.
inline const QDate NoDate = QDate(1900, 1, 1);

// The main window: the one open database, all shared state, the five tabs and the bar under
// them. The tabs reach each other only through it.
class frmSchedule : public QWidget {
    Q_OBJECT
public:
    // Opens the database file at dbPath and runs the start-up steps. Check ok() afterwards:
    // when the file cannot be used, error() holds the message and the window must not be shown.
    explicit frmSchedule(const QString& dbPath, QWidget* parent = nullptr);
    ~frmSchedule() override;

    bool ok() const { return openError.isEmpty(); }
    QString error() const { return openError; }

    // Runs the entry routine of the current tab.
    void RefreshCurrentTab();
    // Sets the bar under the tabs as the given tab shows it.
    void SetBar(int tab);
    // Asks a Yes/No question titled "Warning" over this window; true on Yes.
    bool AskYesNo(const QString& message);
    // Shows an engine error of a failed save (title "Error").
    void ShowSaveError(const QString& engineText);
    // Counts the employees and allocates DayMap, RowChanged and WeekTable anew.
    void AllocateEmployeeArrays();
    // Centres fraForm in the window.
    void CentreFrame();

    // --- Shared state (names and start values of the main window's variables) ---
    QSqlDatabase ScheduleDb;
    QString EmployeeQuery;
    int EmployeeCount = 0;
    int EmployeeRecordCount = 0; // number of UserInfo records at the last count
    ShiftMap DayMap;
    QVector<bool> RowChanged;
    QVector<QStringList> WeekTable; // rows 0..EmployeeCount, columns 0..14
    ShiftMap TemplateMap{8};
    int TemplateEditState = 0;
    int DayEditState = 0;
    int WeekEditState = 0;
    int TemplateMode = 0;
    QDate DayDate = NoDate;
    QDate WeekDate = NoDate;
    int DayLoaded = 0;
    // Set when data the Day or Week tab shows were saved elsewhere, cleared when that tab loads
    // again. The saving tab's Saved state alone is lost once that tab is entered again.
    bool DayReloadPending = false;
    bool WeekReloadPending = false;
    int WeekLoaded = 0;
    bool Loading = true;
    bool DayFirstEntry = true;
    bool WeekFirstEntry = true;
    bool ReportFirstEntry = true;
    bool Landscape = true;
    int HourFormat = 24;
    QString TimeMask = QStringLiteral("##:##");
    double PreviewFontSize = 3;
    int DayQuarterTwips = 180, DayRowTwips = 195, DayHoursShown = 8, DayRowsShown = 13,
        DayCellsPerHour = 4;
    int TemplateQuarterTwips = 180, TemplateRowTwips = 195, TemplateHoursShown = 8,
        TemplateCellsPerHour = 4;

    // Template tab
    QString CurrentTemplateName;
    QString NewTemplateName;
    // The lstDays selection, or on the Day tab the lstNames one, kept while a tab is locked.
    int SavedDayIndex = 0;
    int SavedTemplateIndex = 0;
    // Day tab
    int DayListIndex = -1;

    // Drag state of mouse painting, shared by both grids.
    bool Painting = false;
    bool PaintAdd = true;
    QColor PaintColour;
    int DragRow = 0;
    int DragAnchor = 0;
    int DragEnd = 0;
    double DragTop = 0, DragBottom = 0;
    int MapAnchor = 0;
    int MapExtent = 0;
    int InvalidRow = 0;

    // Stored values of the shift time fields; NoDate-like empties are nullopt.
    std::optional<QTime> TimeFrom1, TimeTo1, TimeFrom2, TimeTo2;

    // --- Controls ---
    QWidget* fraForm = nullptr;
    QTabWidget* tabSchedule = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QComboBox* cboZoom = nullptr;
    QComboBox* cboTZoom = nullptr;
    QCheckBox* chkHours = nullptr;
    QComboBox* cboSchedules = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdExit = nullptr;

    // Each tab's page holds a canvas whose coordinates are the tab control's own, so controls
    // are placed at the positions given inside the tab control.
    QWidget* tabCanvas(int tab) const;

    TemplateTab* templateTab = nullptr;
    DayTab* dayTab = nullptr;
    WeekTab* weekTab = nullptr;
    ReportsTab* reportsTab = nullptr;
    EmployeesTab* employeesTab = nullptr;

    // The tab shown before the current one (the "tab left" of the tab control's click).
    int previousTab = EmployeesTabIndex;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void startUp(const QString& dbPath);
    void onTabChanged(int index);
    bool leaveTab(int tab);
    void enterTab(int tab);
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdAbout_Click();

    QString openError;
    QVector<TabCanvas*> canvases;
    bool switchingTabs = false;
    bool outerSizeSet = false;
};
