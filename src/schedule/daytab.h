#pragma once

#include <QObject>

class frmSchedule;
class MaskedEdit;
class QListWidget;
class QScrollBar;
class ShiftGrid;
class QWidget;

// The Day Schedule tab: one day of all listed employees in the Day grid.
class DayTab : public QObject {
    Q_OBJECT
public:
    DayTab(frmSchedule& form, QWidget* canvas);

    // Start-up: sizes the Day grid for EmployeeCount rows and creates its hour labels.
    void StartUp();

    void EnterDayTab();
    void ReloadDayGrid();
    // Writes the changed rows of the day; false after an engine error, which has been shown.
    bool SaveDaySchedule();
    // The Save and Cancel buttons while this tab is current.
    bool Save();
    void Cancel();
    // Puts a date text into mebDate and commits it after the running handler returns.
    void CommitDate(const QString& text);

    MaskedEdit* mebDate = nullptr;
    QListWidget* lstNames = nullptr;
    QScrollBar* vscNames = nullptr;
    ShiftGrid* grid = nullptr;

private:
    frmSchedule& form;
};
