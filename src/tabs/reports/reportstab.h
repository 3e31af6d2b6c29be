#pragma once

#include "tabs/tab.h"

#include <QObject>

class MaskedEdit;
class QListWidget;
class QWidget;

// The Reports tab. For now it holds the report date box and the template list that the tab
// switch fills, and sets the bar; the report setup and preview are built on top of it.
class ReportsTab : public QObject, public Tab {
    Q_OBJECT
public:
    ReportsTab(TabHost& host, QWidget* canvas);

    void Enter() override { EnterReportsTab(); }
    // Lists the templates, takes the Day date and draws the report.
    void Arrive() override;
    void HourFormatChanged(bool current) override;
    void EmployeesChanged() override { DrawReport(); }
    void TakeDate(const QString& text) override;
    QString DateText() const override;

    void EnterReportsTab();
    void DrawReport();

    MaskedEdit* mebPrintDate = nullptr;
    QListWidget* lstTemps = nullptr;

private:
    TabHost& host;
    ScheduleState& state;
};
