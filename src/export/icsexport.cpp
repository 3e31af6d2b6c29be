#include "export/icsexport.h"

#include "core/weektable.h"
#include "data/schedulestore.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cstdio>
#include <libical/ical.h>
#include <memory>

namespace {

// libical builds and writes a few hundred thousand events a second; a year of a large staff
// is written in slices on all cores, each slice its own events, joined in order.
constexpr qsizetype EventsPerSlice = 20000;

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

// A UID is "kestrane-", the employee's id as the Userid column compares it (ASCII case folded),
// percent-encoded since any character may be in it, then the date and the shift number. The
// date and number at the end keep the parts apart.
QByteArray UidHead(const QString& userid) {
    return "kestrane-" + QUrl::toPercentEncoding(UseridKey(userid).folded()) + '-';
}

QByteArray UidTail(const QDate& date, const char* part) {
    char tail[48];
    std::snprintf(tail, sizeof tail, "%04d%02d%02d-%s@kestrane", date.year(), date.month(),
                  date.day(), part);
    return tail;
}

QByteArray UidTail(const QDate& date, int shift) {
    return UidTail(date, QByteArray::number(shift).constData());
}

icaltimetype DateOnly(const QDate& date) {
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

// All-day events, one per absent day; few enough to be built one by one.
QByteArray AbsenceEventsText(const ResolvedPlan& plan, const icaltimetype& stamp) {
    QByteArray text;
    for (const ResolvedAbsence& absence : plan.absences) {
        const EmployeeRecord& employee = plan.employees[absence.employee];
        const Component event(icalcomponent_new_vevent());
        icalcomponent_add_property(
            event.get(),
            icalproperty_new_uid(AbsenceUid(employee.userid, absence.date).toUtf8().constData()));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event.get(), icalproperty_new_dtstart(DateOnly(absence.date)));
        icalcomponent_add_property(event.get(),
                                   icalproperty_new_dtend(DateOnly(absence.date.addDays(1))));
        icalcomponent_add_property(
            event.get(), icalproperty_new_summary(
                             AbsenceSummary(employee.name, absence.kind).toUtf8().constData()));
        text += TakeText(icalcomponent_as_ical_string_r(event.get()));
    }
    return text;
}

// One VEVENT whose properties are set anew for every shift: building the event once per slice
// instead of once per shift saves a third of the time.
class ShiftEvent {
public:
    explicit ShiftEvent(const icaltimetype& stamp)
        : event(icalcomponent_new_vevent()), uid(icalproperty_new_uid("")),
          start(icalproperty_new_dtstart(stamp)), end(icalproperty_new_dtend(stamp)),
          summary(icalproperty_new_summary("")) {
        icalcomponent_add_property(event.get(), uid);
        icalcomponent_add_property(event.get(), icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event.get(), start);
        icalcomponent_add_property(event.get(), end);
        icalcomponent_add_property(event.get(), summary);
    }

    // The texts that stay the same for all shifts of one employee are made once for them.
    QByteArray Text(const EmployeeRecord& employee, const ResolvedShift& shift) {
        if (&employee != current) {
            current = &employee;
            uidHead = UidHead(employee.userid);
            for (int n = 1; n <= ShiftsPerDay; ++n)
                summaries[n - 1] = ShiftSummary(employee.name, n).toUtf8();
        }
        const QDate endDate = shift.end == QTime(0, 0) ? shift.date.addDays(1) : shift.date;
        icalproperty_set_uid(uid, (uidHead + UidTail(shift.date, shift.shift)).constData());
        icalproperty_set_dtstart(start, FloatingTime(shift.date, shift.start));
        icalproperty_set_dtend(end, FloatingTime(endDate, shift.end));
        icalproperty_set_summary(summary, summaries[shift.shift - 1].constData());
        return TakeText(icalcomponent_as_ical_string_r(event.get()));
    }

private:
    Component event;
    // Owned by the event.
    icalproperty* uid;
    icalproperty* start;
    icalproperty* end;
    icalproperty* summary;
    const EmployeeRecord* current = nullptr;
    QByteArray uidHead;
    QByteArray summaries[ShiftsPerDay];
};

// The text of the events of shifts[first, first + count).
QByteArray EventsText(const ResolvedPlan& plan, qsizetype first, qsizetype count,
                      const icaltimetype& stamp) {
    ShiftEvent event(stamp);
    QByteArray text;
    text.reserve(count * 200);
    for (qsizetype i = first; i < first + count; ++i) {
        const ResolvedShift& shift = plan.shifts[i];
        text += event.Text(plan.employees[shift.employee], shift);
    }
    return text;
}

QByteArray CalendarShell() {
    const Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(
        calendar.get(), icalproperty_new_prodid("-//Kestrane//Kestrane " KESTRANE_VERSION "//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    return TakeText(icalcomponent_as_ical_string_r(calendar.get()));
}

} // namespace

QString ShiftUid(const QString& userid, const QDate& date, int shift) {
    return QString::fromLatin1(UidHead(userid) + UidTail(date, shift));
}

QString AbsenceUid(const QString& userid, const QDate& date) {
    return QString::fromLatin1(UidHead(userid) + UidTail(date, "absence"));
}

QString AbsenceSummary(const QString& name, AbsenceKind kind) {
    return name + QStringLiteral(" \u2014 ") + AbsenceWord(kind);
}

QString ShiftSummary(const QString& name, int shift) {
    return name + QStringLiteral(" \u2014 ") +
           QCoreApplication::translate("Export", "Shift %1").arg(shift);
}

ResolvedPlan EmployeePlan(const ResolvedPlan& plan, int employee) {
    ResolvedPlan one{{plan.employees[employee]}, plan.from, plan.to, {}};
    // The shifts are in employee order.
    const auto first =
        std::lower_bound(plan.shifts.begin(), plan.shifts.end(), employee,
                         [](const ResolvedShift& shift, int e) { return shift.employee < e; });
    const auto last =
        std::upper_bound(first, plan.shifts.end(), employee,
                         [](int e, const ResolvedShift& shift) { return e < shift.employee; });
    for (auto it = first; it != last; ++it) {
        one.shifts << *it;
        one.shifts.back().employee = 0;
    }
    const auto away = std::lower_bound(
        plan.absences.begin(), plan.absences.end(), employee,
        [](const ResolvedAbsence& absence, int e) { return absence.employee < e; });
    for (auto it = away; it != plan.absences.end() && it->employee == employee; ++it) {
        one.absences << *it;
        one.absences.back().employee = 0;
    }
    return one;
}

QByteArray IcsText(const ResolvedPlan& plan, const QDateTime& stamp, AbsenceEvents absences) {
    const icaltimetype stampTime = UtcTime(stamp);
    QVector<qsizetype> slices;
    for (qsizetype first = 0; first < plan.shifts.size(); first += EventsPerSlice)
        slices << first;
    QList<QByteArray> events = QtConcurrent::blockingMapped(slices, [&](qsizetype first) {
        const qsizetype count = std::min(EventsPerSlice, plan.shifts.size() - first);
        return EventsText(plan, first, count, stampTime);
    });
    if (absences == AbsenceEvents::Included)
        events << AbsenceEventsText(plan, stampTime);
    // The events go inside the calendar, before its closing line.
    const QByteArray shell = CalendarShell();
    const qsizetype closing = shell.lastIndexOf("END:VCALENDAR");
    qsizetype size = shell.size();
    for (const QByteArray& part : events)
        size += part.size();
    QByteArray text;
    text.reserve(size);
    text += shell.left(closing);
    for (const QByteArray& part : events)
        text += part;
    text += shell.mid(closing);
    return text;
}
