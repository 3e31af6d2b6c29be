#include "data/backends.h"
#include "data/database.h"
#include "data/filebackend.h"
#include "data/key.h"
#include "data/records.h"
#include "data/schema.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString Connection = QStringLiteral("backends");

// Whether the file's NOCASE collation finds the two texts equal.
bool equalByNocase(QSqlDatabase& db, const QString& a, const QString& b) {
    QSqlQuery query = RunQuery(db, "Select ? = ? COLLATE NOCASE", {a, b});
    return query.next() && query.value(0).toBool();
}

} // namespace

class TestBackends : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The key folds what NOCASE folds, the ASCII letters, and nothing else.
    void keyComparesAsTheIdColumn_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("ASCII letters") << "Ab12"
                                       << "aB12" << true;
        QTest::newRow("other ASCII") << "a-1"
                                     << "a_1" << false;
        QTest::newRow("accented letters")
            << QString::fromUtf8("Émile") << QString::fromUtf8("émile") << false;
        QTest::newRow("accented, ASCII part")
            << QString::fromUtf8("ÉMILE") << QString::fromUtf8("Émile") << true;
        QTest::newRow("sharp s") << QString::fromUtf8("Straße") << "STRASSE" << false;
        QTest::newRow("Kelvin sign") << QString::fromUtf8("\u212A1") << "k1" << false;
        QTest::newRow("dotted capital I") << QString::fromUtf8("\u0130d") << "id" << false;
        QTest::newRow("lengths differ") << "ab"
                                        << "abc" << false;
    }
    void keyComparesAsTheIdColumn() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        const QString path = CreateFixtureDatabase(dir, "nocase.mdb");
        {
            QSqlDatabase db = FixtureConnection(path, "backends-nocase");
            QCOMPARE(equalByNocase(db, a, b), equal);
            db.close();
        }
        QSqlDatabase::removeDatabase("backends-nocase");
        QFile::remove(path);
        QCOMPARE(CaseBlindEqual(a, b), equal);
        QCOMPARE(CaseBlindKey(a) == CaseBlindKey(b), equal);
        QCOMPARE(UseridKey(a) == UseridKey(b), equal);
        if (equal)
            QCOMPARE(CaseBlindHash(a), CaseBlindHash(b));
    }

    // A connection opened again under the name of one removed gets a backend of its own:
    // nothing of the first (its file watch) reaches it.
    void backendGoesWithItsConnection() {
        const QString path = CreateFixtureDatabase(dir, "watched.mdb");
        const QString aside = QDir(dir.path()).filePath("aside.mdb");
        QString error;
        QVERIFY2(OpenScheduleDb(path, &error, Connection), qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::database(Connection);
            QVERIFY(DatabaseFileWatch(db));
            QCOMPARE(DatabaseFilePath(db), path);
            QVERIFY(!HearsOtherSaves(db));
            db.close();
        }
        QSqlDatabase::removeDatabase(Connection);
        {
            QSqlDatabase plain = FixtureConnection(path, Connection);
            QVERIFY(!DatabaseFileWatch(plain));
            QVERIFY(QFile::rename(path, aside));
            QVERIFY(CheckDatabaseFile(plain, &error));
            QVERIFY(QFile::rename(aside, path));
            plain.close();
        }
        QSqlDatabase::removeDatabase(Connection);
    }

    // The watch says when the file went and when it is back, once each.
    void watchSignalsMoveAndReturn() {
        const QString path = CreateFixtureDatabase(dir, "signals.mdb");
        const QString aside = QDir(dir.path()).filePath("signals-aside.mdb");
        QString error;
        QVERIFY2(OpenScheduleDb(path, &error, Connection), qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::database(Connection);
            FileWatch* watch = DatabaseFileWatch(db);
            QVERIFY(watch);
            QSignalSpy moved(watch, &FileWatch::fileMoved);
            QSignalSpy back(watch, &FileWatch::fileBack);
            QVERIFY(CheckDatabaseFile(db, &error));
            QCOMPARE(moved.count(), 0);
            QVERIFY(QFile::rename(path, aside));
            QVERIFY(!CheckDatabaseFile(db, &error));
            QVERIFY(!CheckDatabaseFile(db, &error));
            QCOMPARE(moved.count(), 1);
            QCOMPARE(back.count(), 0);
            QVERIFY(watch->moved());
            QVERIFY(QFile::rename(aside, path));
            QVERIFY(CheckDatabaseFile(db, &error));
            QCOMPARE(back.count(), 1);
            QVERIFY(!watch->moved());
            QCOMPARE(DatabaseFileReopenings(db), 0);
            db.close();
        }
        QSqlDatabase::removeDatabase(Connection);
    }

    // A read checks the file as it begins, not at each of its statements: a move during the
    // read is told by the next read, which finds the file gone.
    void fileIsCheckedOncePerRead() {
        const QString path = CreateFixtureDatabase(dir, "once.mdb");
        const QString aside = QDir(dir.path()).filePath("once-aside.mdb");
        ArrangeFixture(path, [](QSqlDatabase& db) { AddFixtureEmployee(db, "A1", "Ann"); });
        QString error;
        QVERIFY2(OpenScheduleDb(path, &error, Connection), qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::database(Connection);
            QStringList heard;
            SetReadErrorHandler(db, [&](const QString& text) { heard << text; });
            const std::optional<int> during = TryRead(db, [&] {
                const int before = CountRecords(db, "UserInfo");
                if (!QFile::rename(path, aside))
                    return -1;
                return before + int(QueryEmployees(db, AllEmployeesQuery).size());
            });
            QCOMPARE(during, std::optional<int>(2));
            QVERIFY(heard.isEmpty());
            QVERIFY(!TryRead(db, [&] { return CountRecords(db, "UserInfo"); }));
            QCOMPARE(heard.size(), 1);
            QVERIFY2(heard[0].contains("was moved or deleted"), qPrintable(heard[0]));
            SetReadErrorHandler(db, {});
            QVERIFY(QFile::rename(aside, path));
            db.close();
        }
        QSqlDatabase::removeDatabase(Connection);
    }

    // Values reach the file as Qt's driver binds them: a null text as NULL, numbers as integers.
    void valuesAreBoundAsTheDriverBindsThem() {
        const QString path = CreateFixtureDatabase(dir, "values.mdb");
        QString error;
        QVERIFY2(OpenScheduleDb(path, &error, Connection), qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::database(Connection);
            QCOMPARE(ExecOrThrow(db,
                                 "Insert into UserInfo (Userid, Name, Street, SchTempIdWeek1, "
                                 "UseFingerprint) values (?, ?, ?, ?, ?)",
                                 {"A1", QString(), QString(""), qint64(7), true}),
                     1);
            QSqlQuery row = RunQuery(db, "Select typeof(Name), typeof(Street), "
                                         "typeof(SchTempIdWeek1), UseFingerprint from UserInfo");
            QVERIFY(row.next());
            QCOMPARE(row.value(0).toString(), QString("null"));
            QCOMPARE(row.value(1).toString(), QString("text"));
            QCOMPARE(row.value(2).toString(), QString("integer"));
            QCOMPARE(row.value(3).toLongLong(), 1);
            row = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(Connection);
    }

    // The file connections the program opens wait for a held file as long as set.
    void busyTimeoutIsTakenByNewConnections() {
        const QString path = CreateFixtureDatabase(dir, "busy.mdb");
        QString error;
        const std::chrono::milliseconds before = FileBusyTimeout();
        SetBusyTimeout(std::chrono::milliseconds(1234));
        const bool opened = OpenScheduleDb(path, &error, Connection);
        SetBusyTimeout(before);
        QVERIFY2(opened, qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::database(Connection);
            QVERIFY2(db.connectOptions().contains("QSQLITE_BUSY_TIMEOUT=1234"),
                     qPrintable(db.connectOptions()));
            db.close();
        }
        QSqlDatabase::removeDatabase(Connection);
    }
};

QTEST_GUILESS_MAIN(TestBackends)
#include "tst_backends.moc"
