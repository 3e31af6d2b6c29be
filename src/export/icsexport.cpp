#include "export/icsexport.h"

#include "data/schedulestore.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>
#include <libical/ical.h>
#include <algorithm>
#include <memory>

namespace {

// libical builds and writes a few hundred thousand events a second; a year of a large staff
// is written in slices on all cores, each slice its own events, joined in order.
constexpr qsizetype EventsPerSlice = 20000;

template <class... F> struct Overloaded : F... {
    using F::operator()...;
};

struct FreeComponent {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, FreeComponent>;

// libical gives its texts in buffers the caller frees.
QByteArray TakeText(char* text) {
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

icaltimetype FloatingTime(const QDate& date, const QTime& time) {
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = 0;
    return t;
}

icaltimetype UtcTime(const QDateTime& stamp) {
    return icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0,
                                         icaltimezone_get_utc_timezone());
}

Component ShiftEvent(const EmployeeRecord& employee, const ResolvedShift& shift,
                     const icaltimetype& stamp) {
    const QDate endDate = shift.end == QTime(0, 0) ? shift.date.addDays(1) : shift.date;
    Component event(icalcomponent_new_vevent());
    icalcomponent_add_property(
        event.get(),
        icalproperty_new_uid(ShiftUid(employee.userid, shift.date, shift.shift).toUtf8()));
    icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(event.get(),
                               icalproperty_new_dtstart(FloatingTime(shift.date, shift.start)));
    icalcomponent_add_property(event.get(),
                               icalproperty_new_dtend(FloatingTime(endDate, shift.end)));
    icalcomponent_add_property(
        event.get(), icalproperty_new_summary(ShiftSummary(employee.name, shift.shift).toUtf8()));
    return event;
}

// The text of the events of shifts[first, first + count).
QByteArray EventsText(const ResolvedPlan& plan, qsizetype first, qsizetype count,
                      const icaltimetype& stamp) {
    QByteArray text;
    for (qsizetype i = first; i < first + count; ++i) {
        const ResolvedShift& shift = plan.shifts[i];
        const Component event = ShiftEvent(plan.employees[shift.employee], shift, stamp);
        text += TakeText(icalcomponent_as_ical_string_r(event.get()));
    }
    return text;
}

QByteArray CalendarShell() {
    const Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(
        calendar.get(),
        icalproperty_new_prodid("-//Kestrane//Kestrane " KESTRANE_VERSION "//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    return TakeText(icalcomponent_as_ical_string_r(calendar.get()));
}

} // namespace

QString ShiftUid(const QString& userid, const QDate& date, int shift) {
    // The id compares ignoring ASCII case, as the Userid column does; any character may be in
    // it, so it is percent-encoded. The date and number at the end keep the parts apart.
    // Joined, not filled in with arg(): a "%1" in an encoded id would be filled in again.
    return QStringLiteral("kestrane-") +
           QString::fromLatin1(QUrl::toPercentEncoding(UseridKey(userid))) + '-' +
           date.toString(QStringLiteral("yyyyMMdd")) + '-' + QString::number(shift) +
           QStringLiteral("@kestrane");
}

QString ShiftSummary(const QString& name, int shift) {
    return name + QStringLiteral(" \u2014 ") +
           QCoreApplication::translate("Export", "Shift %1").arg(shift);
}

ResolvedPlan EmployeePlan(const ResolvedPlan& plan, int employee) {
    ResolvedPlan one{{plan.employees[employee]}, plan.from, plan.to, {}};
    // The shifts are in employee order.
    const auto [first, last] =
        std::equal_range(plan.shifts.begin(), plan.shifts.end(), employee,
                         Overloaded{[](const ResolvedShift& s, int e) { return s.employee < e; },
                                    [](int e, const ResolvedShift& s) { return e < s.employee; }});
    for (auto it = first; it != last; ++it) {
        one.shifts << *it;
        one.shifts.back().employee = 0;
    }
    return one;
}

QByteArray IcsText(const ResolvedPlan& plan, const QDateTime& stamp) {
    const icaltimetype stampTime = UtcTime(stamp);
    QVector<qsizetype> slices;
    for (qsizetype first = 0; first < plan.shifts.size(); first += EventsPerSlice)
        slices << first;
    const QList<QByteArray> events =
        QtConcurrent::blockingMapped(slices, [&](qsizetype first) {
            const qsizetype count = std::min(EventsPerSlice, plan.shifts.size() - first);
            return EventsText(plan, first, count, stampTime);
        });
    // The events go inside the calendar, before its closing line.
    const QByteArray shell = CalendarShell();
    const qsizetype closing = shell.lastIndexOf("END:VCALENDAR");
    QByteArray text = shell.left(closing);
    for (const QByteArray& part : events)
        text += part;
    text += shell.mid(closing);
    return text;
}
