#pragma once

#include "data/integritycheck.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

// What the user is told when the database file at path is damaged; finding is the check's
// first finding.
QString DamagedFileMessage(const QString& path, const QString& finding);

// Checks the SQLite database file at path for damage on a worker thread, on a read-only
// connection of its own, so that nothing waits for a large file. A damaged file is told in a
// message over the window, once no other dialog is open. The check is a child of the window:
// when the window goes first, the check is stopped and its result dropped.
class DatabaseFileCheck : public QObject {
    Q_OBJECT
public:
    DatabaseFileCheck(const QString& path, QWidget* window);
    ~DatabaseFileCheck() override;

    // The result came and, for a damaged file, its message was closed.
    bool isFinished() const { return finished; }

private:
    void checked();
    void tell();

    const QString path;
    QWidget* const window;
    // The task holds the stop too, since it may still run after the check is gone.
    const std::shared_ptr<IntegrityCheckStop> stop = std::make_shared<IntegrityCheckStop>();
    QFutureWatcher<IntegrityReport> watcher;
    QString message;
    bool finished = false;
};
