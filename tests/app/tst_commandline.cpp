#include "app/frmschedule.h"
#include "app/startup.h"
#include "data/database.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

const QString ProgramPath = QStringLiteral(KESTRANE_PATH);
// The whole of what --version prints, line end included, because the process tests compare it for
// equality and not just for being contained.
const QString Version = QStringLiteral("kestrane " KESTRANE_VERSION "\n");

struct ProgramResult {
    // Stays -1 when the program gave no exit code of its own, so such a run is not taken for a
    // success.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program on answers it gives before any window opens.
ProgramResult
RunProgram(const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
           const QString& program = ProgramPath) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that fails to start, crashes or runs longer than a minute yields the default
    // result. One still running is killed when process goes out of scope.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The environment of a machine without any display.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as offscreen would let the window system start
    // without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    return environment;
}

// The refusals of a --database value, %1 standing for the path: a file that is not there, and
// an empty value, which names no file at all.
void AddDatabaseRefusals() {
    QTest::addColumn<QString>("file"); // in the test's folder; empty for an empty --database
    QTest::addColumn<QString>("refusal");
    QTest::newRow("missing file") << "missing.mdb"
                                  << "The database file %1 does not exist.";
    QTest::newRow("empty value") << ""
                                 << "No database file was given.";
}

} // namespace

// The program's arguments: which database it opens, and what it answers before any window.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void argumentsAreRead_data();
    void argumentsAreRead();
    void scaleFactorIsChecked_data();
    void scaleFactorIsChecked();
    void databaseOptionOpensThatFile_data();
    void databaseOptionOpensThatFile();
    void unusableDatabaseIsRefused_data();
    void unusableDatabaseIsRefused();
    void programAnswersBeforeAnyWindow_data();
    void programAnswersBeforeAnyWindow();
    void programPrintsTheRefusal_data();
    void programPrintsTheRefusal();
    void answersNeedNoDisplay_data();
    void answersNeedNoDisplay();
    void scaleFactorReachesTheWindowSystem_data();
    void scaleFactorReachesTheWindowSystem();
    void installedProgramNamesItsDefaultDatabase();
};

void CommandLineTest::argumentsAreRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path"); // the database to open; empty when it exits at once
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");    // contained in standard output
    QTest::addColumn<QString>("errorText"); // contained in standard error
    // Asked of the program's own function, since the default place depends on where the test runs.
    const QString def = DefaultDatabasePlace().path;
    QTest::newRow("nothing") << QStringList{} << def << 0 << ""
                             << "";
    QTest::newRow("--database") << QStringList{"--database", "/data/plan.mdb"} << "/data/plan.mdb"
                                << 0 << ""
                                << "";
    // A relative path is expected back as given, not made absolute.
    QTest::newRow("--database=") << QStringList{"--database=rel/plan.mdb"} << "rel/plan.mdb" << 0
                                 << ""
                                 << "";
    QTest::newRow("-d") << QStringList{"-d", "/data/plan.mdb"} << "/data/plan.mdb" << 0 << ""
                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << "" << 0 << Version << "";
    QTest::newRow("--help") << QStringList{"--help"} << "" << 0 << "--database <PATH>"
                            << "";
    // The help names the default database, so its path must appear in the text.
    QTest::newRow("-h") << QStringList{"-h"} << "" << 0 << def << "";
    QTest::newRow("--help names the server address")
        << QStringList{"--help"} << "" << 0 << "postgresql://[user@]host[:port]/dbname"
        << "";
    QTest::newRow("--database server")
        << QStringList{"--database", "postgresql://ann@db.example:5433/plan"}
        << "postgresql://ann@db.example:5433/plan" << 0 << ""
        << "";
    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << "" << int(ExitUsageError) << ""
        << "Unknown option 'frobnicate'";
    QTest::newRow("no path") << QStringList{"--database"} << "" << int(ExitUsageError) << ""
                             << "Missing value after '--database'";
    QTest::newRow("stray argument") << QStringList{"plan.mdb"} << "" << int(ExitUsageError) << ""
                                    << "Unexpected argument 'plan.mdb'";
    QTest::newRow("--help names --scale") << QStringList{"--help"} << "" << 0 << "--scale <FACTOR>"
                                          << "";
    // A scale alone does not end the program: the default database is still opened.
    QTest::newRow("--scale") << QStringList{"--scale", "2"} << def << 0 << ""
                             << "";
    // Here 0, 0.5, 4.5 and -2 lie outside 1 to 4, "2,5" has a decimal comma, and "x" and the empty
    // text are no numbers. The message must quote the text as it was given.
    for (const char* bad : {"x", "0", "0.5", "4.5", "-2", "2,5", ""})
        QTest::addRow("--scale '%s'", bad)
            << QStringList{"--scale", bad} << "" << int(ExitUsageError) << ""
            << QString("The scale factor must be a number from 1 to 4, not '%1'.").arg(bad);
}

