#include "core/weekcell.h"

#include "core/clocktext.h"
#include "core/timetext.h"

#include <QTime>
#include <utility>

namespace {

constexpr int TimeTextLength = 5; // "HH:MM"
const QString EmptyWithPrompts = QStringLiteral("__:__ - __:__");
const QString EmptyWithBlanks = QStringLiteral("  :   -   :  ");

int startMinutes(const WeekShift& shift) {
    return shift.start.hour() * 60 + shift.start.minute();
}

// An end at midnight is 1440.
int endMinutes(const WeekShift& shift) {
    return shift.endsAtMidnight() ? MinutesPerDay : shift.end.hour() * 60 + shift.end.minute();
}

} // namespace

bool WeekCellIsEmpty(const QString& text) {
    return text.isEmpty() || text == EmptyWithPrompts || text == EmptyWithBlanks;
}

WeekCell ParseWeekCell(const QString& text) {
    const QTime start = ParseClockText(QStringView(text).left(TimeTextLength));
    const QTime end = ParseClockText(QStringView(text).right(TimeTextLength), ClockMidnightEnd);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    // An end of 00:00 is the end of the day and follows any start.
    const bool endsAtMidnight = end == QTime(0, 0);
    if (!endsAtMidnight && start >= end)
        return std::nullopt;
    // A start from 23:53 on would round to the end of the day, which begins no shift.
    if (SnapsToNextDay(start))
        return std::nullopt;
    return WeekShift{RoundToQuarter(start.minute(), start.hour()),
                     RoundToQuarter(end.minute(), end.hour()), true};
}

void MergeShifts(WeekCell& first, WeekCell& second) {
    if (startMinutes(*first) > startMinutes(*second))
        std::swap(first, second);
    if (endMinutes(*first) < startMinutes(*second))
        return;
    // They overlap or touch: one shift from the first start to the later end, which the editor
    // writes, so a midnight end is then written as typed.
    if (endMinutes(*first) < endMinutes(*second))
        first = WeekShift{first->start, second->end, true};
    second.reset();
}

WeekCellCommit CommitWeekCell(WeekRow& row, int column, const QString& editorText, bool placed) {
    if (WeekCellIsEmpty(editorText)) {
        if (placed)
            row.clear(column);
        return {};
    }
    const WeekCell typed = ParseWeekCell(editorText);
    if (!typed) {
        row.clear(column);
        return {};
    }
    return PlaceTypedShift(row, column, *typed);
}

WeekCellCommit PlaceTypedShift(WeekRow& row, int column, const WeekShift& shift) {
    WeekCellCommit result;
    WeekCell typed = shift;
    const bool secondShift = column % 2 == 1;
    const int other = secondShift ? column - 1 : column + 1;
    if (secondShift && row.isEmpty(other)) {
        // A lone second shift moves up into the first.
        row.setCell(other, typed);
        row.clear(column);
        result.otherColumn = other;
        return result;
    }
    WeekCell otherCell = row.cell(other);
    if (otherCell) {
        if (secondShift)
            MergeShifts(otherCell, typed);
        else
            MergeShifts(typed, otherCell);
        row.setCell(other, otherCell);
        result.otherColumn = other;
    }
    row.setCell(column, typed);
    result.editorText = WeekCellText(typed);
    return result;
}
