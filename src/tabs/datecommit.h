#pragma once

#include "tabs/tab.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <functional>

class MaskedEdit;

// The commit of a tab's date box, when the user leaves it or a date is put into it from code
// (another tab, a button that steps the date): the unsaved edits of the date shown are
// settled first; a save that fails keeps them with that date, which the box shows again;
// otherwise the tab loads the date typed.
class DateCommit : public QObject {
    Q_OBJECT
public:
    // What the date boxes of the tabs differ in.
    struct Rules {
        // A commit that comes while a modal dialog is open waits until no modal dialog is:
        // the commit may ask a question of its own.
        bool waitForModalDialogs = false;
        // A queued commit that runs while the tab is hidden is handled as the box losing the
        // focus to a tab switch; otherwise it commits as on the tab.
        bool hiddenCommitAsLeaving = false;
        // The tab whose date box gets the date this box is given by a step, or shows again
        // after a failed save; -1 for none.
        int handDateTo = -1;
    };
    // What the tab does: save saves the edits of the date shown (false after a failure it
    // has shown); loadTypedDate loads the date in the box, or empties the view.
    struct Actions {
        std::function<bool()> save;
        std::function<void()> loadTypedDate;
    };

    // editState and shownDate are the tab's own, read at each commit.
    DateCommit(TabHost& host, int tab, MaskedEdit* box, EditState& editState,
               const QDate& shownDate, Rules rules, Actions actions, QObject* parent);

    // Puts a date text into the box and commits it after the running handler returns.
    void Commit(const QString& text);
    // True while a commit is queued.
    bool Pending() const { return pending; }
    // The box lost the focus.
    void LeaveBox();
    // The commit itself: the save question, then the typed date is loaded.
    void CommitBox();
    // A button that steps the date shown by a number of days; nothing happens without a date
    // shown or beyond the calendar.
    void Step(int days);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runQueued();
    void waitForModal(QWidget* modal);
    void modalClosed();
    void showShownDate();

    TabHost& host;
    const int tab;
    MaskedEdit* const box;
    EditState& editState;
    const QDate& shownDate;
    const Rules rules;
    const Actions actions;
    bool pending = false;
    QPointer<QWidget> watchedModal;
};
