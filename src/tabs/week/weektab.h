#pragma once

#include "tabs/tab.h"

#include <QObject>

class MaskedEdit;
class QWidget;

// The Week Schedule tab. For now it holds the week date box and sets the bar; the week table
// and its editor are built on top of it.
class WeekTab : public QObject, public Tab {
    Q_OBJECT
public:
    WeekTab(TabHost& host, QWidget* canvas);

    void Enter() override { EnterWeekTab(); }
    // Takes the Day date (else the Reports date), and reloads after another tab saved.
    void Arrive() override;
    SaveAnswer SettleEdits(Settling why) override;
    void Save() override;
    void Cancel() override;
    // Loads the week again for the filter's employees.
    void EmployeesChanged() override;
    void TakeDate(const QString& text) override;
    QString DateText() const override;

    void EnterWeekTab();
    bool SaveWeekSchedule();
    void ReloadWeek();
    void CommitDate(const QString& text);

    MaskedEdit* mebWeekDate = nullptr;

private:
    TabHost& host;
    ScheduleState& state;
};
