#pragma once

#include <Qt>

// Focus that a popup or another window (a question, a dialog) takes comes back to the same
// control: the control is not being left.
inline bool FocusGoesToAnotherWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}
