/*
 * Installs the build tree into a temporary prefix and examines the result: the list of files, the
 * desktop entry, the programs' version output and the icon. QtTest runs initTestCase before the
 * other slots and skips them if it fails, so each test can take a filled prefix for granted. The
 * tests only read from the prefix and do not depend on each other's order.
 */
#include "app/frmschedule.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// An exitCode of -1 stands for a run that gave no exit code of its own: not started, crashed or
// out of time.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run RunCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The wait covers a failed start as well as a timeout of 60 seconds; a crash shows only in
    // exitStatus. In these cases err carries the program's name and Qt's reason instead of the
    // program's own output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, program + ": " + process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare the
// contents with something that is not empty.
QByteArray FileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What cmake --install puts into a prefix, installed once into a temporary folder.
class InstallTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installsTheProgramsAndTheDesktopFiles();
    void desktopEntryIsValid();
    void desktopEntryNamesTheProgram_data();
    void desktopEntryNamesTheProgram();
    void installedProgramsRun_data();
    void installedProgramsRun();
    void windowShowsTheInstalledIcon();

private:
    QString installed(const QString& relative) const {
        return QDir(prefix.path()).filePath(relative);
    }

    QTemporaryDir prefix;
};

void InstallTest::initTestCase() {
    QVERIFY(prefix.isValid());
    const Run run =
        RunCommand(QStringLiteral(KESTRANE_CMAKE),
                   {"--install", QStringLiteral(KESTRANE_BUILD_DIR), "--prefix", prefix.path()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
}

// Only these: no test, benchmark or library goes along.
void InstallTest::installsTheProgramsAndTheDesktopFiles() {
    QStringList files;
    QDirIterator it(prefix.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(prefix.path()).relativeFilePath(it.next());
    // The iterator promises no order, and the comparison below is with a sorted list.
    files.sort();
    QCOMPARE(files,
             QStringList({"bin/kestrane", "bin/kestrane-db", "share/applications/kestrane.desktop",
                          "share/icons/hicolor/scalable/apps/kestrane.svg"}));
    for (const char* program : {"bin/kestrane", "bin/kestrane-db"})
        QVERIFY2(QFileInfo(installed(program)).isExecutable(), qPrintable(program));
}

void InstallTest::desktopEntryIsValid() {
    const Run run =
        RunCommand("desktop-file-validate", {installed("share/applications/kestrane.desktop")});
    QCOMPARE(run.exitCode, 0);
    // The validator may print hints or warnings and still exit with 0, so silence is required as
    // well.
    QCOMPARE(run.out + run.err, QString());
}

void InstallTest::desktopEntryNamesTheProgram_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("Name") << "Name=Kestrane";
    QTest::newRow("Comment") << "Comment=Plan the work shifts of a small staff";
    QTest::newRow("Exec") << "Exec=kestrane";
    QTest::newRow("Icon") << "Icon=kestrane";
    QTest::newRow("Categories") << "Categories=Office;ProjectManagement;";
}

void InstallTest::desktopEntryNamesTheProgram() {
    QFETCH(QString, line);
    const QStringList lines =
        QString::fromUtf8(FileContents(installed("share/applications/kestrane.desktop")))
            .split('\n');
    // The list is searched for the whole line: "Exec=kestrane-db" would not satisfy the row
    // "Exec=kestrane".
    QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
}

void InstallTest::installedProgramsRun_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("kestrane") << "kestrane";
    QTest::newRow("kestrane-db") << "kestrane-db";
}

void InstallTest::installedProgramsRun() {
    QFETCH(QString, program);
    const Run run = RunCommand(installed("bin/" + program), {"--version"});
    QCOMPARE(run.exitCode, 0);
    // KESTRANE_VERSION must be a string literal, as it is joined to its neighbours at compile
    // time. The newline at the end belongs to the expected output.
    QCOMPARE(run.out, program + " " KESTRANE_VERSION "\n");
}

// The window's icon is the installed picture, and it renders: a dark blue tile with white bars.
void InstallTest::windowShowsTheInstalledIcon() {
    QFile embedded(":/icons/kestrane.svg");
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    QCOMPARE(embedded.readAll(),
             FileContents(installed("share/icons/hicolor/scalable/apps/kestrane.svg")));

    auto window = OpenWindowWithEmployees(1, WindowShown::Hidden);
    QVERIFY(window);
    const QImage icon = window->form->windowIcon().pixmap(QSize(32, 32)).toImage();
    // The size is settled first because the points sampled below are pixels of a 32 by 32 picture.
    QCOMPARE(icon.size(), QSize(32, 32));
    // Transparency has to be read with qAlpha: the QColor made from a pixel value in the next
    // lines ignores the alpha part.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(QColor(icon.pixel(16, 4)), QColor(0, 0, 127));
    QCOMPARE(QColor(icon.pixel(10, 10)), QColor(Qt::white));
    QCOMPARE(QColor(icon.pixel(26, 10)), QColor(0, 0, 127));
    QCOMPARE(QColor(icon.pixel(16, 22)), QColor(Qt::white));
}

QTEST_MAIN(InstallTest)
#include "tst_install.moc"
