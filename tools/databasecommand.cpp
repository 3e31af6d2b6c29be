#include "databasecommand.h"

#include "data/database.h"

int RunOnDatabase(const QString& path, const QString& connection,
                  const std::function<int(QSqlDatabase&)>& work,
                  const std::function<int(const QString& message)>& report) {
    QString error;
    if (!OpenScheduleDb(path, &error, connection))
        return report(error);
    int status = 1;
    {
        QSqlDatabase db = QSqlDatabase::database(connection);
        try {
            status = work(db);
        } catch (const DatabaseError& e) {
            status = report(e.text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return status;
}
