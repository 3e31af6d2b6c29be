#include "damagedfile.h"
#include "data/integritycheck.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

enum Damage { NoDamage, HeaderDamage, KeyDamage };

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestIntegrityCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // A database with two employees, Adam the first row, in the temporary folder.
    QString database() {
        const QString path = CreateFixtureDatabase(*dir);
        ArrangeFixture(path, [](QSqlDatabase& db) {
            AddFixtureEmployee(db, "e1", "Adam");
            AddFixtureEmployee(db, "e2", "Bea");
        });
        return path;
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup() { dir.reset(); }

    void findsDamage_data() {
        QTest::addColumn<int>("damage");
        QTest::addColumn<IntegrityCheck>("check");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("finding"); // %1: the damaged page
        const QString header = "Fragmentation of 0 bytes reported as 5 on page %1";
        const QString key = "row 1 missing from index UserInfoName";
        QTest::newRow("sound, quick")
            << int(NoDamage) << IntegrityCheck::Quick << int(IntegrityReport::Sound) << "";
        QTest::newRow("sound, full")
            << int(NoDamage) << IntegrityCheck::Full << int(IntegrityReport::Sound) << "";
        QTest::newRow("page header, quick") << int(HeaderDamage) << IntegrityCheck::Quick
                                            << int(IntegrityReport::Damaged) << header;
        QTest::newRow("page header, full")
            << int(HeaderDamage) << IntegrityCheck::Full << int(IntegrityReport::Damaged) << header;
        // The quick check reads the pages, not whether an index matches its table.
        QTest::newRow("key, quick")
            << int(KeyDamage) << IntegrityCheck::Quick << int(IntegrityReport::Sound) << "";
        QTest::newRow("key, full")
            << int(KeyDamage) << IntegrityCheck::Full << int(IntegrityReport::Damaged) << key;
    }

    // The file is only read; the findings come without the engine's heading.
    void findsDamage() {
        QFETCH(int, damage);
        QFETCH(IntegrityCheck, check);
        QFETCH(int, outcome);
        QFETCH(QString, finding);
        const QString path = database();
        int page = 0;
        if (damage == HeaderDamage)
            page = DamageIndexPage(path, "UserInfoName", IndexDamage::PageHeader);
        if (damage == KeyDamage)
            page = DamageIndexPage(path, "UserInfoName", IndexDamage::Key, "Adam");
        const QByteArray before = fileContents(path);

        const IntegrityReport report = CheckDatabaseIntegrity(path, check);
        QCOMPARE(int(report.outcome), outcome);
        QCOMPARE(report.error, QString());
        if (outcome == IntegrityReport::Sound) {
            QCOMPARE(report.findings, QStringList());
        } else {
            QVERIFY(!report.findings.isEmpty());
            QCOMPARE(report.findings.first(), finding.arg(page));
        }
        QCOMPARE(fileContents(path), before);
    }

    void reportsWhatCannotBeChecked_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contents"); // empty: no such file
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "kestrane.mdb" << QByteArray() << false << "does not exist";
        QTest::newRow("folder") << "plans" << QByteArray() << true << "is not a database file";
        QTest::newRow("text") << "notes.mdb" << QByteArray(4096, 'x') << false
                              << "file is not a database";
    }

    void reportsWhatCannotBeChecked() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(bool, folder);
        QFETCH(QString, reason);
        const QString path = QDir(dir->path()).filePath(fileName);
        if (folder)
            QVERIFY(QDir(dir->path()).mkdir(fileName));
        if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const IntegrityReport report = CheckDatabaseIntegrity(path, IntegrityCheck::Full);
        QCOMPARE(int(report.outcome), int(IntegrityReport::Unchecked));
        QVERIFY2(report.error.contains(QDir::toNativeSeparators(path)), qPrintable(report.error));
        QVERIFY2(report.error.contains(reason), qPrintable(report.error));
        QCOMPARE(report.findings, QStringList());
        QCOMPARE(QFile::exists(path), folder || !contents.isEmpty());
    }

    // A stopped check tells nothing about the file, even a damaged one.
    void stoppedCheckIsUnchecked() {
        const QString path = database();
        DamageIndexPage(path, "UserInfoName", IndexDamage::PageHeader);
        IntegrityCheckStop stop;
        stop.stop();
        const IntegrityReport report = CheckDatabaseIntegrity(path, IntegrityCheck::Quick, &stop);
        QCOMPARE(int(report.outcome), int(IntegrityReport::Unchecked));
        QCOMPARE(report.findings, QStringList());
        QVERIFY2(report.error.contains("stopped"), qPrintable(report.error));
        QCOMPARE(int(CheckDatabaseIntegrity(path, IntegrityCheck::Quick).outcome),
                 int(IntegrityReport::Damaged));
    }

    // The program's own connection may hold a write open meanwhile; the check reads the file as
    // it was last saved and leaves the write to go on.
    void checksBesideAnOpenWrite() {
        const QString path = database();
        QSqlDatabase writer = FixtureConnection(path, "writer");
        QVERIFY(writer.transaction());
        AddFixtureEmployee(writer, "e3", "Cleo");
        const IntegrityReport report = CheckDatabaseIntegrity(path, IntegrityCheck::Full);
        QCOMPARE(int(report.outcome), int(IntegrityReport::Sound));
        QVERIFY(writer.commit());
        QSqlQuery count("Select count(*) from UserInfo", writer);
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 3);
        count.finish();
        writer.close();
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase("writer");
    }
};

QTEST_GUILESS_MAIN(TestIntegrityCheck)
#include "tst_integritycheck.moc"
