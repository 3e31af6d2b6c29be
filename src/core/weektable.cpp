#include "core/weektable.h"

#include "core/calendar.h"
#include "core/clocktext.h"

#include <algorithm>

namespace {

constexpr int TimeTextLength = 5; // "HH:MM"
const QString CellSeparator = QStringLiteral(" - ");

int dayIndex(const QDate& date) {
    return WeekdayNumber(date) - 1;
}

int weekColumn(int day, int shift) {
    // Day 3, shift 2 is column 7. A shift number above 2 would land on the next day's columns.
    return 2 * day + shift - 1;
}

// "HH:MM", written by hand: the grid formats every cell it paints.
void writeTimeText(QChar* out, int hour, int minute) {
    // Writes exactly five characters and no terminator; the caller provides the room. Hour may be
    // 24, for a midnight end.
    out[0] = QChar(u'0' + hour / 10);
    out[1] = QChar(u'0' + hour % 10);
    out[2] = u':';
    out[3] = QChar(u'0' + minute / 10);
    out[4] = QChar(u'0' + minute % 10);
}

// "HH:MM - HH:MM" of two minutes of the day; an end of 1440 is written "24:00".
QString cellText(int start, int end) {
    QString text(2 * TimeTextLength + CellSeparator.size(), Qt::Uninitialized);
    QChar* out = text.data();
    writeTimeText(out, start / 60, start % 60);
    std::copy(CellSeparator.cbegin(), CellSeparator.cend(), out + TimeTextLength);
    writeTimeText(out + TimeTextLength + CellSeparator.size(), end / 60, end % 60);
    return text;
}

// Seconds are dropped: a cell shows, keeps and saves minutes.
int minuteOf(const QTime& time) {
    return time.hour() * 60 + time.minute();
}

// An end as a row keeps it: a midnight loaded is 1440, one typed is 0.
int endMinute(const QTime& end, bool midnightTyped) {
    if (end == QTime(0, 0))
        return midnightTyped ? 0 : MinutesPerDay;
    return minuteOf(end);
}

void ensureRows(QVector<bool>& rowChanged, int rows) {
    if (rowChanged.size() < rows)
        rowChanged.resize(rows);
}

} // namespace

QString WeekCellText(const WeekCell& cell) {
    if (!cell)
        return QString();
    return cellText(minuteOf(cell->start), endMinute(cell->end, cell->midnightTyped));
}

WeekRow::WeekRow(const ShiftRecord& record, int shiftCount) {
    for (int day = 0; day < 7; ++day) {
        for (int shift = 1; shift <= shiftCount && shift <= ShiftsPerDay; ++shift) {
            const auto& in = record.in(day, shift);
            const auto& out = record.out(day, shift);
            if (in && out)
                cells_[weekColumn(day, shift)] = {qint16(minuteOf(*in)),
                                                  qint16(endMinute(*out, false))};
        }
    }
}

WeekCell WeekRow::cell(int column) const {
    if (isEmpty(column))
        return std::nullopt;
    constexpr int MsecsPerMinute = 60 * 1000;
    const Cell& cell = cells_[column];
    return WeekShift{QTime::fromMSecsSinceStartOfDay(cell.start * MsecsPerMinute),
                     QTime::fromMSecsSinceStartOfDay(cell.end % MinutesPerDay * MsecsPerMinute),
                     cell.end == 0};
}

void WeekRow::setCell(int column, const WeekCell& cell) {
    if (!inRow(column))
        return;
    cells_[column] = cell ? Cell{qint16(minuteOf(cell->start)),
                                 qint16(endMinute(cell->end, cell->midnightTyped))}
                          : Cell{};
}

// Row employeeCount is included, so the vector needs one element more than the count. Flags beyond
// that row keep their values.
void ClearRowChanged(QVector<bool>& rowChanged, int employeeCount) {
    ensureRows(rowChanged, employeeCount + 1);
    for (int row = 0; row <= employeeCount; ++row)
        rowChanged[row] = false;
}

void ClearWeekTable(WeekTableRows& weekTable, int employeeCount) {
    if (weekTable.size() < employeeCount + 1)
        weekTable.resize(employeeCount + 1);
    for (int row = 0; row <= employeeCount; ++row)
        weekTable[row].clear();
}

void LoadDayRow(ShiftMap& map, int row, int shiftCount, const ShiftRecord& record,
                const QDate& dayDate) {
    MarkRecordDay(map, row, dayIndex(dayDate), shiftCount, record);
}

void LoadWeekRow(WeekTableRows& weekTable, int row, int shiftCount, const ShiftRecord& record) {
    const WeekRow loaded(record, shiftCount);
    WeekRow& cells = weekTable[row];
    for (int column = 0; column < WeekShiftColumns; ++column)
        if (!loaded.isEmpty(column))
            cells.setCell(column, loaded.cell(column));
}

ShiftRecord WeekRowRecord(const WeekRow& row) {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        for (int shift = 1; shift <= ShiftsPerDay; ++shift) {
            if (const WeekCell cell = row.cell(weekColumn(day, shift))) {
                record.in(day, shift) = cell->start;
                record.out(day, shift) = cell->end;
            }
        }
    }
    return record;
}
