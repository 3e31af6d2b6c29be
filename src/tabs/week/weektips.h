#pragma once

#include "core/weektable.h"

#include <functional>

class MaskedEdit;
class PlanSession;
class WeekNamesPicture;

// The Week tab's tooltips: on a name, the employee with the week's planned hours of the row as
// rowAsTyped gives it, unsaved edits included, and the two templates; on the date box, the
// week and its parity.
void InstallWeekTips(PlanSession& session, WeekNamesPicture* names, MaskedEdit* weekDate,
                     std::function<WeekRow(int row)> rowAsTyped);
