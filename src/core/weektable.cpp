/*
 * Carries shifts between records, the text cells of the week table and the rows of a shift map. A
 * record's pairs of times become cell texts through writeWeekCells, and WeekRowRecord reads a row
 * of cells back into a record. Loading writes only the shifts that have both times, so a reused
 * row must go through ClearWeekTable first or old texts remain. Midnight at the end of a day is
 * "24:00" in a cell and 00:00 in a record; WeekCellText and WeekCellTimes convert between the two.
 */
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

// "HH:MM"; 24:00 only as an end, read as midnight.
QTime timeFromText(QStringView text, bool isEnd) {
    return ParseClockText(text, isEnd ? ClockMidnightEnd : 0);
}

// "HH:MM", written by hand: a week load formats thousands of cells.
void writeTimeText(QChar* out, int hour, int minute) {
    // Writes exactly five characters and no terminator; the caller provides the room. Hour may be
    // 24, for a midnight end.
    out[0] = QChar(u'0' + hour / 10);
    out[1] = QChar(u'0' + hour % 10);
    out[2] = u':';
    out[3] = QChar(u'0' + minute / 10);
    out[4] = QChar(u'0' + minute % 10);
}

void ensureColumns(QStringList& cells) {
    while (cells.size() < WeekTableColumns)
        cells.append(QString());
}

void ensureRows(QVector<bool>& rowChanged, int rows) {
    if (rowChanged.size() < rows)
        rowChanged.resize(rows);
}

} // namespace

// Row employeeCount is included, so the vector needs one element more than the count. Flags beyond
// that row keep their values.
void ClearRowChanged(QVector<bool>& rowChanged, int employeeCount) {
    ensureRows(rowChanged, employeeCount + 1);
    for (int row = 0; row <= employeeCount; ++row)
        rowChanged[row] = false;
}

void ClearWeekTable(QVector<QStringList>& weekTable, int employeeCount) {
    if (weekTable.size() < employeeCount + 1)
        weekTable.resize(employeeCount + 1);
    for (int row = 0; row <= employeeCount; ++row) {
        QStringList& cells = weekTable[row];
        ensureColumns(cells);
        // The spare column 14 keeps its text.
        for (int column = 0; column < WeekShiftColumns; ++column)
            cells[column].clear();
    }
}

QString WeekCellText(const QTime& start, const QTime& end) {
    // Only the end is turned into hour 24; a start at 00:00 stays "00:00".
    const int endHour = end == QTime(0, 0) ? HoursPerDay : end.hour();
    // Written in place: a week load makes thousands of these.
    QString text(2 * TimeTextLength + CellSeparator.size(), Qt::Uninitialized);
    QChar* out = text.data();
    writeTimeText(out, start.hour(), start.minute());
    // The string was created uninitialised, so the three writes together have to cover all 13
    // characters: 5 for the start, 3 for the separator, 5 for the end.
    std::copy(CellSeparator.cbegin(), CellSeparator.cend(), out + TimeTextLength);
    writeTimeText(out + TimeTextLength + CellSeparator.size(), endHour, end.minute());
    return text;
}

std::optional<ShiftTimes> WeekCellTimes(const QString& cell) {
    if (cell.size() < 2 * TimeTextLength)
        return std::nullopt;
    const QStringView text(cell);
    // Just the first and last five characters are read; what stands between them is not checked.
    const QTime in = timeFromText(text.left(TimeTextLength), false);
    const QTime out = timeFromText(text.right(TimeTextLength), true);
    if (!in.isValid() || !out.isValid())
        return std::nullopt;
    return ShiftTimes{in, out};
}

void LoadDayRow(ShiftMap& map, int row, int shiftCount, const ShiftRecord& record,
                const QDate& dayDate) {
    MarkRecordDay(map, row, dayIndex(dayDate), shiftCount, record);
}

namespace {

void writeWeekCells(QStringList& cells, int shiftCount, const ShiftRecord& record,
                    WeekCellTexts* texts) {
    for (int day = 0; day < 7; ++day) {
        for (int shift = 1; shift <= shiftCount; ++shift) {
            const auto& in = record.in(day, shift);
            const auto& out = record.out(day, shift);
            // A shift missing either time leaves its cell as it was, the same rule by which
            // MarkRecordDay skips it.
            if (in && out)
                cells[weekColumn(day, shift)] =
                    texts ? texts->text(*in, *out) : WeekCellText(*in, *out);
        }
    }
}

} // namespace

void LoadWeekRow(QVector<QStringList>& weekTable, int row, int shiftCount,
                 const ShiftRecord& record) {
    QStringList& cells = weekTable[row];
    ensureColumns(cells);
    writeWeekCells(cells, shiftCount, record, nullptr);
}

QStringList WeekRowCells(int shiftCount, const ShiftRecord& record, WeekCellTexts& texts) {
    // The list starts with empty cells, so no clearing is needed here, unlike in LoadWeekRow.
    QStringList cells(WeekTableColumns);
    writeWeekCells(cells, shiftCount, record, &texts);
    return cells;
}

const QString& WeekCellTexts::text(const QTime& start, const QTime& end) {
    // WeekCellText reads hours and minutes only.
    const auto minutes = [](const QTime& time) { return time.msecsSinceStartOfDay() / 60000; };
    // One number for each pair: 8:00 to 16:00 is 480 * 1440 + 960 = 692160. Keys are never
    // negative, which leaves -1 free to mark an unused entry.
    const int key = minutes(start) * MinutesPerDay + minutes(end);
    // Keys are spread over the whole day; a multiplicative hash spreads them over the table.
    const auto place = [this](int key) {
        // The mask works only while the table size is a power of two; it starts at 64 and doubles.
        const size_t mask = entries_.size() - 1;
        size_t at = (size_t(key) * 2654435761U) & mask;
        // Ends at the key's own entry or at the first free one, where the key belongs. The search
        // stops because at least half the table stays free.
        while (entries_[at].key >= 0 && entries_[at].key != key)
            at = (at + 1) & mask;
        return at;
    };
    // Growing comes before the lookup, since it moves the entries and would leave a reference
    // taken earlier dangling. With 64 entries it happens on the call after the 32nd text is
    // stored.
    if (2 * (used_ + 1) > int(entries_.size())) {
        std::vector<Entry> old(entries_.size() * 2);
        // After the swap place() already searches the larger table, so each old entry finds its
        // new position there.
        old.swap(entries_);
        for (Entry& entry : old)
            if (entry.key >= 0)
                entries_[place(entry.key)] = std::move(entry);
    }
    Entry& entry = entries_[place(key)];
    if (entry.key < 0) {
        entry.key = key;
        entry.text = WeekCellText(start, end);
        ++used_;
    }
    return entry.text;
}

ShiftRecord WeekRowRecord(const QStringList& cells) {
    ShiftRecord record;
    for (int day = 0; day < 7; ++day) {
        for (int shift = 1; shift <= ShiftsPerDay; ++shift) {
            const int column = weekColumn(day, shift);
            // A row shorter than the full week is accepted; its missing cells give empty fields,
            // as do cells without two readable times.
            if (column >= cells.size())
                continue;
            if (const auto times = WeekCellTimes(cells[column])) {
                record.in(day, shift) = times->in;
                record.out(day, shift) = times->out;
            }
        }
    }
    return record;
}
