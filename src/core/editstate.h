#pragma once

// Edit states of the Template, Day Schedule and Week Schedule tabs.
enum EditState {
    StartEditState = 0, // the start value, which acts as Unchanged
    ShiftLimitError = 10,
    Unchanged = 97,
    Changed = 98,
    Saved = 99,
};

// DayLoaded and WeekLoaded hold this while a day or week is loaded, else 0.
inline constexpr int LoadedState = 3;

// Tab indexes of tabSchedule.
enum TabIndex {
    TemplateTabIndex = 0,
    DayTabIndex = 1,
    WeekTabIndex = 2,
    ReportsTabIndex = 3,
    EmployeesTabIndex = 4,
};
inline constexpr int TabCount = 5;

// What the Template tab has open: nothing, a new template being created, or a stored template.
enum class TemplateMode {
    None = 0,
    Creating = 1,
    Editing = 2,
};
