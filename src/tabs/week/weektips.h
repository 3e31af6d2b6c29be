#pragma once

class MaskedEdit;
class TabHost;
class WeekNamesPicture;

// The Week tab's tooltips: on a name, the employee with the week's planned hours as the week
// table holds them now, unsaved edits included, and the two templates; on the date box, the
// week and its parity.
void InstallWeekTips(TabHost& host, WeekNamesPicture* names, MaskedEdit* weekDate);
