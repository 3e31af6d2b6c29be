/*
 * Packs the build tree into a Debian package under a strict umask and compares the permissions
 * inside it with the expected ones. initTestCase runs cpack, lists the package with dpkg-deb and
 * fills the map from entry to mode; the data-driven test then looks up one entry per row in that
 * map.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program under the given umask, as a builder with that umask would.
Run RunCommand(const QString& program, const QStringList& arguments, mode_t mask = 022) {
    QProcess process;
    // The modifier runs in the child process just before the program starts, so the umask of the
    // test itself stays as it was.
    process.setChildProcessModifier([mask] { umask(mask); });
    process.start(program, arguments);
    if (!process.waitForFinished(100000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, program + ": " + process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

// The Debian package of this build tree, packed once into a temporary folder by a builder whose
// umask lets nobody else read what it makes.
class PackageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entriesHaveTheirPermissions_data();
    void entriesHaveTheirPermissions();

private:
    QTemporaryDir out;
    QMap<QString, QString> modes; // entry of the package -> its permissions as tar lists them
};

void PackageTest::initTestCase() {
    QVERIFY(out.isValid());
    // Under umask 077 a file made with 0755 comes out as 0700 and one with 0644 as 0600. The modes
    // expected below can therefore appear only if packing sets them itself instead of taking them
    // from the builder.
    const Run pack =
        RunCommand(QStringLiteral(KESTRANE_CPACK),
                   {"-G", "DEB", "--config", QDir(KESTRANE_BUILD_DIR).filePath("CPackConfig.cmake"),
                    "-B", out.path()},
                   077);
    QVERIFY2(pack.exitCode == 0, qPrintable(pack.out + pack.err));
    const QStringList packages = QDir(out.path()).entryList({"kestrane_*.deb"}, QDir::Files);
    // The call to first() below needs this check, and a second package would leave open which one
    // is meant.
    QCOMPARE(packages.size(), 1);
    const Run list = RunCommand("dpkg-deb", {"-c", QDir(out.path()).filePath(packages.first())});
    QVERIFY2(list.exitCode == 0, qPrintable(list.err));
    for (const QString& line : list.out.split('\n', Qt::SkipEmptyParts)) {
        // A line of the listing holds mode, owner, size, date, time and path, padded with blanks;
        // simplified reduces the padding so that the split gives six fields. A symbolic link,
        // listed with its target, would have more and fail the check.
        const QStringList fields = line.simplified().split(' ');
        QVERIFY2(fields.size() == 6, qPrintable(line));
        // Paths stay as listed, with "./" in front and a slash after a folder, and the rows below
        // spell them the same way.
        modes.insert(fields.last(), fields.first());
    }
}

void PackageTest::entriesHaveTheirPermissions_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("mode");
    for (const char* folder :
         {"./usr/", "./usr/bin/", "./usr/share/", "./usr/share/applications/", "./usr/share/icons/",
          "./usr/share/icons/hicolor/", "./usr/share/icons/hicolor/scalable/",
          "./usr/share/icons/hicolor/scalable/apps/"})
        QTest::newRow(folder) << folder << "drwxr-xr-x";
    QTest::newRow("kestrane") << "./usr/bin/kestrane"
                              << "-rwxr-xr-x";
    QTest::newRow("kestrane-db") << "./usr/bin/kestrane-db"
                                 << "-rwxr-xr-x";
    QTest::newRow("desktop entry") << "./usr/share/applications/kestrane.desktop"
                                   << "-rw-r--r--";
    QTest::newRow("icon") << "./usr/share/icons/hicolor/scalable/apps/kestrane.svg"
                          << "-rw-r--r--";
}

// For a folder row the closing loop also compares the mode of all other folders in the package, so
// that a folder without a row of its own is held to the same permissions. The comparison is by
// mode, not by name.
void PackageTest::entriesHaveTheirPermissions() {
    QFETCH(QString, entry);
    QFETCH(QString, mode);
    QVERIFY2(modes.contains(entry), qPrintable(QStringList(modes.keys()).join('\n')));
    QCOMPARE(modes.value(entry), mode);
    // Every folder the package holds is one of those above.
    if (mode.startsWith('d'))
        for (auto it = modes.cbegin(); it != modes.cend(); ++it)
            QVERIFY2(!it.value().startsWith('d') || it.value() == mode, qPrintable(it.key()));
}

// No window or font is used here, so the test runs without a display.
QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
