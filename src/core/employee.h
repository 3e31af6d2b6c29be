#pragma once

#include <QString>

// One employee of UserInfo, as the lists and schedules use it.
struct EmployeeRecord {
    qint64 rowId = 0;
    QString userid;
    QString name;
    qint64 week1 = 0; // SchTempIdWeek1, odd weeks; 0 when empty
    qint64 week2 = 0; // SchTempIdWeek2, even weeks; 0 when empty
};

// An id or a name typed as blanks only counts as empty.
inline bool IsBlankEmployeeField(const QString& text) {
    return text.trimmed().isEmpty();
}
