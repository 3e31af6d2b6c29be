/*
 * Draws the paged employee reports in three layouts behind one paging routine. An entry point
 * makes a form on the stack and hands it to DrawEmployeePages, which counts the pages, settles
 * which to draw and reads the shifts once; DrawPage then calls the form's Header, Row for the
 * employees of the page and Close, and adds the page number. The target's font, bold and line
 * width carry over from call to call, so a form must leave Times at the base size, not bold, with
 * line width 1, for what follows it.
 */
#include "reports/employeereport.h"

#include "core/calendar.h"
#include "core/timetext.h"
#include "reports/reportgeometry.h"
#include "reports/reporttarget.h"
#include "reports/reporttext.h"

#include <QHash>
#include <cmath>

namespace {

constexpr double FooterLeft = 5;
constexpr double Margins = 10;

double PageHeight(bool landscape) {
    return landscape ? LandscapeHeight : PortraitHeight;
}

// A shift with a start but no end is taken to end at 00:00, which the chart in turn reads as the
// end of the day.
QTime EndOf(const ShiftRecord& shifts, int day, int shift) {
    return shifts.out(day, shift).value_or(QTime(0, 0));
}

// One paged report of the employees: its page header, its rows and what closes a page.
class EmployeeForm {
public:
    virtual ~EmployeeForm() = default;
    virtual int RowsPerPage(bool landscape) const = 0;
    virtual void Header(ReportTarget& t, double base, const QDate& date) const = 0;
    // row counts from 0 on the page, not in the list; shifts may be null, which leaves a row with
    // its name and rules but no shifts.
    virtual void Row(ReportTarget& t, double base, int row, const EmployeeRecord& employee,
                     const ShiftRecord* shifts, const QDate& date) const = 0;
    // lastRow is the last row drawn on this page, so a part-filled page is closed right below its
    // last name.
    virtual void Close(ReportTarget& t, double base, int lastRow) const = 0;
    int hourFormat = 24;
};

void DrawPage(ReportTarget& t, double base, const EmployeeReportInput& input,
              const WeekSources& sources, const EmployeeForm& form, int page, int rows) {
    const QVector<EmployeeRecord>& employees = *input.employees;
    form.Header(t, base, input.date);
    const int first = page * rows;
    // With 70 employees at 30 rows, page 2 starts at index 60 and draws min(30, 10) = 10 rows.
    const int count = std::min<int>(rows, employees.size() - first);
    for (int row = 0; row < count; ++row) {
        const EmployeeRecord& employee = employees[first + row];
        form.Row(t, base, row, employee, GoverningRecord(sources, employee), input.date);
    }
    form.Close(t, base, count - 1);
    t.SetFontName(TimesFace);
    t.SetFontSize(base);
    t.SetBold(false);
    t.PrintAt(FooterLeft, PageHeight(input.landscape) - 2,
              ReportCaption(QT_TRANSLATE_NOOP("Reports", "Page")) + ' ' +
                  QString::number(page + 1));
}

void DrawEmployeePages(ReportTarget& t, double base, const EmployeeReportInput& input,
                       int& reportPage, EmployeeForm& form) {
    if (!input.date.isValid() || !input.employees || input.employees->isEmpty())
        return;
    form.hourFormat = input.hourFormat;
    const int rows = form.RowsPerPage(input.landscape);
    // Rounds up: 61 employees at 30 rows give (61 + 29) / 30 = 3 pages, while 60 give 89 / 30 = 2.
    const int pages = (int(input.employees->size()) + rows - 1) / rows;
    const int last = pages - 1;
    // The corrected page goes back to the caller: with 3 pages, 5 becomes 2 and -1 becomes 0.
    reportPage = std::max(0, std::min(reportPage, last));
    if (!t.IsPrinter()) {
        // The preview reads shifts just for the employees it shows. DrawPage still indexes the
        // full list, so it gets the real page number and not 0.
        const QVector<EmployeeRecord> shown = input.employees->mid(reportPage * rows, rows);
        if (const auto sources = input.loadSources(input.date, shown))
            DrawPage(t, base, input, *sources, form, reportPage, rows);
        return;
    }
    reportPage = 0;
    const auto sources = input.loadSources(input.date, *input.employees);
    if (!sources)
        return;
    const auto goOn = [&](int done) { return !input.progress || input.progress(done, pages); };
    if (!goOn(0)) {
        t.AbortDocument();
        return;
    }
    for (int page = 0; page <= last; ++page) {
        DrawPage(t, base, input, *sources, form, page, rows);
        // The last page is reported too, and a false answer there still abandons the document.
        if (!goOn(page + 1)) {
            t.AbortDocument();
            return;
        }
        if (page != last)
            t.NewPage();
    }
}

QString DayTitle(const QDate& date) {
    return ReportCaption(QT_TRANSLATE_NOOP("Reports", "Schedule for ")) +
           WeekdayNames()[WeekdayNumber(date) - 1] + QStringLiteral(", ") + ReportDateText(date);
}

// The day's table: names, and the shifts in "Courier New".
class DayTextForm : public EmployeeForm {
public:
    int RowsPerPage(bool landscape) const override { return DayRowsPerPage(landscape); }

