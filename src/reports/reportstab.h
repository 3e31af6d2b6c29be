#pragma once

#include <QObject>

class frmSchedule;
class MaskedEdit;
class QListWidget;
class QWidget;

// The Reports tab. For now it holds the report date box and the template list that the tab
// switch fills, and sets the bar; the report setup and preview are built on top of it.
class ReportsTab : public QObject {
    Q_OBJECT
public:
    ReportsTab(frmSchedule& form, QWidget* canvas);

    void EnterReportsTab();
    void DrawReport();

    MaskedEdit* mebPrintDate = nullptr;
    QListWidget* lstTemps = nullptr;

private:
    frmSchedule& form;
};
