#include "data/integritycheck.h"

#include "data/filebackend.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <sqlite3.h>

namespace {

// As long as the program's connection waits for a writer (FileBusyTimeout).
constexpr int BusyPauseMs = 10;

int waitForWriter(void* stop, int pausesSoFar) {
    if (pausesSoFar >= FileBusyTimeout().count() / BusyPauseMs ||
        (stop && static_cast<IntegrityCheckStop*>(stop)->stopped()))
        return 0;
    sqlite3_sleep(BusyPauseMs);
    return 1;
}

// The engine heads the findings of each database with its name ("*** in database main ***").
QStringList findingLines(const unsigned char* row) {
    QStringList lines;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(row));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("*** in database ")))
            lines << line;
    return lines;
}

IntegrityReport runCheck(sqlite3* db, IntegrityCheck check, const QString& file) {
    const char* pragma =
        check == IntegrityCheck::Quick ? "PRAGMA quick_check" : "PRAGMA integrity_check";
    sqlite3_stmt* statement = nullptr;
    QStringList rows;
    int result = sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
    if (result == SQLITE_OK)
        while ((result = sqlite3_step(statement)) == SQLITE_ROW)
            rows << findingLines(sqlite3_column_text(statement, 0));
    const QString engineText = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);

    IntegrityReport report;
    if (result == SQLITE_DONE) {
        report.outcome = rows == QStringList{QStringLiteral("ok")} ? IntegrityReport::Sound
                                                                   : IntegrityReport::Damaged;
        if (report.outcome == IntegrityReport::Damaged)
            report.findings = rows;
    } else if ((result & 0xff) == SQLITE_CORRUPT) {
        // A page too damaged to be walked ends the check itself.
        report.outcome = IntegrityReport::Damaged;
        report.findings = rows << engineText;
    } else {
        report.error = file + ": " + engineText;
    }
    return report;
}

} // namespace

void IntegrityCheckStop::stop() {
    const std::lock_guard lock(mutex);
    stopAsked = true;
    if (running)
        sqlite3_interrupt(running);
}

void IntegrityCheckStop::attach(sqlite3* db) {
    const std::lock_guard lock(mutex);
    running = db;
}

IntegrityReport CheckDatabaseIntegrity(const QString& path, IntegrityCheck check,
                                       IntegrityCheckStop* stop) {
    const QFileInfo info(path);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    IntegrityReport report;
    if (!info.exists()) {
        report.error = QObject::tr("The database file %1 does not exist.").arg(file);
        return report;
    }
    if (!info.isFile()) {
        report.error = QObject::tr("%1 is not a database file.").arg(file);
        return report;
    }
    sqlite3* db = nullptr;
    // The engine gives a connection even when opening fails; it is closed either way.
    if (sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        report.error = file + ": " + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_busy_handler(db, waitForWriter, stop);
        if (stop)
            stop->attach(db);
        if (!stop || !stop->stopped())
            report = runCheck(db, check, file);
        if (stop)
            stop->detach();
    }
    sqlite3_close(db);
    if (stop && stop->stopped()) {
        report = {};
        report.error = QObject::tr("The check of %1 was stopped.").arg(file);
    }
    return report;
}
