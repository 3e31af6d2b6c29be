#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Who the template filter lists: every employee, or those that use one template (by its id) as
// odd-week or even-week template.
class TemplateFilterChoice {
public:
    static TemplateFilterChoice All() { return {}; }
    static TemplateFilterChoice Template(qint64 templateId) {
        TemplateFilterChoice choice;
        choice.templateId_ = templateId;
        return choice;
    }

    bool isAll() const { return !templateId_; }
    // The chosen template's id; nullopt for All.
    std::optional<qint64> templateId() const { return templateId_; }

    friend bool operator==(const TemplateFilterChoice&, const TemplateFilterChoice&) = default;

private:
    std::optional<qint64> templateId_;
};
