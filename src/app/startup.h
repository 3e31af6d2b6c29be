#pragma once

#include <QString>
#include <memory>

class frmSchedule;

// Opens the main window on the database file at path. When the file cannot be used, the
// message naming it is shown and exitCode becomes 1; nothing is created or changed.
std::unique_ptr<frmSchedule> OpenMainWindow(const QString& path, int* exitCode);
