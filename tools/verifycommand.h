#pragma once

#include <QStringList>

// kestrane-db verify: the full integrity check of a database file. Takes the arguments after
// "verify"; gives the exit status.
int RunVerify(const QStringList& arguments);
