/*
 * Prepares a target, printer or otherwise, and draws the chosen report on it. DrawReport sets
 * orientation or clears, then scale and font, before DrawChosen picks the drawing routine by
 * report type and form. The page number is passed by reference to the day and week reports; the
 * template report does not use it.
 */
#include "reports/drawreport.h"

#include "reports/reportgeometry.h"
#include "reports/reporttarget.h"
#include "reports/templatereport.h"

namespace {

void DrawChosen(ReportTarget& t, double base, const ReportChoice& choice, int& reportPage) {
    const EmployeeReportInput& input = choice.employees;
    const bool text = choice.form == ReportForm::Text;
    switch (choice.type) {
    case ReportType::Template: {
        // The record must live until the drawing is done, since chosen points into it; chosen is
        // null when no template was picked.
        const std::optional<TemplateRecord> record =
            choice.chosenTemplate ? choice.chosenTemplate() : std::nullopt;
        const TemplateRecord* chosen = record ? &*record : nullptr;
        if (text)
            DrawTemplateText(t, base, chosen, input.hourFormat);
        else
            DrawTemplateChart(t, base, chosen, input.hourFormat);
        break;
    }
    case ReportType::Day:
        if (text)
            DrawDayText(t, base, input, reportPage);
        else
            DrawDayChart(t, base, input, reportPage);
        break;
    case ReportType::Week:
        // The options never leave the week report in the graphical form.
        if (text)
            DrawWeekText(t, base, input, reportPage);
        break;
    }
}

} // namespace

void DrawReport(ReportTarget& target, double base, const ReportChoice& choice, int& reportPage) {
    // On a first entry the target is left untouched, not even cleared.
    if (choice.firstEntry)
        return;
    const bool landscape = choice.employees.landscape;
    if (target.IsPrinter())
        target.SetOrientation(landscape ? LandscapeOrientation : PortraitOrientation);
    else
        target.Clear();
    if (landscape)
        target.SetScale(LandscapeWidth, LandscapeHeight);
    else
        target.SetScale(PortraitWidth, PortraitHeight);
    target.SetFontSize(base);
    target.SetFontName(TimesFace);
    target.SetFontSize(base);
    target.SetBold(false);
    DrawChosen(target, base, choice, reportPage);
    // Only a printer has a document to end, and an aborted one is not ended here.
    if (target.IsPrinter() && !target.Aborted())
        target.EndDocument();
}
