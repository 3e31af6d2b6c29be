#pragma once

#include <QStringList>

// kestrane-db absence add|remove: marks an employee absent, or present again, on every day of
// a range. Takes the arguments after "absence"; gives the exit status.
int RunAbsence(const QStringList& arguments);
