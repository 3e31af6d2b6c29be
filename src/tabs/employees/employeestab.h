#pragma once

#include "core/employee.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "tabs/tab.h"

#include <QObject>
#include <QVector>
#include <array>

class QComboBox;
class QEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

// The Employees tab: the list of all employees, adding, editing and deleting them, and their
// odd-week and even-week templates. Every change is written at once.
class EmployeesTab : public QObject, public Tab {
    Q_OBJECT
public:
    EmployeesTab(TabHost& host, PlanSession& session, QWidget* canvas);

    void Enter() override { EnterEmployeesTab(); }
    // The kept list was read anew: lstENames is filled from it on the next entry.
    void EmployeesChanged() override;
    QList<QWidget*> FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const override;

    void EnterEmployeesTab();
    // Fills lstENames with every employee of the kept list by name, unless it lists them.
    void FillEmployeeList();
    // Fills empty template boxes: an empty entry, then the templates in stored order.
    void FillTemplateCombos();
    // Shows the selected employee's two templates in the boxes.
    void ShowEmployeeTemplates();

    // The employees of lstENames, in list order: entry i is employee i.
    const QVector<EmployeeRecord>& ListedEmployees() const {
        return session.KeptEmployees().Records();
    }

    QLabel* Label9 = nullptr;
    QListWidget* lstENames = nullptr;
    QPushButton* cmdEAdd = nullptr;
    QPushButton* cmdEDelete = nullptr;
    QPushButton* cmdEEdit = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* cboOddWeek = nullptr;
    QLabel* Label11 = nullptr;
    QComboBox* cboEvenWeek = nullptr;

    // True while the box has the focus: only then is a selection in it the user's choice.
    bool OddComboFocused = false;
    bool EvenComboFocused = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One template box and the employee's slot it shows.
    struct TemplateBox {
        QComboBox* box;
        bool* focused;
        WeekSlot slot;
        qint64 EmployeeRecord::*field;
    };

    void buildControls(QWidget* canvas);
    QComboBox* templateCombo(QWidget* canvas, const char* name, const QString& accessible, int top);
    void lstENames_Click();
    void cmdEAdd_Click();
    void cmdEEdit_Click();
    void cmdEDelete_Click();
    void templateBox_Click(const TemplateBox& box);

    const EmployeeRecord* selectedEmployee();
    // Selects a template id's entry as the program does, which stores nothing.
    void showTemplate(const TemplateBox& box, qint64 templateId);
    // Asks the employee dialog; false when it was cancelled or a field was left empty.
    bool askEmployee(const QString& caption, const EmployeeRecord& preset, QString* id,
                     QString* name);
    // Follows an add, edit or delete: a stored change is shown, a refused one reported (an
    // engine error as whatFailed says, when the engine gave no text); then the tab is refreshed,
    // except after an engine error, which has changed nothing. wasCurrent tells whether the kept
    // list was current before the write.
    void finishChange(const EmployeeChangeResult& result, const QString& whatFailed,
                      const QString& id, const EmployeeEdit& edit, bool wasCurrent);
    // After a change was written: the kept list, every view and lstENames follow it, the one
    // entry moved in place unless the list was read anew.
    void employeeStored(const EmployeeEdit& edit, bool wasCurrent);
    bool keptListCurrent();
    void clearList();
    // True, after saying so, while the Day tab holds edits that a change of the staff would drop.
    bool dayEditsHeld();

    TabHost& host;
    PlanSession& session;
    // The kept list's Generation() that lstENames lists; -1 while it lists nothing.
    int listedGeneration = -1;
    // The templates of both boxes after their empty entry, in the boxes' order.
    QVector<TemplateRecord> templates;
    std::array<TemplateBox, 2> boxes{};
};
