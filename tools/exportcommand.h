#pragma once

#include <QStringList>

// kestrane-db export: the plan of a range of dates as CSV or iCalendar. Takes the arguments
// after "export"; gives the exit status.
int RunExport(const QStringList& arguments);
