#pragma once

#include <QString>
#include <stdexcept>

// An error of the database engine, carrying the engine's text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};
