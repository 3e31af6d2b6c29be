#pragma once

#include "data/records.h"

class ReportTarget;

// The weekly template report, one page: the record's shifts of Sunday to Saturday as a table
// of times or as a chart of grey bars. Nothing is drawn without a record.
void DrawTemplateText(ReportTarget& target, double base, const TemplateRecord* record,
                      int hourFormat);
void DrawTemplateChart(ReportTarget& target, double base, const TemplateRecord* record,
                       int hourFormat);
