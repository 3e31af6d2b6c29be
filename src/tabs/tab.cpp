#include "tabs/tab.h"

#include <QWidget>

SaveAnswer TabHost::AskToSave(EditState& editState, const QString& question,
                              const std::function<bool()>& save) {
    if (editState != Changed)
        return SaveAnswer::NothingToSave;
    if (!AskYesNo(question)) {
        editState = Unchanged;
        return SaveAnswer::Discarded;
    }
    // A failed save leaves the state Changed, so the question comes up again.
    if (!save())
        return SaveAnswer::SaveFailed;
    editState = Saved;
    return SaveAnswer::Saved;
}

bool RefusedForReading(TabHost& host, const PlanSession& session) {
    const QString refusal = session.SaveRefusal();
    if (refusal.isEmpty())
        return false;
    host.ShowSaveError(refusal, refusal);
    return true;
}

namespace {

bool TakesTabFocus(const QWidget* control) {
    return control && control->isVisible() && control->isEnabled() &&
           (control->focusPolicy() & Qt::TabFocus);
}

} // namespace

QWidget* NextInFocusOrder(const QList<QWidget*>& order, QWidget* current, bool forward) {
    // The focus may sit in a part of a listed control (a list's viewport, a box's editor).
    int at = -1;
    for (QWidget* widget = current; widget && at < 0; widget = widget->parentWidget())
        at = order.indexOf(widget);
    if (at < 0)
        return nullptr;
    const int count = order.size();
    for (int step = 1; step <= count; ++step) {
        // Adding count keeps the index from going negative: backwards from 0 among 5, (-1 % 5 + 5)
        // % 5 = 4. The last step comes back to the starting control.
        QWidget* candidate = order[((at + (forward ? step : -step)) % count + count) % count];
        if (TakesTabFocus(candidate))
            return candidate;
    }
    return order[at];
}

void FollowSession(PlanSession& session, Tab& tab, QObject* context, int index) {
    Tab* follower = &tab;
    QObject::connect(&session, &PlanSession::employeesChanged, context,
                     [follower] { follower->EmployeesChanged(); });
    QObject::connect(&session, &PlanSession::employeeRowMoved, context,
                     [follower] { follower->EmployeeRowMoved(); });
    QObject::connect(&session, &PlanSession::rowsSaved, context, [follower, index](int savedBy) {
        if (savedBy != index)
            follower->ScheduleSaved(savedBy, SaveNotice::JustSaved);
    });
    QObject::connect(&session, &PlanSession::othersSaved, context,
                     [follower](bool employeesChanged) {
                         if (employeesChanged)
                             follower->EmployeesChanged();
                         follower->OthersSaved();
                     });
}
