#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

// An error of the database engine, carrying the engine's text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// What the engine said of an error, followed by the driver's words for the step that failed;
// empty when the engine said nothing, as those words alone give no reason.
QString EngineErrorText(const QSqlError& error);
