#include "weekrowtext.h"

#include "core/clocktext.h"

#include <QTime>

namespace {

constexpr int TimeTextLength = 5;

} // namespace

WeekCell WeekCellOfText(const QString& text) {
    if (text.size() < 2 * TimeTextLength)
        return std::nullopt;
    const QStringView view(text);
    const QTime start = ParseClockText(view.left(TimeTextLength));
    const QStringView endText = view.right(TimeTextLength);
    const QTime end = ParseClockText(endText, ClockMidnightEnd);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return WeekShift{start, end, endText != QStringLiteral("24:00")};
}

void SetCellText(WeekRow& row, int column, const QString& text) {
    row.setCell(column, WeekCellOfText(text));
}

WeekRow WeekRowOfTexts(const QStringList& texts) {
    WeekRow row;
    for (int column = 0; column < texts.size(); ++column)
        SetCellText(row, column, texts[column]);
    return row;
}

QStringList WeekRowTexts(const WeekRow& row) {
    QStringList texts;
    for (int column = 0; column < WeekTableColumns; ++column)
        texts.append(row.text(column));
    return texts;
}
