#pragma once

#include <QObject>
#include <QString>

class frmSchedule;

// The template filter cboSchedules on the bar of the Day, Week and Reports tabs: it decides
// which employees those tabs list, and has them list and load again.
class TemplateFilter : public QObject {
    Q_OBJECT
public:
    TemplateFilter(frmSchedule& form, QObject* parent);

    // The combo's selection changed, by the user or from code.
    void cboSchedules_Click(int index);
    // Fills the empty combo: "All", then the templates in stored order; selects "All", which
    // runs the filter.
    void Fill();
    // Empties the combo without running the filter.
    void Clear();
    // Adds a template stored anew to a combo already filled; an empty one gets it when filled.
    void Add(const QString& name);
    // After another planner's save: a filled combo shows the templates as stored now and keeps
    // its choice, which lists nobody anew. A chosen template they renamed or deleted is left as
    // after a delete here, for "All", which lists everyone; while editsHeld that waits, so
    // that nothing asks about edits the user is making.
    void FollowOthersSaves(bool editsHeld);

private:
    void restoreChoice();

    frmSchedule& form;
    QString appliedText;
};
