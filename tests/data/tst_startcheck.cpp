#include "data/database.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Connection = QStringLiteral("start-check");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Opens the file as the program does at start-up; the error text is empty when it opened.
QString startUpError(const QString& path) {
    QString error;
    if (OpenScheduleDb(path, &error, Connection)) {
        QSqlDatabase::database(Connection, false).close();
        QSqlDatabase::removeDatabase(Connection);
        return {};
    }
    return error;
}

} // namespace

class StartCheckTest : public QObject {
    Q_OBJECT
private slots:
    void specialFilesAreNamedForWhatTheyAre_data();
    void specialFilesAreNamedForWhatTheyAre();
    void folderThatCannotBeWrittenIsRefused_data();
    void folderThatCannotBeWrittenIsRefused();
};

void StartCheckTest::specialFilesAreNamedForWhatTheyAre_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("named pipe") << "pipe"
                                << "%1 is not a regular file.";
    QTest::newRow("link to a device") << "device"
                                      << "%1 is not a regular file.";
    QTest::newRow("folder") << "folder"
                            << "%1 is not a database file but a folder.";
}

void StartCheckTest::specialFilesAreNamedForWhatTheyAre() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("kestrane.mdb");
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/null", path));
    else
        QVERIFY(QDir(dir.path()).mkdir("kestrane.mdb"));
    QCOMPARE(startUpError(path), expected.arg(native(path)));
}

void StartCheckTest::folderThatCannotBeWrittenIsRefused_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the program's file") << "kestrane.mdb" << false;
    QTest::newRow("another name") << "spring.mdb" << false;
    // The journal goes beside the file the link leads to, so that folder is the one named.
    QTest::newRow("link into the folder") << "kestrane.mdb" << true;
}

void StartCheckTest::folderThatCannotBeWrittenIsRefused() {
    QFETCH(QString, fileName);
    QFETCH(bool, throughLink);
    if (::geteuid() == 0)
        QSKIP("Running as root, which may write in any folder: a folder cannot be made "
              "read-only for this test.");
    QTemporaryDir fileDir;
    QTemporaryDir linkDir;
    const QString target = CreateFixtureDatabase(fileDir, fileName);
    const QString path = throughLink ? QDir(linkDir.path()).filePath(fileName) : target;
    if (throughLink)
        QVERIFY(QFile::link(target, path));
    const QString fileFolder = fileDir.path();
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(fileFolder, readOnly));
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(fileFolder, readOnly | QFile::WriteOwner); });

    QCOMPARE(startUpError(path),
             QString("The folder %1 cannot be written to, so %2 cannot be saved.")
                 .arg(native(fileFolder), fileName));
    QCOMPARE(QDir(fileFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{fileName});
}

QTEST_MAIN(StartCheckTest)
#include "tst_startcheck.moc"
