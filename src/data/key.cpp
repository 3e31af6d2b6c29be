#include "data/key.h"

QString CaseBlindKey(QStringView text) {
    QString result = text.toString();
    for (QChar& c : result)
        c = QChar(CaseBlindUnit(c.unicode()));
    return result;
}

CaseBlindUserid::CaseBlindUserid(const QString& text) : text_(text), hash_(CaseBlindHash(text)) {}
