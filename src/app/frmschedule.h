#pragma once

#include "core/schedulestate.h"
#include "tabs/tab.h"

#include <QSqlDatabase>
#include <QVector>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class TabCanvas;
class TemplateFilter;
class TemplateTab;
class DayTab;
class WeekTab;
class ReportsTab;
class EmployeesTab;

// The controls of the bar under the tabs.
struct BarControls {
    QPushButton* save = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* print = nullptr;
    QComboBox* templateZoom = nullptr;
    QComboBox* dayZoom = nullptr;
    QCheckBox* hours = nullptr;
    QComboBox* templateFilter = nullptr;
};

// The main window: the one open database, the shared state, the five tabs and the bar under
// them. The tabs reach each other only through it, as their TabHost. It is final because its
// constructor hands *this to the tabs, before a derived class would be built.
class frmSchedule final : public QWidget, public TabHost {
    Q_OBJECT
public:
    // Opens the database file at dbPath and runs the start-up steps. Check ok() afterwards:
    // when the file cannot be used, error() holds the message and the window must not be shown.
    explicit frmSchedule(const QString& dbPath, QWidget* parent = nullptr);
    ~frmSchedule() override;

    bool ok() const { return openError.isEmpty(); }
    QString error() const { return openError; }

    // --- TabHost ---
    QSqlDatabase& Database() override { return ScheduleDb; }
    ScheduleState& State() override { return state; }
    QWidget* Window() override { return this; }
    int CurrentTab() const override;
    void RefreshCurrentTab() override;
    void SetBar(int tab) override;
    void EnableSave(bool enabled) override;
    void EnableCancel(bool enabled) override;
    QWidget* SaveButton() const override;
    QWidget* CancelButton() const override;
    QComboBox* ZoomBox(int tab) const override;
    void FillTemplateFilter() override;
    void RefillTemplateFilter() override;
    void AddToTemplateFilter(const QString& name) override;
    void EnableTemplateFilter(bool enabled) override;
    void ScheduleSaved(int savedBy) override;
    bool AskYesNo(const QString& message) override;
    void ShowSaveError(const QString& whatFailed, const QString& engineText) override;
    void LockOtherTabs(int owner, bool locked) override;
    bool TabsLockedBy(int owner) const override;
    bool EmployeesChanged() override;
    const EmployeeList& KeptEmployees() const override { return keptEmployees; }
    EmployeeMove EmployeeStored(const EmployeeEdit& edit, bool wasCurrent) override;
    bool EmployeeAdded() override;
    void HandDate(int tab, const QString& text) override;
    QString DateTextOf(int tab) const override;
    QDate DateOf(int tab) const override;
    void CommitDate(int tab, const QString& text) override;
    void SelectTab(int tab) override;

    // Reads the employees of a query into the state, which then lists them; false when they
    // could not be read (reported), and the state lists whom it listed before. All employees
    // come from the kept list, read again only when the file was written since it was read.
    bool ListEmployees(const QString& employeeQuery);
    // True while the state lists all employees from the kept list and that list is current.
    bool ListsCurrentKeptEmployees();
    // Centres fraForm in the window.
    void CentreFrame();
    // The tab at an index of tabSchedule.
    Tab* tab(int index) const { return tabs[index]; }
    // The controls of the bar under the tabs.
    const BarControls& Bar() const { return bar; }

    QSqlDatabase ScheduleDb;
    ScheduleState state;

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab follow the current tab's focus order.
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void startUp(const QString& dbPath);
    // Counts the employees and allocates DayMap, RowChanged and WeekTable anew; false when the
    // count could not be read (reported).
    bool AllocateEmployeeArrays();
    bool countEmployees();
    void allocateEmployeeArrays();
    // Creates the tab of an index on its page.
    template <class TabClass> TabClass* addTab(int index);
    void onTabChanged(int index);
    void chkHours_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdAbout_Click();
    // After the database file was opened anew, what shows no unsaved edits reads it again.
    void noticeReopenedFile();
    void followReopenedFile();
    void followOthersSaves();
    bool editsHeld() const;
    // Another planner saved while edits were held: followed once they are saved or dropped.
    bool othersSavesPending = false;
    // How long a reload after another planner's save waits for an open dialog, in ms.
    static constexpr int OthersSavesRetry = 250;
    // Reads the kept list of all employees anew; false when it could not be read (reported).
    bool readKeptEmployees();
    // The listed employees of a template take a stored edit; false when they could not be
    // read again (reported). listedMove gives the entry's places before and after, or nullopt
    // when the template's list, read anew, differs in more than that entry.
    bool followInFilteredList(const EmployeeEdit& edit, const EmployeeRecord& known,
                              std::optional<EmployeeMove>& listedMove);
    // The rows of DayMap, WeekTable and RowChanged follow one listed entry that moved (from and
    // to -1 where it is not listed; grown: the arrays lack the row of an added employee), and
    // that employee's row is read for the loaded day and week. False, with nothing changed,
    // where only a full load stands for what the tabs show.
    bool moveEmployeeRow(const EmployeeMove& listed, bool grown);
    static std::optional<EmployeeMove> movedEntry(const QVector<EmployeeRecord>& before,
                                                  const QVector<EmployeeRecord>& after,
                                                  qint64 rowId);
    // Set by EmployeeAdded when the arrays were kept for EmployeeStored to insert the row.
    bool arraysShortByOne = false;

    QString openError;
    EmployeeList keptEmployees;
    std::array<Tab*, TabCount> tabs{};
    BarControls bar;
    TemplateFilter* templateFilter = nullptr;
    // The tab shown before the current one (the "tab left" of the tab control's click).
    int previousTab = EmployeesTabIndex;
    QVector<TabCanvas*> canvases;
    bool switchingTabs = false;
    bool outerSizeSet = false;
    int seenReopenings = 0;
};
