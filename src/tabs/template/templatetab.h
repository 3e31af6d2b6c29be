#pragma once

#include "tabs/tab.h"

#include <QObject>
#include <QString>
#include <optional>

class QEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class ShiftMap;
class ShiftGrid;

// The Template tab: lists, opens, creates, renames, deletes and saves weekly templates.
class TemplateTab : public QObject, public Tab {
    Q_OBJECT
public:
    TemplateTab(TabHost& host, PlanSession& session, QWidget* canvas);

    // Start-up: sizes the Template grid and creates its hour labels.
    void StartUp() override;
    void Enter() override { EnterTemplateTab(); }
    void Arrive() override;
    bool SaveStands() const override;
    SaveAnswer SettleEdits(Settling why) override;
    void Save() override { saveAndShow(); }
    QList<QWidget*> FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const override;
    void Cancel() override;
    void HourFormatChanged(bool current) override;
    void OthersSaved() override;

    void EnterTemplateTab();
    // Empties TemplateMap and the grid and deselects the template.
    void ResetTemplateGrid();
    // Fills an empty list with all template names, by name.
    void FillTemplateList(QListWidget* list);
    // Fills the empty template filter: "All", then the templates in stored order; selects "All".
    void FillTemplateFilter();
    // Writes the open template; false after an engine error, which has been shown.
    bool SaveTemplate(ShiftMap& map, int hours, int rows);

    QLabel* lblSched = nullptr;
    QListWidget* lstSchedules = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLabel* lblETemp = nullptr;
    QLineEdit* txtTempName = nullptr;
    QListWidget* lstDays = nullptr;
    ShiftGrid* grid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls(QWidget* canvas);
    void lstSchedules_Click();
    void cmdNew_Click();
    void cmdDelete_Click();
    void txtTempName_LostFocus();

    // The Save button: writes the template and, for a new one, lists and opens it; false when
    // the save failed.
    bool saveAndShow();
    // The save question for unsaved edits; false when Yes ran a save that failed.
    bool settleChangedTemplate();
    // Shows the name dialog until it gives a name no template has; false when cancelled or empty.
    bool askNewTemplateName();
    // Both give nothing once a read error has been reported.
    bool loadTemplate(const QString& name);
    std::optional<bool> templateExists(const QString& name);
    bool renameOpenTemplate(const QString& name);
    void refillTemplateList();
    void refillTemplateFilter();
    void fillWeekdays();
    void lockLists();
    void unlockLists();
    void showTemplateMode();
    void showSaveCancel();
    // Selects the open template's entry without opening it again (none while creating).
    void showOpenTemplateSelected();
    QWidget* focusKeyTarget(QObject* control, int key) const;

    TabHost& host;
    PlanSession& session;
    // What this tab shows, which the session owns.
    TemplateModel& model;
    bool openingTemplate = false;
};
