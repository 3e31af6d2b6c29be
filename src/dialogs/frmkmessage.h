#pragma once

#include <QString>

class QWidget;

// Shows a message in a fresh modal frmKMessage centred over owner and gives the result:
// type 0 (informational) gives 0; type 4 (Yes/No question) gives 6 Yes, 7 No or 2 on time-out.
// timeoutMs 0 means no time-out.
int ShowMessage(const QString& message, const QString& title, int type, QWidget* owner,
                int timeoutMs = 0);
