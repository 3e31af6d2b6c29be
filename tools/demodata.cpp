#include "demodata.h"

bool WriteDemoData(QSqlDatabase&, const QDate&, QString*) { return true; }
