#pragma once

#include "tabs/tab.h"

#include <QObject>

class DateCommit;
class MaskedEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class ShiftGrid;
class QWidget;

// The Day Schedule tab: one day of all listed employees in the Day grid, the names column
// beside it, the date box and the day buttons.
class DayTab : public QObject, public Tab {
    Q_OBJECT
public:
    DayTab(TabHost& host, PlanSession& session, QWidget* canvas);

    // Start-up: sizes the Day grid for EmployeeCount rows and creates its hour labels.
    void StartUp() override;
    void Enter() override { EnterDayTab(); }
    // Takes the Reports date, and reloads after another tab saved.
    void Arrive() override;
    void ScheduleSaved(int savedBy, SaveNotice notice) override;
    bool SaveStands() const override;
    SaveAnswer SettleEdits(Settling why) override;
    void Save() override;
    void Cancel() override;
    void HourFormatChanged(bool current) override;
    // Lists the filter's employees and loads the day for them.
    void EmployeesChanged() override;
    void EmployeeRowMoved() override;
    void OthersSaved() override;
    void TakeDate(const QString& text) override;
    QString DateText() const override;
    QDate LoadedDate() const override { return model.DayDate; }
    QList<QWidget*> FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const override;

    void EnterDayTab();
    // Loads DayDate for the listed employees and redraws the grid; false when the day could not
    // be read (reported), and then nothing of the day can be edited until it loads.
    bool ReloadDayGrid();
    // Lists the names from topRow on, sizes the grid for the listed employees and scrolls the
    // names and the grid to topRow.
    void FillDayNames(int topRow);
    // Writes the changed rows of the day; false after an engine error, which has been shown.
    bool SaveDaySchedule();
    // Puts a date text into mebDate and commits it after the running handler returns.
    void CommitDate(const QString& text) override;

    QLabel* lblDate = nullptr;
    MaskedEdit* mebDate = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblDay = nullptr;
    QPushButton* cmdPreviousDay = nullptr;
    QPushButton* cmdNextDay = nullptr;
    QLabel* lblName = nullptr;
    QListWidget* lstNames = nullptr;
    QScrollBar* vscNames = nullptr;
    ShiftGrid* grid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(QWidget* canvas);
    void sizeForFirstEntry();
    void applyShiftLimitLock();
    void mebDate_KeyPress(int key);
    void LoadTypedDate();
    void cmdPreviousDay_Click();
    void cmdNextDay_Click();
    void vscNames_Change(int value);
    // Selects an employee of the whole list, scrolling the names so that it is shown; false
    // when there is no such employee.
    bool selectEmployee(int employee);
    bool lstNames_KeyPress(int key);
    void ClearDay();

    TabHost& host;
    PlanSession& session;
    // What this tab shows, which the session owns.
    DayModel& model;
    DateCommit* dateCommit = nullptr;
    // Another tab saved, or the day shown did not load: the next arrival loads it again.
    bool reloadPending = false;
};
