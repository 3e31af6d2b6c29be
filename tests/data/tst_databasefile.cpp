#include "data/database.h"
#include "data/employeestore.h"
#include "data/records.h"
#include "data/schema.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cstdio>

namespace {

const QString Connection = QStringLiteral("databasefile");
const QString Aside = QStringLiteral("kestrane-aside.mdb");

QString readError(QSqlDatabase& db) {
    try {
        QueryEmployees(db, AllEmployeesQuery);
    } catch (const DatabaseError& e) {
        return e.text();
    }
    return {};
}

QStringList employeeIds(QSqlDatabase& db) {
    QStringList ids;
    for (const EmployeeRecord& employee : QueryEmployees(db, AllEmployeesQuery))
        ids << employee.userid;
    return ids;
}

// Adds an employee through the program's write path; gives the error of a refused write.
QString addEmployee(QSqlDatabase& db, const QString& id) {
    QString error;
    RunInTransaction(
        db, [&] { AddFixtureEmployee(db, id, "Employee " + id); }, &error);
    return error;
}

// The employee ids stored in the file at path, read by a connection of its own.
QStringList storedIds(const QString& path) {
    QStringList ids;
    {
        QSqlDatabase other = FixtureConnection(path, "databasefile-check");
        QSqlQuery query("Select Userid from UserInfo Order by Userid", other);
        while (query.next())
            ids << query.value(0).toString();
        other.close();
    }
    QSqlDatabase::removeDatabase("databasefile-check");
    return ids;
}

} // namespace

class TestDatabaseFile : public QObject {
    Q_OBJECT

    QTemporaryDir* dir = nullptr;
    QString path;
    QString aside;
    QSqlDatabase db;

