/*
 * Draws one template as a page with a title, a row for each weekday and rules between the rows.
 * DrawTemplate() draws this common frame and calls the functions of a TemplateForm for the
 * headings, each day's shifts and the scale, which is where table and chart differ. Font and line
 * width stay on the target from one step to the next, so a step that changes them affects those
 * after it. The caller must set the report scale first.
 */
#include "reports/templatereport.h"

#include "core/calendar.h"
#include "core/timetext.h"
#include "reports/reportgeometry.h"
#include "reports/reporttarget.h"
#include "reports/reporttext.h"

namespace {

constexpr double Left = 8;
constexpr double TitleY = 5;
// Seven rows of one unit each: the last one starts at 6 + 8.8 and ends at 15.8, which is
// TableBottom, so the two move together.
constexpr double TableTop = 8.8;
constexpr double TableBottom = 15.8;
constexpr double TextRight = 73;
constexpr double ChartRight = 117;
// Hour 0 of the chart. At four units an hour, hour 24 falls on 21 + 96 = 117, which is ChartRight.
constexpr double ChartOrigin = 21;

// What the two forms draw differently inside the common frame.
struct TemplateForm {
    double titleScale;
    double right;
    void (*headings)(ReportTarget&, double base, int hourFormat);
    void (*shifts)(ReportTarget&, const ShiftRecord&, int day, int hourFormat);
    void (*scale)(ReportTarget&, double base, int hourFormat);
};

void TextHeadings(ReportTarget& t, double base, int) {
    // Bold is still on from the title, so the headings print bold until it is switched off below.
    t.SetFontSize(base);
    t.PrintAt(8, 8,
              QStringLiteral("   ") + ReportCaption(QT_TRANSLATE_NOOP("Reports", "Day")) +
                  QStringLiteral("   "));
    t.PrintAt(30, 8, ReportCaption(QT_TRANSLATE_NOOP("Reports", "Shift 1")));
    t.PrintAt(55, 8, ReportCaption(QT_TRANSLATE_NOOP("Reports", "Shift 2")));
    t.SetBold(false);
    // With the rule the row loop draws at 8.8 for the first day, this makes a double line under
    // the headings.
    t.Line({Left, 8.9}, {TextRight, 8.9});
    for (double x : {21.0, 47.0, TextRight})
        t.Line({x, 8}, {x, TableBottom});
}

void ChartHeadings(ReportTarget& t, double, int) {
    t.SetBold(false);
}

void TextShifts(ReportTarget& t, const ShiftRecord& shifts, int day, int hourFormat) {
    // The 12-hour text is longer and starts four units further left: the shifts stand at x = 25
    // and 51, against 29 and 55 in the 24-hour form.
    const double offset = hourFormat == Hours12 ? 0 : 4;
    for (int shift = 1; shift <= 2; ++shift) {
        const auto& in = shifts.in(day, shift);
        // No start time means no such shift. The loop goes on, as a day may have only the second
        // one.
        if (!in)
            continue;
        t.PrintAt(26 * shift + offset - 1, day + 9,
                  ReportShiftText(*in, shifts.out(day, shift).value_or(QTime(0, 0)), hourFormat));
    }
}

void ChartShifts(ReportTarget& t, const ShiftRecord& shifts, int day, int) {
    for (int shift = 1; shift <= 2; ++shift) {
        const auto& in = shifts.in(day, shift);
        if (!in)
            continue;
        const QTime out = shifts.out(day, shift).value_or(QTime(0, 0));
        // Midnight ends the day, so it counts as hour 24; as hour 0 the bar would run back to the
        // left of its start. A shift from 9:00 to 17:30 spans x = 57 to 91.
        const int outHour = out == QTime(0, 0) ? HoursInDay : out.hour();
        t.FilledBox({ChartX(ChartOrigin, in->hour(), in->minute()), day + TableTop},
                    {ChartX(ChartOrigin, outHour, out.minute()), day + TableTop + 1}, ReportGrey);
    }
}

// Fills the slot of the text form, since DrawTemplate() calls scale without a null test.
void NoScale(ReportTarget&, double, int) {}

void ChartScale(ReportTarget& t, double base, int hourFormat) {
    t.SetFontSize(base * HourLabelScale);
    // The round for hour 24 draws just the closing line at x = 117, without a label or a half-hour
    // line.
    for (int hour = 0; hour <= HoursInDay; ++hour) {
        if (hour < HoursInDay) {
            // A label starts one unit left of its hour line, or one and a half with two digits:
            // 9:00 at 56 for the line at 57, 10:00 at 59.5 for the line at 61.
            const double x = 20 + 4 * hour - (HourLabelIsWide(hour, hourFormat) ? 0.5 : 0);
            t.PrintAt(x, 7.3, HourLabelText(hour, hourFormat));
        }
        t.SetLineWidth(2);
        t.Line({ChartOrigin + 4 * hour, 8}, {ChartOrigin + 4 * hour, TableBottom});
        // The width stays on the target, so it goes back to 1 for the half-hour line and the
        // drawing that follows.
        t.SetLineWidth(1);
        if (hour < HoursInDay)
            t.Line({23.0 + 4 * hour, TableTop}, {23.0 + 4 * hour, TableBottom}, ReportGrey);
    }
    t.SetFontSize(base);
}

constexpr TemplateForm TextForm{TitleScale, TextRight, TextHeadings, TextShifts, NoScale};
constexpr TemplateForm ChartForm{1, ChartRight, ChartHeadings, ChartShifts, ChartScale};

void DrawTemplate(ReportTarget& t, double base, const TemplateRecord* record, int hourFormat,
                  const TemplateForm& form) {
    if (!record)
        return;
    t.SetBold(true);
    t.SetFontSize(base * form.titleScale);
    t.PrintAt(Left, TitleY,
              ReportCaption(QT_TRANSLATE_NOOP("Reports", "Schedule Template:  ")) + record->name);
    form.headings(t, base, hourFormat);
    t.SetFontSize(base);
    t.SetBold(false);
    const auto names = WeekdayNames();
    for (int day = 0; day < DaysInWeek; ++day) {
        t.PrintAt(Left, day + 9, names[day]);
        form.shifts(t, record->shifts, day, hourFormat);
        t.Line({Left, day + TableTop}, {form.right, day + TableTop});
    }
    t.Line({Left, TableBottom}, {form.right, TableBottom});
    // Comes last, so that the hour lines lie over the grey bars and not under them.
    form.scale(t, base, hourFormat);
}

} // namespace

void DrawTemplateText(ReportTarget& target, double base, const TemplateRecord* record,
                      int hourFormat) {
    DrawTemplate(target, base, record, hourFormat, TextForm);
}

void DrawTemplateChart(ReportTarget& target, double base, const TemplateRecord* record,
                       int hourFormat) {
    DrawTemplate(target, base, record, hourFormat, ChartForm);
}
