#pragma once

#include "data/records.h"
#include "reports/employeereport.h"

#include <QString>
#include <functional>
#include <optional>

// The report types and forms, in the order of the Reports tab's option buttons.
enum class ReportType { Template = 0, Day = 1, Week = 2 };
enum class ReportForm { Graphical = 0, Text = 1 };

// What the report options select, and where the reports read their data.
struct ReportChoice {
    // While the options are not set up yet, nothing is drawn.
    bool firstEntry = false;
    ReportType type = ReportType::Template;
    ReportForm form = ReportForm::Graphical;
    // The template report's record, read when it is drawn; nullopt when none is chosen.
    std::function<std::optional<TemplateRecord>()> chosenTemplate;
    // The day and week reports' input; its landscape also sets the page.
    EmployeeReportInput employees;
};

// Prepares the target (cleared, or oriented on the printer), sets the report scale and the
// base font and draws the chosen report; on the printer the document is ended, unless the job
// was cancelled (the employees' progress), which abandons it.
void DrawReport(ReportTarget& target, double base, const ReportChoice& choice, int& reportPage);
