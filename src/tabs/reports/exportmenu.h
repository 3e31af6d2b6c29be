#pragma once

#include "export/exportfile.h"

#include <QDate>
#include <QObject>
#include <functional>

class QWidget;
class PlanSession;
class TabHost;

// The preview's context menu, which exports the week of the report date for the listed
// employees, and Ctrl+E on the Reports tab for the CSV.
class ExportMenu : public QObject {
    Q_OBJECT
public:
    // page is the Reports tab's page, on which Ctrl+E works while it is shown.
    ExportMenu(TabHost& host, PlanSession& session, QWidget* preview, QWidget* page,
               std::function<QDate()> reportDate, QObject* parent = nullptr);

    // Asks for a file and writes the week there; a failure is shown as an error.
    void ExportWeek(ExportFormat format);

private:
    void showMenu(const QPoint& at);
    QString askFileName(ExportFormat format, const QDate& date) const;

    TabHost& host;
    PlanSession& session;
    QWidget* preview;
    std::function<QDate()> reportDate;
};
