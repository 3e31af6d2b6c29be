#include "core/absence.h"

#include <QCoreApplication>

namespace {

struct KindNames {
    AbsenceKind kind;
    char code;
    const char* word;
};

constexpr KindNames Names[] = {
    {AbsenceKind::Leave, 'L', QT_TRANSLATE_NOOP("Absence", "Leave")},
    {AbsenceKind::Sick, 'S', QT_TRANSLATE_NOOP("Absence", "Sick")},
    {AbsenceKind::Training, 'T', QT_TRANSLATE_NOOP("Absence", "Training")},
    {AbsenceKind::Other, 'O', QT_TRANSLATE_NOOP("Absence", "Other")},
};

const KindNames& namesOf(AbsenceKind kind) {
    for (const KindNames& names : Names)
        if (names.kind == kind)
            return names;
    return Names[0];
}

} // namespace

QString AbsenceWord(AbsenceKind kind) {
    return QCoreApplication::translate("Absence", namesOf(kind).word);
}

QChar AbsenceCode(AbsenceKind kind) {
    return QChar::fromLatin1(namesOf(kind).code);
}

std::optional<AbsenceKind> AbsenceKindFromCode(const QString& code) {
    for (const KindNames& names : Names)
        if (code.size() == 1 && code.at(0) == QChar::fromLatin1(names.code))
            return names.kind;
    return std::nullopt;
}

std::optional<AbsenceKind> ParseAbsenceKind(const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const KindNames& names : Names) {
        if (wanted.compare(QChar::fromLatin1(names.code), Qt::CaseInsensitive) == 0 ||
            wanted.compare(QLatin1String(names.word), Qt::CaseInsensitive) == 0 ||
            wanted.compare(AbsenceWord(names.kind), Qt::CaseInsensitive) == 0)
            return names.kind;
    }
    return std::nullopt;
}
