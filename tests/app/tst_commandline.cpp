#include "app/frmschedule.h"
#include "app/startup.h"
#include "data/database.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

const QString ProgramPath = QStringLiteral(KESTRANE_PATH);
const QString Version = QStringLiteral("kestrane " KESTRANE_VERSION "\n");

struct ProgramResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program on answers it gives before any window opens.
ProgramResult RunProgram(const QStringList& arguments) {
    QProcess process;
    process.start(ProgramPath, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

// The program's arguments: which database it opens, and what it answers before any window.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void argumentsAreRead_data();
    void argumentsAreRead();
    void databaseOptionOpensThatFile_data();
    void databaseOptionOpensThatFile();
    void unusableDatabaseIsRefused();
    void programAnswersBeforeAnyWindow_data();
    void programAnswersBeforeAnyWindow();
    void programPrintsTheRefusal();
};

void CommandLineTest::argumentsAreRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path"); // the database to open; empty when it exits at once
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");    // contained in standard output
    QTest::addColumn<QString>("errorText"); // contained in standard error
    const QString def = DefaultDatabasePath();
    QTest::newRow("nothing") << QStringList{} << def << 0 << ""
                             << "";
    QTest::newRow("--database") << QStringList{"--database", "/data/plan.mdb"} << "/data/plan.mdb"
                                << 0 << ""
                                << "";
    QTest::newRow("--database=") << QStringList{"--database=rel/plan.mdb"} << "rel/plan.mdb" << 0
                                 << ""
                                 << "";
    QTest::newRow("-d") << QStringList{"-d", "/data/plan.mdb"} << "/data/plan.mdb" << 0 << ""
                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << Version << "";
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << "--database <PATH>"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << "" << 0 << def << "";
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << "" << int(ExitUsageError) << ""
        << "Unknown option 'frobnicate'";
    QTest::newRow("no path") << QStringList{"--database"} << "" << int(ExitUsageError) << ""
                             << "Missing value after '--database'";
    QTest::newRow("stray argument") << QStringList{"plan.mdb"} << "" << int(ExitUsageError) << ""
                                    << "Unexpected argument 'plan.mdb'";
}

void CommandLineTest::argumentsAreRead() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorText);
    const CommandLine command = ParseCommandLine(QStringList{"kestrane"} + arguments);
    QCOMPARE(command.databasePath, path);
    QCOMPARE(command.exitAtOnce, path.isEmpty());
    QCOMPARE(command.exitCode, exitCode);
    QVERIFY2(command.output.contains(output), qPrintable(command.output));
    QCOMPARE(command.output.isEmpty(), output.isEmpty());
    QVERIFY2(command.errorText.contains(errorText), qPrintable(command.errorText));
    QCOMPARE(command.errorText.isEmpty(), errorText.isEmpty());
    if (!errorText.isEmpty())
        QVERIFY2(command.errorText.contains("--database"), qPrintable(command.errorText));
}

void CommandLineTest::databaseOptionOpensThatFile_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("--database PATH") << "--database";
    QTest::newRow("-d PATH") << "-d";
}

// A file under another name, in a folder that is not the program's, is the one opened.
void CommandLineTest::databaseOptionOpensThatFile() {
    QFETCH(QString, option);
    const DialogAnswerer noDialogs;
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir, "elsewhere.mdb");
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });

    const CommandLine command = ParseCommandLine({"kestrane", option, path});
    QVERIFY(!command.exitAtOnce);
    int exitCode = -1;
    auto window = OpenMainWindow(command.databasePath, &exitCode);
    QVERIFY(window);
    QCOMPARE(exitCode, 0);
    QCOMPARE(QFileInfo(window->Database().databaseName()), QFileInfo(path));
    QCOMPARE(window->state.EmployeeCount, 3);
    QVERIFY(noDialogs.allAnswered());
}

void CommandLineTest::unusableDatabaseIsRefused() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("missing.mdb");
    const CommandLine command = ParseCommandLine({"kestrane", "--database", path});
    auto seen = AnswerNextDialog();
    int exitCode = 0;
    auto window = OpenMainWindow(command.databasePath, &exitCode);
    QVERIFY(!window);
    QCOMPARE(exitCode, int(ExitRefused));
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Error"));
    QVERIFY2(seen->message.contains(QDir::toNativeSeparators(path)), qPrintable(seen->message));
    QVERIFY2(seen->message.contains("does not exist"), qPrintable(seen->message));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void CommandLineTest::programAnswersBeforeAnyWindow_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << Version << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--database <PATH>"
                            << "";
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << "-platform"
                                << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << int(ExitUsageError) << ""
                                    << "Unknown option 'frobnicate'";
}

void CommandLineTest::programAnswersBeforeAnyWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorText);
    const ProgramResult result = RunProgram(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.contains(output), qPrintable(result.out));
    // The version is all that is printed.
    QVERIFY(output != Version || result.out == Version);
    QCOMPARE(result.out.isEmpty(), output.isEmpty());
    QVERIFY2(result.err.contains(errorText), qPrintable(result.err));
    if (!errorText.isEmpty())
        QVERIFY2(result.err.contains("--database"), qPrintable(result.err));
}

// The built program names the refused file on standard error before its message waits for an
// answer; nobody can answer a message of another process, so the test ends the program then.
void CommandLineTest::programPrintsTheRefusal() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("missing.mdb");
    QProcess process;
    process.start(ProgramPath, {"--database", path});
    QVERIFY(process.waitForStarted(60000));
    QByteArray err;
    const QByteArray expected = "kestrane: The database file " +
                                QDir::toNativeSeparators(path).toLocal8Bit() + " does not exist.";
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains(expected), 20000);
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
