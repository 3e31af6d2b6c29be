#include "session/templatefilterchoice.h"

#include "data/schedulestore.h"
#include "data/schema.h"

QString EmployeeQueryText(const TemplateFilterChoice& choice) {
    return choice.isAll() ? AllEmployeesQuery : TemplateFilterQuery(*choice.templateId());
}