void CommandLineTest::argumentsAreRead() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorText);
    // The parser expects the program's name in front, as in argv.
    const CommandLine command = ParseCommandLine(QStringList{"kestrane"} + arguments);
    QCOMPARE(command.databasePath, path);
    // The rows need no column for exitAtOnce: an empty path stands for it.
    QCOMPARE(command.exitAtOnce, path.isEmpty());
    QCOMPARE(command.exitCode, exitCode);
    QVERIFY2(command.output.contains(output), qPrintable(command.output));
    // Every text contains the empty one, so the check above proves nothing for a row without
    // output. This one demands that the output is then empty.
    QCOMPARE(command.output.isEmpty(), output.isEmpty());
    QVERIFY2(command.errorText.contains(errorText), qPrintable(command.errorText));
    QCOMPARE(command.errorText.isEmpty(), errorText.isEmpty());
    // "Unknown option 'frobnicate'" alone would not pass: the error text must also mention the
    // option that does exist.
    if (!errorText.isEmpty())
        QVERIFY2(command.errorText.contains("--database"), qPrintable(command.errorText));
    // The test program's folder can be written to: its database is beside it, never created.
    QVERIFY(!command.offerToCreate);
}

// The factor is handed to the window system as a number it reads; the layout is left alone.
void CommandLineTest::scaleFactorIsChecked_data() {
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("handedOn");
    QTest::newRow("whole") << "2"
                           << "2";
    QTest::newRow("fraction") << "1.5"
                              << "1.5";
    QTest::newRow("lowest") << "1"
                            << "1";
    QTest::newRow("highest") << "4"
                             << "4";
    // The leading blank and the last zero are dropped, so the number handed on is in its shortest
    // form.
    QTest::newRow("blanks and zeros") << " 1.250"
                                      << "1.25";
}

void CommandLineTest::scaleFactorIsChecked() {
    QFETCH(QString, factor);
    QFETCH(QString, handedOn);
    const CommandLine command = ParseCommandLine({"kestrane", "--scale", factor});
    QVERIFY2(!command.exitAtOnce, qPrintable(command.errorText));
    QCOMPARE(command.scaleFactor, handedOn);
    // ApplyScaleFactor changes the environment of this very process, which later tests and their
    // child processes inherit, so the old value is kept for putting back.
    const QByteArray before = qgetenv("QT_SCALE_FACTOR");
    ApplyScaleFactor(command);
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), handedOn.toLatin1());
    qputenv("QT_SCALE_FACTOR", before);
    // An unset variable also reads as an empty array. Setting it to that would leave it defined,
    // so it is removed instead.
    if (before.isEmpty())
        qunsetenv("QT_SCALE_FACTOR");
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
    QCOMPARE(QFileInfo(window->session->ScheduleDb.databaseName()), QFileInfo(path));
    QCOMPARE(window->session->EmployeeCount, 3);
    QVERIFY(noDialogs.allAnswered());
}

void CommandLineTest::unusableDatabaseIsRefused_data() {
    AddDatabaseRefusals();
}

void CommandLineTest::unusableDatabaseIsRefused() {
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = file.isEmpty() ? QString() : QDir(dir.path()).filePath(file);
    const CommandLine command = ParseCommandLine({"kestrane", "--database", path});
    QVERIFY(!command.exitAtOnce);
    auto seen = AnswerNextDialog();
    int exitCode = 0;
    auto window = OpenMainWindow(command.databasePath, &exitCode);
    QVERIFY(!window);
    QCOMPARE(exitCode, int(ExitRefused));
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Error"));
    const QString expected = refusal.replace("%1", QDir::toNativeSeparators(path));
    QVERIFY2(seen->message.startsWith(expected), qPrintable(seen->message));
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
    // Beside the program's own options this lists those of Qt, of which -platform is one.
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
    // Standard error is only searched, never required to be empty, so a warning of the window
    // system there does not fail a row.
    QVERIFY2(result.err.contains(errorText), qPrintable(result.err));
    if (!errorText.isEmpty())
        QVERIFY2(result.err.contains("--database"), qPrintable(result.err));
}

void CommandLineTest::programPrintsTheRefusal_data() {
    AddDatabaseRefusals();
}

