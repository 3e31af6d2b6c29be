#include "data/collation.h"

#include <QLocale>

QCollator NameCollator() {
    // The C locale would compare code points, which is the very order to avoid.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