    void Header(ReportTarget& t, double base, const QDate& date) const override {
        t.SetBold(true);
        t.SetFontSize(base * TitleScale);
        t.PrintAt(Left, 3, DayTitle(date));
        t.SetFontSize(base);
        t.PrintAt(Left, 5, ReportCaption(QT_TRANSLATE_NOOP("Reports", "Name")));
        t.PrintAt(40, 5, ReportCaption(QT_TRANSLATE_NOOP("Reports", "Shift 1")));
        t.PrintAt(65, 5, ReportCaption(QT_TRANSLATE_NOOP("Reports", "Shift 2")));
        t.SetBold(false);
        t.Line({Left, 5.9}, {Right, 5.9});
        ColumnRules(t, 5, 6);
    }

    void Row(ReportTarget& t, double, int row, const EmployeeRecord& employee,
             const ShiftRecord* shifts, const QDate& date) const override {
        t.PrintClipped(Left, row + 6, employee.name, NameRule);
        t.SetFontName(CourierFace);
        // Formats other than Hours12 start four units further right: shift 1 at 36.5 instead of
        // 32.5, shift 2 at 62.5 instead of 58.5.
        const double offset = hourFormat == Hours12 ? 0 : 4;
        const int day = WeekdayNumber(date) - 1;
        for (int shift = 1; shifts && shift <= 2; ++shift) {
            const auto& in = shifts->in(day, shift);
            if (in)
                t.PrintAt(26 * (shift - 1) + 32.5 + offset, row + 6,
                          ReportShiftText(*in, EndOf(*shifts, day, shift), hourFormat));
        }
        // Draws the row's top line only; the line below comes from the next row or, after the
        // last, from Close.
        t.Line({Left, row + 5.8}, {Right, row + 5.8});
        ColumnRules(t, row + 5.8, row + 6.8);
        t.SetFontName(TimesFace);
    }

    void Close(ReportTarget& t, double, int lastRow) const override {
        t.Line({Left, lastRow + 6.8}, {Right, lastRow + 6.8});
    }

private:
    static constexpr double Left = 8;
    static constexpr double NameRule = 31;
    static constexpr double Right = 83;
    // The rules stand 26 units apart, the same step by which Row moves from shift 1 to shift 2.
    static void ColumnRules(ReportTarget& t, double top, double bottom) {
        for (double x : {NameRule, 57.0, Right})
            t.Line({x, top}, {x, bottom});
    }
};

// The day's chart: a grey bar per shift on the 24-hour axis.
class DayChartForm : public EmployeeForm {
public:
    int RowsPerPage(bool landscape) const override { return DayRowsPerPage(landscape); }

