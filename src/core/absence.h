#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <array>
#include <optional>

// Why an employee is away for a whole day. The code is the letter a database stores.
enum class AbsenceKind { Leave, Sick, Training, Other };

inline constexpr std::array<AbsenceKind, 4> AbsenceKinds = {
    AbsenceKind::Leave, AbsenceKind::Sick, AbsenceKind::Training, AbsenceKind::Other};

// "Leave", "Sick", "Training", "Other", translated.
QString AbsenceWord(AbsenceKind kind);
// 'L', 'S', 'T', 'O': stored as such, never translated.
QChar AbsenceCode(AbsenceKind kind);
// The kind of a stored code; nullopt for any other text.
std::optional<AbsenceKind> AbsenceKindFromCode(const QString& code);
// A kind as a user or a script names it: its word (translated or English) or its code,
// ignoring case and the spaces around it; nullopt when it names none.
std::optional<AbsenceKind> ParseAbsenceKind(const QString& text);

// One employee away on one day.
struct Absence {
    QString userid;
    QDate date;
    AbsenceKind kind = AbsenceKind::Leave;
    bool operator==(const Absence&) const = default;
};
