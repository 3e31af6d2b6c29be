#pragma once

#include "core/employee.h"
#include "data/schedulestore.h"

#include <QDate>
#include <QVector>
#include <functional>
#include <optional>

class ReportTarget;

// What the paged reports of the listed employees draw from.
struct EmployeeReportInput {
    // The report date; an invalid date draws nothing.
    QDate date;
    // The listed employees, in list order.
    const QVector<EmployeeRecord>* employees = nullptr;
    // Reads the templates and the override rows of the date's week for the employees drawn,
    // once per drawing; nullopt when they could not be read, which abandons the drawing.
    std::function<std::optional<WeekSources>(const QDate&, const QVector<EmployeeRecord>&)>
        loadSources;
    int hourFormat = 24;
    bool landscape = true;
    // On the printer, told the pages done (0 before the first page, then after each page) and
    // the pages in all; false cancels the job there: no further page, the document abandoned.
    std::function<bool(int done, int pages)> progress;
};

// The day report of the date, as a table of shift times or as a chart. The preview gets page
// reportPage, clamped into the report's pages and kept; the printer every page, with
// reportPage set to 0. When the shifts cannot be read nothing at all is drawn: no page of names
// without their shifts.
void DrawDayText(ReportTarget& target, double base, const EmployeeReportInput& input,
                 int& reportPage);
void DrawDayChart(ReportTarget& target, double base, const EmployeeReportInput& input,
                  int& reportPage);
// The week report of the date's week, as a table.
void DrawWeekText(ReportTarget& target, double base, const EmployeeReportInput& input,
                  int& reportPage);

// Rows per page: the day reports one per unit of the page below its ten units of margins,
// the week report half as many.
int DayRowsPerPage(bool landscape);
int WeekRowsPerPage(bool landscape);