    void Header(ReportTarget& t, double base, const QDate& date) const override {
        t.SetBold(true);
        t.SetFontSize(base * TitleScale);
        t.PrintAt(Left, 3, DayTitle(date));
        t.SetFontSize(base);
        t.SetBold(false);
        t.Line({Left, 6.8}, {Right, 6.8});
        t.SetLineWidth(2);
        // Counts 0 to 24 inclusive, so the ticks run from 28 to 28 + 96 = 124, the right edge.
        for (int hour = 0; hour <= HoursInDay; ++hour)
            t.Line({Origin + 4 * hour, 6}, {Origin + 4 * hour, 7});
        t.SetLineWidth(1);
    }

    void Row(ReportTarget& t, double, int row, const EmployeeRecord& employee,
             const ShiftRecord* shifts, const QDate& date) const override {
        // The names end where the axis begins.
        t.PrintClipped(Left, row + 7, employee.name, Origin);
        const double top = row + 6.8;
        const double bottom = row + 7.8;
        const int day = WeekdayNumber(date) - 1;
        // The bars come before the vertical lines, which would otherwise be hidden beneath them.
        for (int shift = 1; shifts && shift <= 2; ++shift) {
            const auto& in = shifts->in(day, shift);
            if (!in)
                continue;
            const QTime out = EndOf(*shifts, day, shift);
            // An end at 00:00 becomes hour 24: a shift from 18:00 to 00:00 then fills the axis to
            // its right end instead of running back to its start.
            const int outHour = out == QTime(0, 0) ? HoursInDay : out.hour();
            t.FilledBox({ChartX(Origin, in->hour(), in->minute()), top},
                        {ChartX(Origin, outHour, out.minute()), bottom}, ReportGrey);
        }
        t.Line({Left, bottom}, {Right, bottom});
        // The hour and the half-hour lines lie apart, so drawing all of one pen and then all of
        // the other changes no pixel and changes the pen twice instead of at every line.
        t.SetLineWidth(2);
        for (int hour = 0; hour <= HoursInDay; ++hour)
            t.Line({Origin + 4 * hour, top}, {Origin + 4 * hour, bottom});
        t.SetLineWidth(1);
        // Stops before 24, as another half-hour line would fall at 126, beyond the right edge at
        // 124.
        for (int hour = 0; hour < HoursInDay; ++hour)
            t.Line({Origin + 2 + 4 * hour, top}, {Origin + 2 + 4 * hour, bottom}, ReportGrey);
    }

    // Every row closes itself; the page ends with the hour labels over the ticks.
    void Close(ReportTarget& t, double base, int) const override {
        t.SetFontSize(base * HourLabelScale);
        for (int hour = 0; hour < HoursInDay; ++hour) {
            // A label starts one unit left of its tick, a wide one half a unit more: hour 10 has
            // its tick at 68 and its label at 67 or 66.5.
            const double x = Origin - 1 + 4 * hour - (HourLabelIsWide(hour, hourFormat) ? 0.5 : 0);
            t.PrintAt(x, 5.3, HourLabelText(hour, hourFormat));
        }
        t.SetFontSize(base);
    }

private:
    static constexpr double Left = 5;
    static constexpr double Right = 124;
    static constexpr double Origin = 28;
};

// The week's table: two lines per employee, the times in "Courier New".
class WeekTextForm : public EmployeeForm {
public:
    int RowsPerPage(bool landscape) const override { return WeekRowsPerPage(landscape); }

    void Header(ReportTarget& t, double base, const QDate& date) const override {
        const QDate start = WeekStartDate(date);
        t.SetBold(true);
        t.SetFontSize(base * TitleScale);
        t.PrintAt(Left, 2,
                  ReportCaption(QT_TRANSLATE_NOOP("Reports", "Schedule for the week of ")) +
                      ReportDateText(start));
        t.SetFontSize(base);
        t.PrintAt(Left, 5, ReportCaption(QT_TRANSLATE_NOOP("Reports", "Name")));
        for (const DayHeading& heading : DayHeadings)
            t.PrintAt(heading.x, 4, ReportCaption(heading.name));
        // Printed while bold is still on, so the widths measured to fit the dates are those of the
        // bold text that is drawn.
        PrintDates(t, base, start);
        t.SetBold(false);
        t.Line({Left, 5.9}, {Right, 5.9});
        ColumnRules(t, 5, 7);
    }

