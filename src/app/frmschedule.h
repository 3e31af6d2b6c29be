#pragma once

#include "session/plansession.h"
#include "tabs/tab.h"

#include <QVector>
#include <QWidget>
#include <array>
#include <memory>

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

// The main window: the plan session, the five tabs and the bar under them. The tabs reach each
// other only through it, as their TabHost. It is final because its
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
    bool AskYesNo(const QString& message) override;
    void ShowSaveError(const QString& whatFailed, const QString& engineText) override;
    void LockOtherTabs(int owner, bool locked) override;
    bool TabsLockedBy(int owner) const override;
    void HandDate(int tab, const QString& text) override;
    QString DateTextOf(int tab) const override;
    QDate DateOf(int tab) const override;
    void CommitDate(int tab, const QString& text) override;
    void SelectTab(int tab) override;

    // Centres fraForm in the window.
    void CentreFrame();
    // The tab at an index of tabSchedule.
    Tab* tab(int index) const { return tabs[index]; }
    // The controls of the bar under the tabs.
    const BarControls& Bar() const { return bar; }

    // The open plan; it outlives the controls' destruction, as their leave handling reads it.
    const std::unique_ptr<PlanSession> session;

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
    // Coming to the front, the window looks whether its database file is still there.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab follow the current tab's focus order.
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void startUp(const QString& dbPath);
    // Creates the tab of an index on its page.
    template <class TabClass> TabClass* addTab(int index);
    void onTabChanged(int index);
    void chkHours_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdAbout_Click();
    void followOthersSaves();
    // Another planner saved while edits were held: followed once they are saved or dropped.
    bool othersSavesPending = false;
    // How long a reload after another planner's save waits for an open dialog, in ms.
    static constexpr int OthersSavesRetry = 250;

    QString openError;
    std::array<Tab*, TabCount> tabs{};
    BarControls bar;
    TemplateFilter* templateFilter = nullptr;
    // The tab shown before the current one (the "tab left" of the tab control's click).
    int previousTab = EmployeesTabIndex;
    QVector<TabCanvas*> canvases;
    bool switchingTabs = false;
    bool outerSizeSet = false;
    // The plan open for reading only was told as the window first came to the front.
    bool readOnlyTold = false;
};
