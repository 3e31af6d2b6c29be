/*
 * Configures the source tree with CMake for the Ninja generator, once per data row, and reads the
 * resulting compile commands without compiling anything. Each row's options end the command line,
 * and compile_commands.json in a temporary build folder brings the flags back to the checks.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// What a configure of the source tree gives the compiler: warnings are errors only when the
// build asks for it, as scripts/test does; a packager's plain configure keeps them warnings.
class BuildOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void warningsFailTheBuildOnlyWhenAsked_data();
    void warningsFailTheBuildOnlyWhenAsked();
};

void BuildOptionsTest::warningsFailTheBuildOnlyWhenAsked_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("werror");
    QTest::newRow("default") << QStringList() << false;
    QTest::newRow("KESTRANE_WERROR=ON") << QStringList{"-DKESTRANE_WERROR=ON"} << true;
    QTest::newRow("KESTRANE_WERROR=OFF") << QStringList{"-DKESTRANE_WERROR=OFF"} << false;
}

void BuildOptionsTest::warningsFailTheBuildOnlyWhenAsked() {
    QFETCH(QStringList, options);
    QFETCH(bool, werror);
    QTemporaryDir build;
    QVERIFY(build.isValid());
    QProcess cmake;
    // With both channels merged, the one readAll in the failure message below holds CMake's errors
    // as well as its progress output.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(KESTRANE_CMAKE),
                QStringList{"-S", QStringLiteral(KESTRANE_SOURCE_DIR), "-B", build.path(), "-G",
                            "Ninja", "-DCMAKE_CXX_COMPILER=" + QStringLiteral(KESTRANE_CXX)} +
                    options);
    QVERIFY(cmake.waitForFinished(90000));
    QVERIFY2(cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0,
             cmake.readAll().constData());

    QFile commands(QDir(build.path()).filePath("compile_commands.json"));
    QVERIFY(commands.open(QIODevice::ReadOnly));
    const QJsonArray units = QJsonDocument::fromJson(commands.readAll()).array();
    // A file that does not parse gives an empty array too, and the loop below would then pass
    // without having checked a single command.
    QVERIFY(!units.isEmpty());
    for (const QJsonValue& unit : units) {
        const QString command = unit.toObject().value("command").toString();
        QVERIFY2(command.contains("-Wall") && command.contains("-Wextra"), qPrintable(command));
        // The comparison works both ways: a row with false fails on a stray -Werror, also in the
        // form -Werror=name, since contains looks for a substring.
        QVERIFY2(command.contains("-Werror") == werror, qPrintable(command));
    }
}

QTEST_MAIN(BuildOptionsTest)
#include "tst_buildoptions.moc"