    // Every row starts and ends in "Times New Roman" at the base size, which the header leaves;
    // the times' font is taken only for a row that has times.
    void Row(ReportTarget& t, double base, int row, const EmployeeRecord& employee,
             const ShiftRecord* shifts, const QDate&) const override {
        // Half a line between the two shift lines at 2 * row + 6 and 2 * row + 7, so the name
        // stands midway beside them.
        t.PrintClipped(Left, 2 * row + 6.5, employee.name, FirstRule);
        const double offset = hourFormat == Hours12 ? 0 : 1;
        bool timeFont = false;
        for (int day = 0; shifts && day < DaysInWeek; ++day)
            for (int shift = 1; shift <= 2; ++shift) {
                const auto& in = shifts->in(day, shift);
                if (!in)
                    continue;
                if (!timeFont) {
                    t.SetFontName(CourierFace);
                    t.SetFontSize(WeekTimeFontSize(base, hourFormat));
                    timeFont = true;
                }
                const double y = 2 * row + shift + 5;
                // 26 and 14 are FirstRule and ColumnWidth written out, and must change with them.
                // Before the offset, day 2 has its start at 54 and its end at 61.5, ahead of the
                // next rule at 68.
                t.PrintAt(26 + 14 * day + offset, y, TimeText(*in, Start));
                t.PrintAt(33.5 + 14 * day + offset, y, TimeText(EndOf(*shifts, day, shift), End));
            }
        t.Line({Left, 2 * row + 5.8}, {Right, 2 * row + 5.8});
        ColumnRules(t, 2 * row + 5.8, 2 * row + 7.8);
        if (timeFont) {
            t.SetFontName(TimesFace);
            t.SetFontSize(base);
        }
    }

    void Close(ReportTarget& t, double, int lastRow) const override {
        t.Line({Left, 2 * lastRow + 7.8}, {Right, 2 * lastRow + 7.8});
    }

private:
    // Picks the table in timeTexts: 08:00 as a start and 08:00 as an end are different texts, so
    // they cannot share one.
    enum TimeEnd { Start, End };
    // A start reads "hh:mm -", an end "hh:mm"; a week's rows repeat a few dozen times, so each
    // text is made once per report.
    const QString& TimeText(const QTime& time, TimeEnd end) const {
        QHash<int, QString>& texts = timeTexts[end];
        const int key = time.msecsSinceStartOfDay();
        auto text = texts.find(key);
        if (text == texts.end()) {
            QString made = WeekReportTimeText(time, hourFormat);
            if (end == Start)
                made += QStringLiteral(" -");
            text = texts.insert(key, made);
        }
        // The reference is valid only until the next text is added, so it is used up in the
        // PrintAt it was fetched for.
        return *text;
    }
    // Mutable because Row is const. The key is the time alone, without the hour format, which
    // works because one form draws one report in one format.
    mutable QHash<int, QString> timeTexts[2];

