/*
 * Turns a clock text into a QTime by testing length, separators, digits and ranges in turn; the
 * first test that fails returns an invalid QTime. The unit overloads widen the characters of each
 * encoding to one type, so a single template parses them all.
 */
#include "core/clocktext.h"

namespace {

char32_t unit(QChar c) {
    return c.unicode();
}
char32_t unit(QLatin1Char c) {
    return uchar(c.toLatin1());
}
char32_t unit(char c) {
    return uchar(c);
}
[[maybe_unused]] char32_t unit(char8_t c) {
    return c;
}

template <class View> QTime parseClock(View text, int options) {
    const qsizetype size = text.size();
    const bool withSeconds = size == 8 && (options & ClockSeconds);
    if (size != 5 && !withSeconds)
        return QTime();
    const auto twoDigits = [&text](qsizetype at) {
        const char32_t tens = unit(text[at]);
        const char32_t ones = unit(text[at + 1]);
        // The -1 cannot be mistaken for a value, as two digits give 0 to 99.
        if (tens < U'0' || tens > U'9' || ones < U'0' || ones > U'9')
            return -1;
        return int(tens - U'0') * 10 + int(ones - U'0');
    };
    if (unit(text[2]) != U':' || (withSeconds && unit(text[5]) != U':'))
        return QTime();
    const int hour = twoDigits(0);
    const int minute = twoDigits(3);
    const int second = withSeconds ? twoDigits(6) : 0;
    if (hour < 0 || minute < 0 || second < 0 || second > 59)
        return QTime();
    // Comes before the hour range test, which would refuse 24. With the option set 24:00 passes
    // here, while 24:01 falls through and is refused.
    if ((options & ClockMidnightEnd) && hour == HoursPerDay && minute == 0 && second == 0)
        return QTime(0, 0);
    if (hour >= HoursPerDay || minute > 59)
        return QTime();
    // Checked above: the checked constructor would check again, thousands of times a load.
    return QTime::fromMSecsSinceStartOfDay((hour * 60 + minute) * 60000);
}

} // namespace

QTime ParseClockText(QAnyStringView text, int options) {
    return text.visit([options](auto view) { return parseClock(view, options); });
}
