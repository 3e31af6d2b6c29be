#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>

struct sqlite3;

// How thoroughly the pages of an SQLite database file are checked.
enum class IntegrityCheck {
    Quick, // PRAGMA quick_check: every page and its structure, in about the time of one read
    Full,  // PRAGMA integrity_check: also that every index holds exactly the rows of its table
};

// What a check of a database file found.
struct IntegrityReport {
    enum Outcome { Sound, Damaged, Unchecked };
    Outcome outcome = Unchecked;
    QStringList findings; // Damaged: the engine's findings, one a line
    QString error;        // Unchecked: why the file was not checked, naming the file
};

// Ends a check that runs on another thread; a check started after stop() ends at once.
class IntegrityCheckStop {
public:
    void stop();
    bool stopped() const { return stopAsked; }

private:
    friend IntegrityReport CheckDatabaseIntegrity(const QString& path, IntegrityCheck check,
                                                  IntegrityCheckStop* stop);
    // The check's connection is known while it is open, so that stop() never interrupts one
    // that is being closed.
    void attach(sqlite3* db);
    void detach() { attach(nullptr); }

    std::atomic<bool> stopAsked = false;
    std::mutex mutex;
    sqlite3* running = nullptr;
};

// Checks the SQLite database file at path on a read-only connection of its own, so it may run on
// any thread beside the program's connection. A file a writer holds is waited for a few
// seconds, as the program's connection waits. A check that stop ends is Unchecked.
IntegrityReport CheckDatabaseIntegrity(const QString& path, IntegrityCheck check,
                                       IntegrityCheckStop* stop = nullptr);