    struct DayHeading {
        double x;
        const char* name;
    };
    // Begins with Sunday, the order in which Row reads days 0 to 6 of a shift record. The x values
    // are set per heading and do not follow from ColumnWidth.
    static constexpr DayHeading DayHeadings[DaysInWeek] = {
        {30, QT_TRANSLATE_NOOP("Reports", "Sunday")},
        {43, QT_TRANSLATE_NOOP("Reports", "Monday")},
        {57, QT_TRANSLATE_NOOP("Reports", "Tuesday")},
        {70, QT_TRANSLATE_NOOP("Reports", "Wednesday")},
        {85, QT_TRANSLATE_NOOP("Reports", "Thursday")},
        {100, QT_TRANSLATE_NOOP("Reports", "Friday")},
        {113, QT_TRANSLATE_NOOP("Reports", "Saturday")}};
    static constexpr double Left = 5;
    static constexpr double FirstRule = 26;
    // Seven columns of 14 from FirstRule at 26 end exactly at Right, 124.
    static constexpr double ColumnWidth = 14;
    static constexpr double DateIndent = 4;
    // A date ends this far before its column's rule.
    static constexpr double DateGap = 0.3;
    static constexpr double Right = 124;
    static void ColumnRules(ReportTarget& t, double top, double bottom) {
        for (int column = 0; column <= DaysInWeek; ++column)
            t.Line({FirstRule + ColumnWidth * column, top},
                   {FirstRule + ColumnWidth * column, bottom});
    }
    // A short date form wider than its column (the C locale's "31 May 2026") is printed
    // smaller, one size for the seven, so that each ends before its rule. Every page of a report
    // prints the same dates, so they are measured on the first.
    void PrintDates(ReportTarget& t, double base, const QDate& start) const {
        if (!dates || dates->start != start || dates->base != base)
            dates = FitDates(t, base, start);
        // Set even when the dates were kept, since the header has just gone back to the base size.
        t.SetFontSize(dates->size);
        for (int day = 0; day < DaysInWeek; ++day)
            t.PrintAt(FirstRule + ColumnWidth * day + DateIndent, 5, dates->texts[day]);
        t.SetFontSize(base);
    }
    struct FittedDates {
        QDate start;
        double base;
        QStringList texts;
        double size;
    };
    // Leaves the target's font size changed.
    static FittedDates FitDates(ReportTarget& t, double base, const QDate& start) {
        // Measures at the size in force, so the caller must have set base first.
        QStringList texts;
        double widest = 0;
        for (int day = 0; day < DaysInWeek; ++day) {
            texts << ReportDateText(AddDays(start, day));
            widest = std::max(widest, t.TextWidth(texts.back()));
        }
        const double room = ColumnWidth - DateIndent - DateGap;
        if (widest <= room)
            return {start, base, texts, base};
        // Scales by the widest date. The room is 14 - 4 - 0.3 = 9.7, so at base 10 a width of
        // 12.125 gives 10 * 9.7 / 12.125 = 8.
        double size = base * room / widest;
        t.SetFontSize(size);
        // Hinting does not scale quite linearly; a few small steps make up for it.
        const auto tooWide = [&] {
            for (const QString& text : texts)
                if (t.TextWidth(text) > room)
                    return true;
            return false;
        };
        // Bounded, so it ends even if the widths stop shrinking: ten steps take off about 26
        // percent at most, and the size reached then is used as it is.
        for (int step = 0; step < 10 && tooWide(); ++step) {
            size *= 0.97;
            t.SetFontSize(size);
        }
        return {start, base, texts, size};
    }
    mutable std::optional<FittedDates> dates;
};

} // namespace

int DayRowsPerPage(bool landscape) {
    return int(PageHeight(landscape) - Margins);
}

int WeekRowsPerPage(bool landscape) {
    // Half of the day's units, rounded to the nearest: 57 units give 28.5 and so 29 rows, where a
    // plain cast would give 28.
    return int(std::lround((PageHeight(landscape) - Margins) / 2));
}

void DrawDayText(ReportTarget& target, double base, const EmployeeReportInput& input,
                 int& reportPage) {
    DayTextForm form;
    DrawEmployeePages(target, base, input, reportPage, form);
}

void DrawDayChart(ReportTarget& target, double base, const EmployeeReportInput& input,
                  int& reportPage) {
    DayChartForm form;
    DrawEmployeePages(target, base, input, reportPage, form);
}

void DrawWeekText(ReportTarget& target, double base, const EmployeeReportInput& input,
                  int& reportPage) {
    // A fresh form per call matters here: its kept dates and time texts fit one target and one
    // hour format.
    WeekTextForm form;
    DrawEmployeePages(target, base, input, reportPage, form);
}
