#include "core/timetext.h"

#include <QRegularExpression>

namespace {

const QString AmText = QStringLiteral("AM");
const QString PmText = QStringLiteral("PM");

// Minutes up to each bound snap to the quarter beside it; the last bound carries to the hour.
struct QuarterSnap {
    int lastMinute;
    int snapped;
};
constexpr QuarterSnap QuarterSnaps[] = {{7, 0}, {22, 15}, {37, 30}, {52, 45}, {59, 60}};

} // namespace

QString ShiftFieldMask(int hourFormat) {
    return hourFormat == Hours12 ? TimeMask12 : TimeMask24;
}

QString TimeDisplayFormat(int hourFormat) {
    return hourFormat == Hours12 ? TimeFormat12 : TimeFormat24;
}

QTime RoundToQuarter(int minute, int hour) {
    int snapped = 0;
    for (const QuarterSnap& snap : QuarterSnaps) {
        if (minute <= snap.lastMinute) {
            snapped = snap.snapped;
            break;
        }
    }
    const int minutes = hour * 60 + snapped;
    return QTime((minutes / 60) % 24, minutes % 60);
}

bool SnapsToNextDay(const QTime& time) {
    return time.hour() == 23 && RoundToQuarter(time.minute(), time.hour()) == QTime(0, 0);
}

QString FormatTimeOfDay(const QTime& time, int hourFormat) {
    const QString minutes = QString::number(time.minute()).rightJustified(2, '0');
    if (hourFormat != Hours12)
        return QString::number(time.hour()).rightJustified(2, '0') + ':' + minutes;
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QString::number(hour12).rightJustified(2, '0') + ':' + minutes + ' ' +
           (time.hour() < 12 ? AmText : PmText);
}

std::optional<QTime> ParseTimeField(const QString& text, int hourFormat) {
    static const QRegularExpression form(QStringLiteral("^(\\d\\d):(\\d\\d)(?: (AM|PM))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // An unfilled AM/PM part of the 12-hour mask shows as prompt characters.
    QString shown = text;
    while (shown.endsWith('_') || shown.endsWith(' '))
        shown.chop(1);
    const QRegularExpressionMatch match = form.match(shown);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const QString half = match.captured(3).toUpper();
    if (minute > 59)
        return std::nullopt;
    if (half.isEmpty()) {
        if (hourFormat == Hours12 || hour > 23)
            return std::nullopt;
        return QTime(hour, minute);
    }
    if (hour < 1 || hour > 12)
        return std::nullopt;
    hour = hour % 12 + (half == PmText ? 12 : 0);
    return QTime(hour, minute);
}

std::optional<QuarterShift> TypedShift(const std::optional<QTime>& from,
                                       const std::optional<QTime>& to) {
    if (!from || !to)
        return std::nullopt;
    const bool midnightEnd = *to == QTime(0, 0);
    // A start that snaps past 23:45 would begin the shift at the start of the day instead.
    if (!(*from <= *to || midnightEnd) || SnapsToNextDay(*from))
        return std::nullopt;
    return QuarterShift{RoundToQuarter(from->minute(), from->hour()),
                        RoundToQuarter(to->minute(), to->hour())};
}
