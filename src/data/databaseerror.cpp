#include "data/databaseerror.h"

#include <QSqlError>

QString EngineErrorText(const QSqlError& error) {
    return error.databaseText().trimmed().isEmpty() ? QString() : error.text();
}
