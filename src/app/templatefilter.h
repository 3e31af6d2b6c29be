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

private:
    void restoreChoice();

    frmSchedule& form;
    QString appliedText;
};
