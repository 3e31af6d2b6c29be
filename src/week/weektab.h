#pragma once

#include <QObject>

class frmSchedule;
class MaskedEdit;
class QWidget;

// The Week Schedule tab. For now it holds the week date box and sets the bar; the week table
// and its editor are built on top of it.
class WeekTab : public QObject {
    Q_OBJECT
public:
    WeekTab(frmSchedule& form, QWidget* canvas);

    void EnterWeekTab();
    bool SaveWeekSchedule();
    bool Save();
    void Cancel();
    void ReloadWeek();
    void CommitDate(const QString& text);

    MaskedEdit* mebWeekDate = nullptr;

private:
    frmSchedule& form;
};
