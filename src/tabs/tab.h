#pragma once

#include "core/datetext.h"
#include "core/editstate.h"
#include "session/plansession.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QWidget;

// How a save question was settled.
enum class SaveAnswer {
    NothingToSave, // no unsaved edits, nothing was asked
    Saved,         // Yes, and the save succeeded
    Discarded,     // No
    SaveFailed,    // Yes, but the save failed; its message was shown and the edits are kept
};

// Why a tab's edits are settled: the user leaves the tab, or closes the window.
enum class Settling { Leaving, Closing };

// A notice that another tab saved: at the save itself, and again before each entry of a tab
// while the tab that saved still stands by that save (its edit state stays Saved).
enum class SaveNotice { JustSaved, StillSaved };

// What a tab may ask of the window that holds it: the bar under the tabs, the messages and
// dialogs, and the tab switch. The plan itself is the tab's PlanSession.
class TabHost {
public:
    // The window, as owner of messages and dialogs.
    virtual QWidget* Window() = 0;
    virtual int CurrentTab() const = 0;

    // Runs the entry routine of the current tab.
    virtual void RefreshCurrentTab() = 0;
    // Sets the bar under the tabs as the given tab shows it.
    virtual void SetBar(int tab) = 0;
    // The bar's Save and Cancel buttons.
    virtual void EnableSave(bool enabled) = 0;
    virtual void EnableCancel(bool enabled) = 0;
    // Save and Cancel as places for the focus to go.
    virtual QWidget* SaveButton() const = 0;
    virtual QWidget* CancelButton() const = 0;
    // The bar's zoom box of the Template or the Day tab, which that tab's grid fills and follows.
    virtual QComboBox* ZoomBox(int tab) const = 0;
    // The template filter on the bar, which the window owns. Fill fills it when it is empty
    // ("All", then the templates; selecting "All" runs it); Refill empties it first.
    virtual void FillTemplateFilter() = 0;
    virtual void RefillTemplateFilter() = 0;
    // A template stored anew joins a filter already filled.
    virtual void AddToTemplateFilter(const QString& name) = 0;
    virtual void EnableTemplateFilter(bool enabled) = 0;
    // A Yes/No question titled "Warning"; true on Yes.
    virtual bool AskYesNo(const QString& message) = 0;
    // Shows the error of a failed save (title "Error"), as FailureText words it: whatFailed is
    // the program's own sentence, for an engine that gave no text.
    virtual void ShowSaveError(const QString& whatFailed, const QString& engineText) = 0;

    // The one save question for unsaved edits: when editState is Changed, asks the question;
    // Yes runs save and makes the state Saved, No makes it Unchanged.
    SaveAnswer AskToSave(EditState& editState, const QString& question,
                         const std::function<bool()>& save);

    // The lock of a row with too many shifts: every tab but the owner and Employees is
    // disabled, or enabled again.
    virtual void LockOtherTabs(int owner, bool locked) = 0;
    // True while the owner's lock is in force.
    virtual bool TabsLockedBy(int owner) const = 0;

    // Writes a date text into another tab's date box, without committing it.
    virtual void HandDate(int tab, const QString& text) = 0;
    // The text another tab's date box shows.
    virtual QString DateTextOf(int tab) const = 0;
    // The date another tab has loaded; NoDate when none.
    virtual QDate DateOf(int tab) const = 0;
    // Writes a date text into another tab's date box and commits it after the running handler.
    virtual void CommitDate(int tab, const QString& text) = 0;
    // Makes a tab the current one, through the ordinary tab switch.
    virtual void SelectTab(int tab) = 0;

protected:
    ~TabHost() = default;
};

// One tab of the main window. The window calls these in the order of the tab switch, the
// Save and Cancel buttons, the closing and the bar; what the plan session tells reaches the
// tabs in their order through FollowSession. A tab reaches the others only through its TabHost.
class Tab {
public:
    virtual ~Tab() = default;

    // Start-up steps, once the employees are counted.
    virtual void StartUp() {}
    // The tab's entry routine, which RefreshCurrentTab runs.
    virtual void Enter() = 0;
    // The tab becomes current through a tab switch, before its entry routine runs.
    virtual void Arrive() {}
    // Asks the save question for unsaved edits.
    virtual SaveAnswer SettleEdits(Settling) { return SaveAnswer::NothingToSave; }
    // The Save and Cancel buttons; only tabs that show them get these.
    virtual void Save() {}
    virtual void Cancel() {}
    // The Print button; only a tab that shows it gets this.
    virtual void Print() {}
    // Another tab saved (see SaveNotice).
    virtual void ScheduleSaved(int /*savedBy*/, SaveNotice) {}
    // True while this tab stands by what it last saved (its edit state is Saved).
    virtual bool SaveStands() const { return false; }
    // The hour format changed; current tells whether this tab is shown.
    virtual void HourFormatChanged(bool /*current*/) {}
    // The listed employees changed (the session's Employees holds them already).
    virtual void EmployeesChanged() {}
    // As EmployeesChanged, after one entry moved and the session moved its rows of DayMap,
    // WeekTable and RowChanged and read that employee's row of the loaded day and week.
    virtual void EmployeeRowMoved() { EmployeesChanged(); }
    // Another planner saved into the database; called while no tab holds unsaved edits, after
    // EmployeesChanged when the listed employees changed. A tab reads what it shows again,
    // where the user scrolled to.
    virtual void OthersSaved() {}
    // A date written into this tab's date box by another tab, and the box's text.
    virtual void TakeDate(const QString& /*text*/) {}
    // As TakeDate, then the box is committed as when the user leaves it.
    virtual void CommitDate(const QString& text) { TakeDate(text); }
    virtual QString DateText() const { return {}; }
    virtual QDate LoadedDate() const { return NoDate; }
    // The controls in the order Tab visits them while this tab is shown, the bar's controls
    // (in their order on the bar) and the tab strip placed among them; the order wraps around.
    virtual QList<QWidget*> FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const = 0;
};

// A change that a dialog asks for first (an employee added, edited or deleted, a template
// deleted) on a plan open for reading only: shows the session's SaveRefusal as a failed save
// does and gives true, before the user answers anything; false while the plan may be changed.
bool RefusedForReading(TabHost& host, const PlanSession& session);

// Connects a tab, the one of index, to what its session tells: employees changed or one of
// their rows moved, another tab's save (not its own), another planner's save. Each tab does it
// once it is built, so that they are told in the order of their indexes.
void FollowSession(PlanSession& session, Tab& tab, QObject* context, int index);

// The next control of a focus order that Tab can reach from current (or the previous one,
// backwards): shown, enabled and taking the focus by Tab. Null when current is not in it.
QWidget* NextInFocusOrder(const QList<QWidget*>& order, QWidget* current, bool forward);

// Controls of different kinds as one list of widgets.
template <class... Control> QList<QWidget*> Controls(Control*... controls) {
    return {static_cast<QWidget*>(controls)...};
}
