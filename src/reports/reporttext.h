#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The texts the reports print: times, hour labels, dates and the fixed captions.

// "hh:mm" or "hh:mm AMPM" by hour format; an end at midnight reads 00:00 or 12:00 AM.
QString ReportTimeText(const QTime& time, int hourFormat);
// A shift as "start - end" in ReportTimeText's form.
QString ReportShiftText(const QTime& start, const QTime& end, int hourFormat);
// The week report's form: "hh:mm" or "hh:mmA" / "hh:mmP", a leading zero shown as a blank.
QString WeekReportTimeText(const QTime& time, int hourFormat);
// A chart's hour label: "0:00" ... "23:00", or "12am", "1am" ... "11pm".
QString HourLabelText(int hour, int hourFormat);
// The number the label shows has two digits, so the label stands half a unit further left.
bool HourLabelIsWide(int hour, int hourFormat);
// The system's short date form.
QString ReportDateText(const QDate& date);
// The font size of the week report's times: 5/6 (24-hour) or 3/4 (12-hour) of the base size,
// rounded to a whole number with halves to the even neighbour.
double WeekTimeFontSize(double base, int hourFormat);
// A fixed caption of the reports, translated.
QString ReportCaption(const char* text);
