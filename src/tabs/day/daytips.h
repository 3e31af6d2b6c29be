#pragma once

class MaskedEdit;
class QListWidget;
class QScrollBar;
class PlanSession;

// The Day tab's tooltips: on a name, the employee with the day's planned hours as the day map
// holds them now, unsaved edits included, the week's hours with this day taken from the map,
// and the two templates; on the date box, the week and the date's parity.
void InstallDayTips(PlanSession& session, QListWidget* names, QScrollBar* namesBar,
                    MaskedEdit* date);
