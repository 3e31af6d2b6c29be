#include "tabs/datecommit.h"

#include "core/calendar.h"
#include "core/datetext.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

DateCommit::DateCommit(TabHost& host, int tab, MaskedEdit* box, EditState& editState,
                       const QDate& shownDate, Rules rules, Actions actions, QObject* parent)
    : QObject(parent), host(host), tab(tab), box(box), editState(editState), shownDate(shownDate),
      rules(rules), actions(std::move(actions)) {}

void DateCommit::Commit(const QString& text) {
    box->setText(text);
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, this, &DateCommit::runQueued);
}

void DateCommit::runQueued() {
    // A question open when the commit comes is answered first.
    if (rules.waitForModalDialogs) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            waitForModal(modal);
            return;
        }
    }
    pending = false;
    if (rules.hiddenCommitAsLeaving && host.CurrentTab() != tab)
        LeaveBox();
    else
        CommitBox();
}

void DateCommit::waitForModal(QWidget* modal) {
    watchedModal = modal;
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, &DateCommit::modalClosed);
}

bool DateCommit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedModal && event->type() == QEvent::Hide)
        modalClosed();
    return QObject::eventFilter(watched, event);
}

// The dialog's handler is still running: the commit runs after it, once no other modal
// dialog is open.
void DateCommit::modalClosed() {
    if (watchedModal) {
        watchedModal->removeEventFilter(this);
        disconnect(watchedModal, &QObject::destroyed, this, &DateCommit::modalClosed);
    }
    watchedModal = nullptr;
    QTimer::singleShot(0, this, &DateCommit::runQueued);
}

void DateCommit::LeaveBox() {
    // Another window taking the focus (a question, a popup) does not leave the box.
    if (box->focusLeftForAnotherWindow())
        return;
    // The box loses the focus when its page is hidden by a tab switch, which settles the
    // edits itself; the typed date is loaded only when no question is due.
    if (host.CurrentTab() != tab) {
        if (editState == Changed)
            showShownDate();
        else
            actions.loadTypedDate();
        return;
    }
    CommitBox();
}

void DateCommit::CommitBox() {
    // A disabled box cannot be left or committed: the tab is locked.
    if (!box->isEnabled())
        return;
    const SaveAnswer answer =
        host.AskToSave(editState, tr("Do you want to save the current schedules?"), actions.save);
    if (answer == SaveAnswer::SaveFailed) {
        // The edits stay with the date they belong to.
        box->setText(DateText(shownDate));
        if (rules.handDateTo >= 0)
            host.HandDate(rules.handDateTo, DateText(shownDate));
        host.RefreshCurrentTab();
        return;
    }
    host.RefreshCurrentTab();
    actions.loadTypedDate();
}

void DateCommit::Step(int days) {
    if (shownDate == NoDate)
        return;
    const QDate date = AddDays(shownDate, days);
    // The calendar ends at 01-01-0001 and 12-31-9999: there is no date beyond them.
    if (!InDateBoxRange(date))
        return;
    const QString text = DateText(date);
    if (rules.handDateTo >= 0)
        host.HandDate(rules.handDateTo, text);
    Commit(text);
}

void DateCommit::showShownDate() {
    box->setText(shownDate == NoDate ? QString() : DateText(shownDate));
}
