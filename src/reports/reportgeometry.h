#pragma once

// Report scales in units per page, and the sizes relative to the base font size.
inline constexpr double LandscapeWidth = 130;
inline constexpr double LandscapeHeight = 42;
inline constexpr double PortraitWidth = 100;
inline constexpr double PortraitHeight = 55;
inline constexpr double TitleScale = 7.0 / 6;
inline constexpr double HourLabelScale = 4.0 / 6;
// The base font size on paper.
inline constexpr double PrinterBaseSize = 12;
inline constexpr int DaysInWeek = 7;
inline constexpr int HoursInDay = 24;
inline constexpr int QuarterMinutes = 15;

// Where a time stands on a chart's axis, one unit per quarter hour from origin; an end at
// midnight counts as hour 24.
inline double ChartX(double origin, int hour, int minute) {
    return origin + 4 * hour + double(minute) / QuarterMinutes;
}
