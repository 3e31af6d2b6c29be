#pragma once

#include <QTime>
#include <array>
#include <optional>

// The 28 shift-time fields of a template or week record, in storage order:
// SunIn1, SunOut1, SunIn2, SunOut2, MonIn1 ... SatOut2. An empty field is nullopt.
// An Out of 00:00 means midnight at the end of the day.
struct ShiftRecord {
    std::array<std::optional<QTime>, 28> fields;

    static constexpr int index(int inOut, int day, int shift) {
        return day * 4 + (shift - 1) * 2 + inOut;
    }
    std::optional<QTime>& in(int day, int shift) { return fields[index(0, day, shift)]; }
    std::optional<QTime>& out(int day, int shift) { return fields[index(1, day, shift)]; }
    const std::optional<QTime>& in(int day, int shift) const {
        return fields[index(0, day, shift)];
    }
    const std::optional<QTime>& out(int day, int shift) const {
        return fields[index(1, day, shift)];
    }
    bool operator==(const ShiftRecord&) const = default;
};
