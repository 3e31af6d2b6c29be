#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>

// Ids and names are compared as the Userid and TempName columns of a file compare them
// (COLLATE NOCASE): the ASCII letters ignoring their case, every other character as it is.
// This is the one such comparison of the program; loads, saves, row versions and the kept
// employee list all key by it.

// A UTF-16 unit as ids are compared: ASCII letters in lower case, nothing else changed.
constexpr char16_t CaseBlindUnit(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

// Texts equal ignoring the case of ASCII letters.
inline bool CaseBlindEqual(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (CaseBlindUnit(a[i].unicode()) != CaseBlindUnit(b[i].unicode()))
            return false;
    return true;
}

// A hash equal for texts that CaseBlindEqual finds equal: FNV-1a over the folded units (ids
// are short, and a load hashes one per employee).
inline size_t CaseBlindHash(QStringView text) {
    size_t hash = size_t(14695981039346656037ULL);
    for (QChar c : text) {
        hash ^= CaseBlindUnit(c.unicode());
        hash *= size_t(1099511628211ULL);
    }
    return hash;
}

// The text as the comparison sees it, ASCII letters in lower case: a plain key for a hash of
// texts.
QString CaseBlindKey(QStringView text);

// A Userid as the override rows are matched by: equal and hashed as CaseBlindEqual compares.
// It shares the text as given and keeps its hash, so a look-up compares hashes before it reads
// any text.
class CaseBlindUserid {
public:
    explicit CaseBlindUserid(const QString& text);
    const QString& text() const { return text_; }
    // CaseBlindKey of the text.
    QString folded() const { return CaseBlindKey(text_); }
    size_t hash() const { return hash_; }
    bool operator==(const CaseBlindUserid& other) const {
        return hash_ == other.hash_ && CaseBlindEqual(text_, other.text_);
    }

private:
    QString text_;
    size_t hash_ = 0;
};
inline size_t qHash(const CaseBlindUserid& userid, size_t seed = 0) {
    return userid.hash() ^ seed;
}

// The key of an employee's override row.
inline CaseBlindUserid UseridKey(const QString& userid) {
    return CaseBlindUserid(userid);
}
