#include "app/databasecheck.h"

#include "dialogs/frmkmessage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

namespace {

// How long the message waits for another dialog to close before it looks again, in ms.
constexpr int OpenDialogRetry = 250;

} // namespace

QString DamagedFileMessage(const QString& path, const QString& finding) {
    return QObject::tr("The database file %1 is damaged: %2. Keep a copy of the file before you "
                       "save anything.")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), finding);
}

DatabaseFileCheck::DatabaseFileCheck(const QString& path, QWidget* window)
    : QObject(window), path(path), window(window) {
    connect(&watcher, &QFutureWatcherBase::finished, this, &DatabaseFileCheck::checked);
    watcher.setFuture(QtConcurrent::run([path, stop = stop] {
        return CheckDatabaseIntegrity(path, IntegrityCheck::Quick, stop.get());
    }));
}

DatabaseFileCheck::~DatabaseFileCheck() {
    stop->stop();
}

void DatabaseFileCheck::checked() {
    const IntegrityReport report = watcher.result();
    if (report.outcome != IntegrityReport::Damaged) {
        finished = true;
        return;
    }
    message = DamagedFileMessage(path, report.findings.value(0));
    std::fprintf(stderr, "kestrane: %s\n", qPrintable(message));
    std::fflush(stderr);
    tell();
}

// Over another open dialog, the message would stand between the user and that dialog.
void DatabaseFileCheck::tell() {
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(OpenDialogRetry, this, &DatabaseFileCheck::tell);
        return;
    }
    ShowMessage(message, tr("Error"), MessageInfo, window);
    finished = true;
}