    QString movedText() const {
        return "The database file " + QDir::toNativeSeparators(path) + " was moved or deleted.";
    }
    void expectGone(const QString& error) {
        QVERIFY2(error.startsWith(movedText()), qPrintable(error));
        QVERIFY2(error.contains("Put it back to save."), qPrintable(error));
    }
    void expectOpenedAnew(const QString& error) {
        QVERIFY2(error.startsWith(movedText()), qPrintable(error));
        QVERIFY2(error.contains("Save again to use the new file."), qPrintable(error));
    }
    // A second database beside the first, holding only the employee id.
    QString otherDatabase(const QString& id) {
        const QString other = CreateFixtureDatabase(*dir, "other.mdb");
        ArrangeFixture(other, [&](QSqlDatabase& fixture) {
            AddFixtureEmployee(fixture, id, "Employee " + id);
        });
        return other;
    }

private slots:
    // The program's connection on a file holding employee A1.
    void init() {
        dir = new QTemporaryDir;
        path = CreateFixtureDatabase(*dir);
        aside = QDir(dir->path()).filePath(Aside);
        ArrangeFixture(path,
                       [](QSqlDatabase& fixture) { AddFixtureEmployee(fixture, "A1", "Ann"); });
        QString error;
        QVERIFY2(OpenScheduleDb(path, &error, Connection), qPrintable(error));
        db = QSqlDatabase::database(Connection);
    }
    void cleanup() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Connection);
        delete dir;
    }

    void fileInPlaceIsUsedAsItIs() {
        QString error;
        QVERIFY(CheckDatabaseFile(db, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(addEmployee(db, "B2"), QString());
        // Moved away and back under its name it is the same file, still open.
        QVERIFY(QFile::rename(path, aside));
        QVERIFY(QFile::rename(aside, path));
        QCOMPARE(addEmployee(db, "C3"), QString());
        QCOMPARE(storedIds(path), (QStringList{"A1", "B2", "C3"}));
        QCOMPARE(DatabaseFileReopenings(db), 0);
    }

    // Writes and reads are refused with the same message while the file is gone; the copy
    // put back is opened at the next write, which goes into it.
    void removedThenPutBack() {
        QVERIFY(QFile::copy(path, aside));
        QVERIFY(QFile::remove(path));
        expectGone(addEmployee(db, "B2"));
        expectGone(readError(db));
        expectGone(addEmployee(db, "B2"));

        QVERIFY(QFile::copy(aside, path));
        QCOMPARE(addEmployee(db, "B2"), QString());
        QCOMPARE(storedIds(path), (QStringList{"A1", "B2"}));
        QCOMPARE(employeeIds(db), (QStringList{"A1", "B2"}));
        QCOMPARE(storedIds(aside), QStringList{"A1"});
    }

    // Another database moved over the file: the first write says so and writes nothing; the
    // file now there is open, so reads come from it and the next write goes into it.
    void replacedByAnotherDatabase() {
        const QString other = otherDatabase("Z9");
        QVERIFY(QFile::rename(path, aside));
        QVERIFY(QFile::rename(other, path));
        QCOMPARE(DatabaseFileReopenings(db), 0);
        expectOpenedAnew(addEmployee(db, "B2"));
        QCOMPARE(DatabaseFileReopenings(db), 1);
        QCOMPARE(storedIds(path), QStringList{"Z9"});
        QCOMPARE(employeeIds(db), QStringList{"Z9"});
        QCOMPARE(addEmployee(db, "B2"), QString());
        QCOMPARE(storedIds(path), (QStringList{"B2", "Z9"}));
        QCOMPARE(storedIds(aside), QStringList{"A1"});
    }

    // A read is the first to find the other database: it says so once, then reads from it.
    void replacementFoundByARead() {
        const QString other = otherDatabase("Z9");
        // Moved over the file, as mv does: the old file is gone with no name left.
        QCOMPARE(
            std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
            0);
        expectOpenedAnew(readError(db));
        QCOMPARE(employeeIds(db), QStringList{"Z9"});
        QCOMPARE(addEmployee(db, "B2"), QString());
        QCOMPARE(storedIds(path), (QStringList{"B2", "Z9"}));
    }

    // A file at the path that start-up would refuse is not opened. One that is there but may
    // not be written is said to be so, as start-up says it: there is nothing to put back.
    void unusableFileIsNotOpened_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal"); // after the file's name; empty: it was moved
        QTest::newRow("not a database") << "text"
                                        << "";
        QTest::newRow("a table missing") << "no UserSchedule"
                                         << "";
        QTest::newRow("read-only") << "read-only"
                                   << " is read-only.";
    }
    void unusableFileIsNotOpened() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QVERIFY(QFile::rename(path, aside));
        if (kind == "text") {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a database\n");
        } else {
            QVERIFY(QFile::copy(aside, path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            if (kind == "no UserSchedule")
                ArrangeFixture(path, [](QSqlDatabase& fixture) {
                    QSqlQuery drop(fixture);
                    QVERIFY(drop.exec("Drop table UserSchedule"));
                });
            else
                QFile::setPermissions(path, QFile::ReadOwner);
        }
        if (refusal.isEmpty()) {
            expectGone(addEmployee(db, "B2"));
            expectGone(readError(db));
        } else {
            const QString expected =
                "The database file " + QDir::toNativeSeparators(path) + refusal;
            QCOMPARE(addEmployee(db, "B2"), expected);
            QCOMPARE(readError(db), expected);
            QCOMPARE(storedIds(aside), QStringList{"A1"});
        }
        // The file put back in its place is used again.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(aside, path));
        QCOMPARE(addEmployee(db, "B2"), QString());
        QCOMPARE(storedIds(path), (QStringList{"A1", "B2"}));
    }

    // A file moved while a save runs: the engine refuses the write as read-only; the user is
    // told that the file moved instead, and nothing of the save is anywhere.
    void moveDuringTheSaveIsReportedAsAMove() {
        QString error;
        const bool saved = RunInTransaction(
            db,
            [&] {
                QVERIFY(QFile::rename(path, aside));
                QSqlQuery insert(db);
                if (!insert.exec("Insert into UserInfo (Userid, Name) values ('B2', 'Bob')"))
                    throw DatabaseError(insert.lastError().text());
            },
            &error);
        QVERIFY(!saved);
        expectGone(error);
        QCOMPARE(storedIds(aside), QStringList{"A1"});
        QVERIFY(!QFile::exists(path));
    }

    // A file that is there can be written again once its permissions let it: the next write
    // goes into it, as the user who made it writable expects.
    void readOnlyFileMadeWritable() {
        QVERIFY(QFile::rename(path, aside));
        QVERIFY(QFile::copy(aside, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        QCOMPARE(addEmployee(db, "B2"),
                 "The database file " + QDir::toNativeSeparators(path) + " is read-only.");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(addEmployee(db, "B2"), QString());
        QCOMPARE(storedIds(path), (QStringList{"A1", "B2"}));
        QCOMPARE(storedIds(aside), QStringList{"A1"});
    }

    // An engine that refuses without a word of its own: the user reads what failed.
    void refusalWithoutWordsSaysWhatFailed() {
        ArrangeFixture(path, [](QSqlDatabase& fixture) {
            QSqlQuery trigger(fixture);
            QVERIFY(trigger.exec("Create trigger refuse before insert on UserInfo "
                                 "begin select raise(abort, ''); end"));
        });
        const EmployeeChangeResult result = AddEmployee(db, "B2", "Bob");
        QCOMPARE(result.outcome, EmployeeChange::Failed);
        QCOMPARE(result.error, QString());
        QCOMPARE(FailureText(db, "The employee could not be added.", result.error),
                 QString("The employee could not be added."));
        QCOMPARE(storedIds(path), QStringList{"A1"});
    }

    // Another program holding the file: a write, a read and a commit that wait for it in vain
    // are all told in the same words.
    void heldFileIsToldInOneSentence_data() {
        QTest::addColumn<QString>("held");    // what the other program holds
        QTest::addColumn<QString>("refused"); // what the program tries
        QTest::newRow("a write under a write lock") << "write lock"
                                                    << "write";
        QTest::newRow("a read under a write lock") << "write lock"
                                                   << "read";
        QTest::newRow("the commit under a read") << "read"
                                                 << "write";
    }
    void heldFileIsToldInOneSentence() {
        QFETCH(QString, held);
        QFETCH(QString, refused);
        QString shown;
        {
            QSqlDatabase other = FixtureConnection(path, "databasefile-holder");
            QSqlQuery hold(other);
            if (held == "write lock") {
                QVERIFY(hold.exec("BEGIN EXCLUSIVE"));
            } else {
                // A read inside a transaction keeps its shared lock until the transaction ends.
                QVERIFY(hold.exec("BEGIN"));
                QVERIFY(hold.exec("Select count(*) from UserInfo") && hold.next());
            }
            if (refused == "write") {
                const EmployeeChangeResult result = AddEmployee(db, "B2", "Bob");
                QCOMPARE(result.outcome, EmployeeChange::Failed);
                shown = FailureText(db, "The employee could not be added.", result.error);
            } else {
                SetReadErrorHandler(db, [&](const QString& text) { shown = text; });
                QVERIFY(!TryRead(db, [&] { return employeeIds(db); }));
                SetReadErrorHandler(db, {});
            }
            hold.finish();
            QVERIFY(hold.exec("ROLLBACK"));
            hold = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase("databasefile-holder");
        QCOMPARE(shown, LockedFileMessage(path));
        QCOMPARE(storedIds(path), QStringList{"A1"});
    }

    // Connections not opened as the program's database are not watched.
    void otherConnectionsAreNotChecked() {
        QSqlDatabase fixture = FixtureConnection(path, "databasefile-plain");
        QVERIFY(QFile::rename(path, aside));
        QString error;
        QVERIFY(CheckDatabaseFile(fixture, &error));
        QVERIFY(error.isEmpty());
        fixture.close();
        fixture = QSqlDatabase();
        QSqlDatabase::removeDatabase("databasefile-plain");
    }
};

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
