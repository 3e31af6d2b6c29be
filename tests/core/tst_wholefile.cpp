#include "core/wholefile.h"
#include "fulldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The one writer of every file the program makes.
class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void init();

    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void writesAndReplacesWhenThereIsRoom();
    void databaseFilesAreRefused_data();
    void databaseFilesAreRefused();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestWholeFile::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

// Small outputs fit the file's buffer, so their failure shows only when it is flushed.
void TestWholeFile::fullDiskKeepsTheEarlierFile_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("small, new file") << 3000 << false;
    QTest::newRow("small, file there") << 3000 << true;
    QTest::newRow("large, file there") << 200000 << true;
}

void TestWholeFile::fullDiskKeepsTheEarlierFile() {
    QFETCH(int, size);
    QFETCH(bool, fileThere);
    const QString path = dir->filePath("week.csv");
    if (fileThere)
        QVERIFY(writeFile(path, "keep"));
    const QByteArray text(size, 'x');
    QString error;
    bool written = true;
    {
        const FullDisk full(1024);
        QVERIFY(full.ok);
        written = WriteWholeFile(path, text, QString(), &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + " could not be written: "),
             qPrintable(error));
    QVERIFY2(error.size() > QString(path + " could not be written: ").size(), qPrintable(error));
    QCOMPARE(QFile::exists(path), fileThere);
    if (fileThere)
        QCOMPARE(contentsOf(path), QByteArray("keep"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files),
             fileThere ? QStringList{"week.csv"} : QStringList{});
}

void TestWholeFile::writesAndReplacesWhenThereIsRoom() {
    const QString path = dir->filePath("week.csv");
    QVERIFY(writeFile(path, "keep"));
    QString error;
    const QByteArray text(100000, 'y');
    QVERIFY2(WriteWholeFile(path, text, dir->filePath("plan.mdb"), &error), qPrintable(error));
    QCOMPARE(contentsOf(path), text);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"week.csv"});
}

// How an output can name the database: itself, through links, or one of the engine's files.
void TestWholeFile::databaseFilesAreRefused_data() {
    QTest::addColumn<QString>("output"); // relative to the folder
    QTest::addColumn<bool>("refused");
    QTest::newRow("the file") << "plan.mdb" << true;
    QTest::newRow("through a dot") << "./sub/../plan.mdb" << true;
    QTest::newRow("a symlink") << "link.mdb" << true;
    QTest::newRow("a hard link") << "hard.mdb" << true;
    QTest::newRow("through a linked folder") << "folderlink/plan.mdb" << true;
    QTest::newRow("its journal") << "plan.mdb-journal" << true;
    QTest::newRow("its wal") << "plan.mdb-wal" << true;
    QTest::newRow("its shm") << "plan.mdb-shm" << true;
    QTest::newRow("a symlink to a journal not there") << "journallink" << true;
    QTest::newRow("another file") << "plan.csv" << false;
    QTest::newRow("a file in another folder") << "sub/plan.mdb" << false;
}

void TestWholeFile::databaseFilesAreRefused() {
    QFETCH(QString, output);
    QFETCH(bool, refused);
    const QDir folder(dir->path());
    const QByteArray database = "SQLite format 3\0 the plan";
    QVERIFY(writeFile(folder.filePath("plan.mdb"), database));
    QVERIFY(folder.mkdir("sub"));
    QVERIFY(QFile::link(folder.filePath("plan.mdb"), folder.filePath("link.mdb")));
    QVERIFY(QFile::link(folder.filePath("plan.mdb-journal"), folder.filePath("journallink")));
    QVERIFY(QFile::link(folder.path(), folder.filePath("folderlink")));
    QCOMPARE(::link(QFile::encodeName(folder.filePath("plan.mdb")).constData(),
                    QFile::encodeName(folder.filePath("hard.mdb")).constData()),
             0);
    const QString path = folder.filePath(output);
    const QString databaseFile = folder.filePath("plan.mdb");

    QCOMPARE(IsDatabaseFile(path, databaseFile), refused);
    QString error;
    QCOMPARE(WriteWholeFile(path, "Userid,Name\r\n", databaseFile, &error), !refused);
    QCOMPARE(contentsOf(databaseFile), database);
    QVERIFY(!QFile::exists(folder.filePath("plan.mdb-journal")));
    if (refused)
        QVERIFY2(error.contains("is the database file"), qPrintable(error));
    // A server database has no file to protect.
    QVERIFY(!IsDatabaseFile(path, QString()));
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
