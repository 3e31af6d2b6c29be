#include "data/rowtypes.h"

#include "core/clocktext.h"

QVariant TimeToStored(const std::optional<QTime>& time) {
    if (!time)
        return QVariant(QMetaType(QMetaType::QString));
    return QTime(time->hour(), time->minute()).toString("HH:mm:ss");
}

std::optional<QTime> TimeFromStored(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The stored forms read digit by digit: a week load reads thousands of times, and the
    // general date-time parser is slow. Anything else is left to that parser.
    if (const QTime quick = ParseClockText(text, ClockSeconds); quick.isValid())
        return quick;
    QTime time = QTime::fromString(text, "HH:mm:ss");
    if (!time.isValid())
        time = QTime::fromString(text, "HH:mm");
    if (!time.isValid())
        return std::nullopt;
    return QTime(time.hour(), time.minute());
}

QString DateToStored(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}
