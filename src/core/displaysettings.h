#pragma once

#include <QString>
#include <QTime>
#include <optional>

// What the window shows for all tabs: the start-up, the hour format, and the stored values of
// the shift time fields, which the Template and the Day grid share.
struct DisplaySettings {
    bool Loading = true;
    int HourFormat = 24;
    QString TimeMask = QStringLiteral("##:##");
    // The lstDays selection, or on the Day tab the lstNames one, kept while a tab is locked.
    int SavedDayIndex = 0;
    // Stored values of the shift time fields; NoDate-like empties are nullopt.
    std::optional<QTime> TimeFrom1, TimeTo1, TimeFrom2, TimeTo2;
};
