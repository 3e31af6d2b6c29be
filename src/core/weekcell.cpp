#include "core/weekcell.h"

#include "core/clocktext.h"
#include "core/timetext.h"

#include <QTime>
#include <utility>

namespace {

constexpr int TimeTextLength = 5; // "HH:MM"
const QString MidnightEnd = QStringLiteral("24:00");
const QString EmptyWithPrompts = QStringLiteral("__:__ - __:__");
const QString EmptyWithBlanks = QStringLiteral("  :   -   :  ");
const QString Separator = QStringLiteral(" - ");

// A time of day "HH:MM", else invalid.
QTime timeOfDay(QStringView text) {
    return ParseClockText(text);
}

QString timeText(const QTime& time) {
    return FormatTimeOfDay(time, Hours24);
}

// Minutes from the start of the day; an end at midnight, "24:00" or "00:00", is 1440.
int startMinutes(const QString& cell) {
    const QTime start = timeOfDay(cell.left(TimeTextLength));
    return start.hour() * 60 + start.minute();
}

int endMinutes(const QString& cell) {
    const QString end = cell.right(TimeTextLength);
    if (end == MidnightEnd)
        return MinutesPerDay;
    const QTime time = timeOfDay(end);
    const int minutes = time.hour() * 60 + time.minute();
    return minutes == 0 ? MinutesPerDay : minutes;
}

// The end of a cell as the editor writes it: midnight as "00:00".
QString writtenEnd(const QString& cell) {
    const QString end = cell.right(TimeTextLength);
    return end == MidnightEnd ? timeText(QTime(0, 0)) : end;
}

} // namespace

bool WeekCellIsEmpty(const QString& text) {
    return text.isEmpty() || text == EmptyWithPrompts || text == EmptyWithBlanks;
}

std::optional<QString> NormaliseWeekCell(const QString& text) {
    const QString startText = text.left(TimeTextLength);
    const QString endText = text.right(TimeTextLength);
    const QTime start = timeOfDay(startText);
    const QTime end = ParseClockText(endText, ClockMidnightEnd);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    // An end of 00:00 is the end of the day and follows any start.
    const bool endsAtMidnight = end == QTime(0, 0);
    if (!endsAtMidnight && start >= end)
        return std::nullopt;
    // A start from 23:53 on would round to the end of the day, which begins no shift.
    if (SnapsToNextDay(start))
        return std::nullopt;
    const QTime roundedStart = RoundToQuarter(start.minute(), start.hour());
    const QTime roundedEnd = RoundToQuarter(end.minute(), end.hour());
    return timeText(roundedStart) + Separator + timeText(roundedEnd);
}

void MergeShiftTexts(QString& first, QString& second) {
    if (startMinutes(first) > startMinutes(second))
        std::swap(first, second);
    if (endMinutes(first) < startMinutes(second))
        return;
    // They overlap or touch: one shift from the first start to the later end.
    if (endMinutes(first) < endMinutes(second))
        first = first.left(TimeTextLength) + Separator + writtenEnd(second);
    second.clear();
}

WeekCellCommit CommitWeekCell(QStringList& cells, int column, const QString& editorText,
                              bool placed) {
    WeekCellCommit result;
    if (WeekCellIsEmpty(editorText)) {
        if (placed)
            cells[column].clear();
        return result;
    }
    const std::optional<QString> typed = NormaliseWeekCell(editorText);
    if (!typed) {
        cells[column].clear();
        return result;
    }
    const bool secondShift = column % 2 == 1;
    const int other = secondShift ? column - 1 : column + 1;
    if (secondShift && cells[other].isEmpty()) {
        // A lone second shift moves up into the first.
        cells[other] = *typed;
        cells[column].clear();
        result.otherColumn = other;
        return result;
    }
    cells[column] = *typed;
    if (!cells[other].isEmpty()) {
        if (secondShift)
            MergeShiftTexts(cells[other], cells[column]);
        else
            MergeShiftTexts(cells[column], cells[other]);
        result.otherColumn = other;
    }
    result.editorText = cells[column];
    return result;
}
