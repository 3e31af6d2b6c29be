#pragma once

#include "core/shiftrecord.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

// The typed rows of the template and override tables, and the text forms their values are
// stored in: times "HH:MM:SS", dates "YYYY-MM-DD", empty = NULL.

struct TemplateRecord {
    qint64 id = 0;
    QString name;
    ShiftRecord shifts;
};

struct WeekRecord {
    QString userid;
    QDate startDate;
    ShiftRecord shifts;
};

QVariant TimeToStored(const std::optional<QTime>& time);
std::optional<QTime> TimeFromStored(const QVariant& value);
QString DateToStored(const QDate& date);
