#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

class frmSchedule;

// The EmployeeQuery of a filter choice: item 0 ("All") lists every employee, any other item
// the employees that use the template of that name as odd-week or even-week template. A name
// that no template has any more lists every employee.
QString EmployeeFilterQuery(QSqlDatabase& db, int index, const QString& templateName);

// The template filter cboSchedules on the bar of the Day, Week and Reports tabs: it decides
// which employees those tabs list, and reloads them.
class TemplateFilter : public QObject {
    Q_OBJECT
public:
    TemplateFilter(frmSchedule& form, QObject* parent);

    // The combo's selection changed, by the user or from code.
    void cboSchedules_Click(int index);

private:
    // Each asks about unsaved edits of its tab; false when the save failed.
    bool settleDayEdits(bool& asked);
    bool settleWeekEdits(bool& asked);
    void restoreChoice();
    void reloadWeek();

    frmSchedule& form;
    QString appliedText;
};