// The built program names the refused file on standard error before its message waits for an
// answer; nobody can answer a message of another process, so the test ends the program then.
void CommandLineTest::programPrintsTheRefusal() {
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = file.isEmpty() ? QString() : QDir(dir.path()).filePath(file);
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(ProgramPath, {"--database", path});
    QVERIFY(process.waitForStarted(60000));
    QByteArray err;
    const QByteArray expected =
        "kestrane: " + refusal.replace("%1", QDir::toNativeSeparators(path)).toLocal8Bit();
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains(expected), 20000);
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void CommandLineTest::answersNeedNoDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << Version << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << Version << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--database <PATH>"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--scale <FACTOR>"
                        << "";
    // A valid option in front must not keep the help from being answered.
    QTest::newRow("--help after --scale")
        << QStringList{"--scale", "2", "--help"} << 0 << "--database <PATH>"
        << "";
    // The bad factor has to be found by the parser, before anything would use it.
    QTest::newRow("bad --scale") << QStringList{"--scale", "huge"} << int(ExitUsageError) << ""
                                 << "The scale factor must be a number from 1 to 4, not 'huge'.";
}

// Without any display the window system cannot start: these answers come before it does.
void CommandLineTest::answersNeedNoDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorText);
    // Differs from programAnswersBeforeAnyWindow in the environment alone; a program that started
    // its window system first would fail here.
    const ProgramResult result = RunProgram(arguments, NoDisplay());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.contains(output), qPrintable(result.out));
    QVERIFY(output != Version || result.out == Version);
    QCOMPARE(result.out.isEmpty(), output.isEmpty());
    QVERIFY2(result.err.contains(errorText), qPrintable(result.err));
    // These words belong to Qt's complaint when it cannot start a window system. Their absence
    // shows that it was not even tried.
    if (errorText.isEmpty())
        QVERIFY2(!result.err.contains("platform plugin"), qPrintable(result.err));
}

void CommandLineTest::scaleFactorReachesTheWindowSystem_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--scale 2") << QStringList{"--scale", "2"};
    // Qt takes -platform and its value for itself, and the factor behind them must still be found.
    QTest::newRow("--scale=1.5 after a window system option")
        << QStringList{"-platform", "offscreen", "--scale=1.5"};
}

// The built program sets the factor before its window system starts, which then reports the
// factor it read. The program waits on its refusal of the missing file, and the test ends it.
void CommandLineTest::scaleFactorReachesTheWindowSystem() {
    QFETCH(QStringList, arguments);
    // Takes what follows the last "=", so "--scale=1.5" gives "1.5", while "2" has none and stays
    // whole. The factor must therefore be in the last argument of a row.
    const QString factor = arguments.last().section('=', -1);
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A factor inherited from the test's own environment could otherwise pass for the one given by
    // the option.
    environment.remove("QT_SCALE_FACTOR");
    // Turns on the debug messages in which Qt reports the factor; they are off by default.
    environment.insert("QT_LOGGING_RULES", "qt.highdpi.debug=true");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(ProgramPath,
                  arguments + QStringList{"--database", QDir(dir.path()).filePath("missing.mdb")});
    QVERIFY(process.waitForStarted(60000));
    QByteArray err;
    // The line end belongs to the text, so that a factor of 2 is not found in a report of 2.5.
    const QByteArray expected = "QT_SCALE_FACTOR " + factor.toLatin1() + "\n";
    // The refusal comes after the window system has started, so once it is there the report of the
    // factor must be in err as well.
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains("kestrane: "), 20000);
    QVERIFY2(err.contains(expected), err.constData());
    process.kill();
    QVERIFY(process.waitForFinished(60000));
}

// A program in a folder nobody may write to, as an installed one is, keeps its database in the
// user's data folder and says so.
void CommandLineTest::installedProgramNamesItsDefaultDatabase() {
    QTemporaryDir installed;
    QTemporaryDir home;
    const QString bin = QDir(installed.path()).filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString program = QDir(bin).filePath("kestrane");
    // The copy keeps the permissions of the file, so it can be run from its new place.
    QVERIFY(QFile::copy(ProgramPath, program));
    // Reading and entering the folder stay allowed, or the program could not be started; only
    // writing is taken away.
    QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QProcessEnvironment environment = NoDisplay();
    // Moves the user's data folder into a temporary one, so the expected path is known and the
    // real folder stays out of the test.
    environment.insert("XDG_DATA_HOME", home.path());
    const ProgramResult result = RunProgram({"--help"}, environment, program);
    // Put back before the checks, since a failing one leaves the function at once, and the
    // temporary folder could not be removed while bin refuses writing.
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(result.exitCode, 0);
    const QString expected = QDir(home.path()).filePath("Kestrane/kestrane.mdb");
    // The help is broken into lines to fit a width. Turning each run of white space into one blank
    // lets the sentence be searched as a whole.
    QString flat = result.out.simplified();
    QVERIFY2(flat.contains("instead of " + expected +
                           ", which the program offers to create "
                           "when it does not exist."),
             qPrintable(result.out));
    // Asking for help only names the database; the file must not come into being by it.
    QVERIFY(!QFileInfo::exists(expected));
}

QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
