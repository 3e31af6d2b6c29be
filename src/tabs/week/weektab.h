#pragma once

#include "tabs/tab.h"

#include <QObject>
#include <array>

class DateCommit;
class MaskedEdit;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;
class WeekGridPicture;
class WeekNamesMenu;
class WeekNamesPicture;
class WeekUndo;

// The Week Schedule tab and its cell editor: one week of all listed
// employees as 14 shift cells a row, three days in view, the names column beside it, the week
// date box with the previous and next week buttons, and a button over each day in view that
// opens it on the Day tab. The cell rules are in core/weekcell.h.
class WeekTab : public QObject, public Tab {
    Q_OBJECT
public:
    WeekTab(TabHost& host, PlanSession& session, QWidget* canvas);

    // Start-up: sizes the pictures for the employees counted.
    void StartUp() override;
    void Enter() override { EnterWeekTab(); }
    // Takes the Day date (else the Reports date), and reloads after another tab saved.
    void Arrive() override;
    void ScheduleSaved(int savedBy, SaveNotice notice) override;
    bool SaveStands() const override;
    SaveAnswer SettleEdits(Settling why) override;
    void Save() override;
    void Cancel() override;
    // Loads the week again for the filter's employees.
    void EmployeesChanged() override;
    void EmployeeRowMoved() override;
    void OthersSaved() override;
    void TakeDate(const QString& text) override;
    QString DateText() const override;
    QList<QWidget*> FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const override;

    void EnterWeekTab();
    // Writes the changed rows of the week; false after an engine error, which has been shown.
    bool SaveWeekSchedule();
    // Sets the view to WeekDate's week, loads and draws it; false when the read failed (shown).
    bool ReloadWeek();
    // Empties the week view.
    void ClearWeek();
    // Sizes the pictures for the listed employees and draws the names column.
    void DrawWeekNames();
    // Draws the grid and the cell texts.
    void DrawWeekGrid();
    // Puts a date text into mebWeekDate and commits it after the running handler returns.
    void CommitDate(const QString& text) override;

    // The editor's text stored for the cell it is on.
    void CommitWeekCell();
    // A press on the grid at scale position (x, y): commits the old cell, moves to the new one.
    void picWeekTable_MouseDown(double x, double y);
    // The cell the editor is on; negative until it is first placed.
    int EditorColumn() const { return editorColumn; }
    int EditorRow() const { return editorRow; }

    // Copies the week shown of one employee's row, or of every listed employee, to the next
    // week: the open cell is committed and the save question asked first, then the next week
    // is shown with the copied rows as unsaved edits. Nothing happens without a loaded week.
    void CopyEmployeeWeekToNextWeek(int row);
    void CopyListedWeeksToNextWeek();
    // A week table row as the user sees it: with the cell being typed in, once its text makes a
    // shift or is emptied; a half-typed cell still counts as stored.
    WeekRow WeekRowAsTyped(int row) const;
    // The row the names menu opens for by keyboard: the editor's, else the top row in view.
    int KeyboardNamesRow() const;

    QLabel* Label8 = nullptr;
    QPushButton* cmdPreviousWeek = nullptr;
    MaskedEdit* mebWeekDate = nullptr;
    QPushButton* cmdNextWeek = nullptr;
    std::array<QLabel*, 3> lblDDate{};
    std::array<QPushButton*, 3> cmdDay{};
    QLabel* Label6 = nullptr;
    QFrame* picWSContainer = nullptr;
    WeekNamesPicture* picWSNames = nullptr;
    QScrollBar* vscWeekNames = nullptr;
    QFrame* picWeekUnder = nullptr;
    WeekGridPicture* picWeekTable = nullptr;
    MaskedEdit* mebPicHour = nullptr;
    QScrollBar* hscWeekHours = nullptr;
    // The names column's context menu, which the copy commands and Undo and Redo join.
    WeekNamesMenu* namesMenu = nullptr;
    // Undo and redo of the committed cells and the copies (weekundo.h).
    WeekUndo* undo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(QWidget* canvas);
    void installCopyCommands(QWidget* canvas);
    void copyRowsToNextWeek(const QList<int>& rows);
    QFrame* clippingFrame(QWidget* canvas, const char* name, const QString& accessible, int left,
                          int top, int width, int height);
    int listedRows() const;
    void hscWeekHours_Change(int value);
    void vscWeekNames_Change(int value);
    void placePictureTops(int value);
    void showDayDates();
    void clearDayDates();
    // The view without a week: no editor, nothing loaded, no dates, an empty grid.
    void showNoWeek();
    void clearWeekGrid();
    bool loadWeek();
    // After a week that did not load: the week shown before stays, at its place in view.
    void keepShownWeek(const QDate& shown, int firstDay, int topRow);
    void cmdPreviousWeek_Click();
    void cmdNextWeek_Click();
    void cmdDay_Click(int k);
    void mebWeekDate_KeyPress(int key);
    void LoadTypedDate();

    // The cell editor.
    void blankEditor();
    // Takes the editor off the grid: hidden, blank and on no cell, so no later commit touches
    // the week now shown.
    void removeEditor();
    void placeEditor(int column, int row);
    void mebPicHour_KeyDown(int key);
    void mebPicHour_TextEdited();
    void mebPicHour_EnterOrTab();
    void commitShownEditor();
    // Shows the rows that an undo or redo wrote.
    void showSteppedRows(const QList<int>& rows);

    TabHost& host;
    PlanSession& session;
    // What this tab shows, which the session owns.
    WeekModel& model;
    int editorColumn = -1;
    int editorRow = -1;
    // Something was typed in the editor since it came to its cell or was last committed. Only
    // typing is committed: a commit of its own result could change it again (09:00 - 09:00).
    bool editorTyped = false;
    DateCommit* dateCommit = nullptr;
    // Another tab saved, or the week shown did not load: the next arrival loads it again.
    bool reloadPending = false;
};
