#pragma once

#include <QObject>

class frmSchedule;
class QListWidget;
class QWidget;
class ShiftMap;
class ShiftGrid;

// The Template tab: lists, opens, creates, renames, deletes and saves weekly templates.
class TemplateTab : public QObject {
    Q_OBJECT
public:
    TemplateTab(frmSchedule& form, QWidget* canvas);

    // Start-up: sizes the Template grid and creates its hour labels.
    void StartUp();

    void EnterTemplateTab();
    void ResetTemplateGrid();
    void FillTemplateList(QListWidget* list);
    void FillTemplateFilter();
    // Writes the open template; false after an engine error, which has been shown.
    bool SaveTemplate(ShiftMap& map, int hours, int rows);
    // The Save and Cancel buttons while this tab is current; Save gives false when it failed.
    bool Save();
    void Cancel();

    QListWidget* lstSchedules = nullptr;
    QListWidget* lstDays = nullptr;
    ShiftGrid* grid = nullptr;

private:
    frmSchedule& form;
};
