#pragma once

#include <QDate>
#include <QString>

// The date meaning "no date" or "no time": 1 January 1900.
inline const QDate NoDate = QDate(1900, 1, 1);

// Date boxes show dates as MM-DD-YYYY under the mask "##-##-####".
inline QString DateText(const QDate& date) {
    return date.toString("MM-dd-yyyy");
}

// Reads a date box's text in month-day-year order; an invalid QDate when it is no date.
inline QDate ParseDateText(const QString& text) {
    return QDate::fromString(text.trimmed(), "MM-dd-yyyy");
}
