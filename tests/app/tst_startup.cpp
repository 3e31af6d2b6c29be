#include "app/frmschedule.h"
#include "app/startup.h"
#include "shiftgrid/gridpicture.h"
#include "tabs/reports/reportstab.h"
#include "testsupport.h"
#include "weekrowtext.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

// Has no fields, so nothing passes from one test to the next: each opens its own window or
// temporary folder. Tests that take away write permission give it back at their end.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnEmployeesTabWithStartValues();
    void withoutEmployeesArraysHaveElevenRows();
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void barFollowsTheCurrentTab_data();
    void barFollowsTheCurrentTab();
    void unusableFileIsReportedAndLeftAlone_data();
    void unusableFileIsReportedAndLeftAlone();
    void lockedFileIsReported();
    void defaultDatabasePlace_data();
    void defaultDatabasePlace();
    void installedProgramOffersToCreateItsDatabase_data();
    void installedProgramOffersToCreateItsDatabase();
    void installedProgramOpensItsDatabaseWithoutAsking();
    void frameIsCentredOnResize();
    void closingOnEmployeesOrReportsAsksNothing_data();
    void closingOnEmployeesOrReportsAsksNothing();
};

void StartupTest::startsOnEmployeesTabWithStartValues() {
    auto window = OpenWindowWithEmployees(3, WindowShown::Hidden);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    QVERIFY2(form.ok(), qPrintable(form.error()));

    QCOMPARE(form.tabSchedule->currentIndex(), int(EmployeesTabIndex));
    QVERIFY(!form.cmdSave->isEnabled());
    QVERIFY(!form.cmdCancel->isEnabled());
    QVERIFY(!form.session->display().Loading);
    QCOMPARE(form.windowTitle(), QString("Kestrane"));
    QCOMPARE(form.session->EmployeeCount, 3);
    QCOMPARE(form.session->day().DayMap.rowCount(), 4);
    QCOMPARE(form.session->RowChanged.size(), 4);
    QCOMPARE(form.session->week().WeekTable.size(), 4);
    QVERIFY(form.session->week().WeekTable[0] == WeekRow());
    QCOMPARE(form.session->templates().TemplateEditState, 0);
    QCOMPARE(form.session->day().DayEditState, 0);
    QCOMPARE(form.session->week().WeekEditState, 0);
    QCOMPARE(form.session->templates().TemplateMode, TemplateMode::None);
    QCOMPARE(form.session->day().DayDate, NoDate);
    QCOMPARE(form.session->week().WeekDate, NoDate);
    QCOMPARE(NoDate, QDate(1900, 1, 1));
    QVERIFY(form.session->day().DayFirstEntry && form.session->week().WeekFirstEntry &&
            form.reportsTab->settings.ReportFirstEntry);
    QVERIFY(form.reportsTab->settings.Landscape);
    QCOMPARE(form.session->display().HourFormat, 24);
    QCOMPARE(form.session->display().TimeMask, QString("##:##"));
    QCOMPARE(form.reportsTab->settings.PreviewFontSize, 3.0);
    QVERIFY(form.session->filter().isAll());
    QCOMPARE(QList<int>({form.session->day().DayQuarterTwips, form.session->day().DayRowTwips,
                         form.session->day().DayHoursShown, form.session->day().DayRowsShown,
                         form.session->day().DayCellsPerHour}),
             QList<int>({180, 195, 8, 13, 4}));
    QCOMPARE(QList<int>({form.session->templates().TemplateQuarterTwips,
                         form.session->templates().TemplateRowTwips,
                         form.session->templates().TemplateHoursShown,
                         form.session->templates().TemplateCellsPerHour}),
             QList<int>({180, 195, 8, 4}));
    QVERIFY(form.chkHours->isChecked());

    const QStringList captions = {"Template", "Day Schedule", "Week Schedule", "Reports",
                                  "Employees"};
    QCOMPARE(form.tabSchedule->count(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(form.tabSchedule->tabText(i), captions[i]);
}

void StartupTest::withoutEmployeesArraysHaveElevenRows() {
    auto window = OpenWindowWithEmployees(0, WindowShown::Hidden);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    QVERIFY(form.ok());
    QCOMPARE(form.session->EmployeeCount, 10);
    QCOMPARE(form.session->day().DayMap.rowCount(), 11);
    QCOMPARE(form.session->RowChanged.size(), 11);
    QCOMPARE(form.session->week().WeekTable.size(), 11);

    // Start-up sizes the Day grid for EmployeeCount rows and the Template grid for a week.
    auto* day = form.findChild<GridPicture*>("picTable");
    auto* week = form.findChild<GridPicture*>("picTemplate");
    QVERIFY(day && week);
    QCOMPARE(day->size(), QSize(Px(17280), Px(10 * 195)));
    QCOMPARE(QList<int>({day->scaleWidth(), day->scaleHeight()}), QList<int>({96, 10}));
    QCOMPARE(week->width(), Px(17280));
    QCOMPARE(QList<int>({week->scaleWidth(), week->scaleHeight()}), QList<int>({96, 7}));
}

// Places are x, y, width and height in twips inside fraForm. Some overlap on purpose: cboZoom and
// cboTZoom have the same place, and cmdPrint covers the stretch of cmdSave and cmdCancel, so the
// current tab has to decide which of them shows.
void StartupTest::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("tabSchedule") << "tabSchedule" << QRect(30, 135, 8220, 4980);
    QTest::newRow("cmdSave") << "cmdSave" << QRect(75, 5160, 810, 330);
    QTest::newRow("cmdCancel") << "cmdCancel" << QRect(960, 5160, 810, 330);
    QTest::newRow("cmdPrint") << "cmdPrint" << QRect(90, 5160, 1695, 330);
    QTest::newRow("cboZoom") << "cboZoom" << QRect(1920, 5160, 1065, 315);
    QTest::newRow("cboTZoom") << "cboTZoom" << QRect(1920, 5160, 1065, 315);
    QTest::newRow("chkHours") << "chkHours" << QRect(3030, 5190, 1500, 255);
    QTest::newRow("cboSchedules") << "cboSchedules" << QRect(4590, 5160, 1905, 315);
    QTest::newRow("cmdAbout") << "cmdAbout" << QRect(6570, 5160, 810, 330);
    QTest::newRow("cmdExit") << "cmdExit" << QRect(7410, 5160, 810, 330);
}

void StartupTest::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    auto window = OpenWindowWithEmployees(1, WindowShown::Hidden);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    QWidget* control = form.fraForm->findChild<QWidget*>(name);
    QVERIFY(control);
    // There are 15 twips to a pixel: cmdSave at 75, 5160 with 810 by 330 twips becomes 5, 344 with
    // 54 by 22 pixels. The rows of the table divide evenly, so a difference of one pixel is a real
    // one.
    const QRect pixels(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0),
                       qRound(twips.width() / 15.0), qRound(twips.height() / 15.0));
    QCOMPARE(control->geometry(), pixels);
    QVERIFY(!control->accessibleName().isEmpty());
    // 556 by 370 pixels are 8340 by 5550 twips, the frame size that frameIsCentredOnResize reckons
    // with.
    QCOMPARE(form.fraForm->size(), QSize(556, 370));
}

// The About and Exit buttons have no column because they must show on every tab; the test checks
// them apart from the table.
void StartupTest::barFollowsTheCurrentTab_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<bool>>("shown"); // save+cancel, print, tzoom, zoom, hours, filter
    QTest::newRow("Template") << 0 << QList<bool>{true, false, true, false, true, false};
    QTest::newRow("Day Schedule") << 1 << QList<bool>{true, false, false, true, true, true};
    QTest::newRow("Week Schedule") << 2 << QList<bool>{true, false, false, false, false, true};
    QTest::newRow("Reports") << 3 << QList<bool>{false, true, false, false, true, true};
    QTest::newRow("Employees") << 4 << QList<bool>{false, false, false, false, false, false};
}

void StartupTest::barFollowsTheCurrentTab() {
    QFETCH(int, tab);
    QFETCH(QList<bool>, shown);
    // The window must really be shown, because isVisible() is false for each child of a hidden
    // window.
    auto window = OpenWindowWithEmployees(2, WindowShown::Exposed);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    // The window opens on Employees, so for index 4 this changes nothing and the row checks the
    // bar as start-up left it.
    form.tabSchedule->setCurrentIndex(tab);
    QCOMPARE(form.tabSchedule->currentIndex(), tab);
    // The order must match the columns named in the data table. Save and Cancel share the first
    // entry, which is true when both are visible.
    const QList<bool> actual = {form.cmdSave->isVisible() && form.cmdCancel->isVisible(),
                                form.cmdPrint->isVisible(),
                                form.cboTZoom->isVisible(),
                                form.cboZoom->isVisible(),
                                form.chkHours->isVisible(),
                                form.cboSchedules->isVisible()};
    QCOMPARE(actual, shown);
    QVERIFY(form.cmdAbout->isVisible() && form.cmdExit->isVisible());
}

// The kind chooses how the file is prepared; the expected text is a part of the error message,
// compared without regard to case.
void StartupTest::unusableFileIsReportedAndLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << "missing"
                             << "does not exist";
    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("not a database") << "garbage"
                                    << "not a database";
    QTest::newRow("read-only") << "readonly"
                               << "read-only";
    QTest::newRow("table missing") << "notable"
                                   << "UserSchedule";
    QTest::newRow("field missing") << "nofield"
                                   << "SatOut2";
}

// Prepares one kind of unusable file, records the folder's entries and the file's bytes, lets
// start-up refuse it, and then compares both with the record.
void StartupTest::unusableFileIsReportedAndLeftAlone() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("kestrane.mdb");
    if (kind == "folder") {
        // Something with the right name exists here but is not a file, which must be told apart
        // from a missing one.
        QVERIFY(QDir(dir.path()).mkdir("kestrane.mdb"));
    } else if (kind == "garbage") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An SQLite file begins with a fixed header text, so a block of x is not taken for a
        // database although the file is not empty.
        file.write(QByteArray(4096, 'x'));
    } else if (kind != "missing") {
        // The remaining kinds start from a complete database and then lose one thing: the write
        // permission, a table or a single column.
        CreateFixtureDatabase(dir);
        if (kind == "notable" || kind == "nofield") {
            const QString change = kind == "notable"
                                       ? "Drop table UserSchedule"
                                       : "Alter table ScheduleTemplate drop column SatOut2";
            ArrangeFixture(path, [&change](QSqlDatabase& db) {
                QSqlQuery query(db);
                // Inside the lambda a failing check leaves just the lambda; the test is marked as
                // failed but runs on.
                QVERIFY2(query.exec(change), qPrintable(change));
            });
        }
        // Permissions change after the database is written, since creating it needs write access.
        if (kind == "readonly")
            QVERIFY(QFile::setPermissions(path,
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    // SQLite can create a file simply by opening it, so the list of entries matters most for the
    // missing kind: it is empty here and must still be empty afterwards.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Stays empty for the missing file and for the folder, and the comparison of bytes below is
    // then skipped.
    QByteArray bytesBefore;
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytesBefore = file.readAll();
    }

    auto seen = AnswerNextDialog();
    // Starts at 0 so that the 1 expected below has to come from OpenMainWindow.
    int exitCode = 0;
    auto window = OpenMainWindow(path, &exitCode);
    QVERIFY(!window);
    QCOMPARE(exitCode, 1);
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Error"));
    QVERIFY2(seen->message.contains("kestrane.mdb"), qPrintable(seen->message));
    QVERIFY2(seen->message.contains(expected, Qt::CaseInsensitive), qPrintable(seen->message));

    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!bytesBefore.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytesBefore);
    }
    // Write permission returns before the temporary folder is removed, as some platforms do not
    // delete a read-only file. For the missing kind there is nothing to change, and the result is
    // not looked at.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void StartupTest::lockedFileIsReported() {
    QTemporaryDir dir;
    const QString path = CreateFixtureDatabase(dir);
    QSqlDatabase other = FixtureConnection(path, "locker");
    QSqlQuery lock(other);
    QVERIFY(lock.exec("BEGIN EXCLUSIVE"));

    auto seen = AnswerNextDialog();
    int exitCode = 0;
    auto window = OpenMainWindow(path, &exitCode);
    QVERIFY(!window);
    QCOMPARE(exitCode, 1);
    QVERIFY(seen->seen);
    QCOMPARE(seen->message, LockedFileMessage(path));
    lock.exec("ROLLBACK");
}

namespace {

// A program folder nobody may write to, as an installed program's is; it has no write bits, so
// even root, who may write into any folder, leaves it alone.
QString ReadOnlyFolder(const QTemporaryDir& dir) {
    const QString folder = QDir(dir.path()).filePath("bin");
    // Reading and entering the folder stay allowed to everyone. An empty string reports that the
    // folder could not be made or changed, and callers check for it before they go on.
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
        return {};
    return folder;
}

// The tables, columns and indexes of a database file, as the engine declares them.
QStringList SchemaOf(const QString& path) {
    QStringList schema;
    {
        // The inner block ends the handle and the query before removeDatabase, which otherwise
        // warns that the connection is still in use. Removing the name lets the next call use it
        // again.
        QSqlDatabase db = FixtureConnection(path, "schema");
        QSqlQuery query(db);
        // Sorting by name makes two files comparable even when their tables were created in a
        // different order.
        query.exec("Select type, name, sql From sqlite_master Order by name");
        while (query.next())
            schema << query.value(0).toString() + " " + query.value(1).toString() + " " +
                          query.value(2).toString();
    }
    QSqlDatabase::removeDatabase("schema");
    return schema;
}

} // namespace

void StartupTest::defaultDatabasePlace_data() {
    QTest::addColumn<bool>("programFolderWritable");
    QTest::newRow("program folder can be written to") << true;
    QTest::newRow("program folder is read-only") << false;
}

// Beside the program while its folder can be written to; else in the data folder, offered to be
// created there.
void StartupTest::defaultDatabasePlace() {
    QFETCH(bool, programFolderWritable);
    QTemporaryDir dir;
    const QString program =
        programFolderWritable ? QDir(dir.path()).filePath("bin") : ReadOnlyFolder(dir);
    // Creates the writable folder and accepts the read-only one, which exists already. An empty
    // path from a failed ReadOnlyFolder makes mkpath fail, so the test stops here.
    QVERIFY(QDir().mkpath(program));
    const QString data = QDir(dir.path()).filePath("data/Kestrane");
    const DatabasePlace place = DefaultDatabasePlace(program, data);
    QCOMPARE(place.path, QDir(programFolderWritable ? program : data).filePath("kestrane.mdb"));
    QCOMPARE(place.offerToCreate, !programFolderWritable);
    // Asking for the place must not create anything; the folder may appear only once the user has
    // agreed.
    QVERIFY(!QFileInfo::exists(data));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void StartupTest::installedProgramOffersToCreateItsDatabase_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes creates and opens it") << true;
    QTest::newRow("No ends as for a missing file") << false;
}

void StartupTest::installedProgramOffersToCreateItsDatabase() {
    QFETCH(bool, yes);
    QTemporaryDir dir;
    const QString program = ReadOnlyFolder(dir);
    QVERIFY(!program.isEmpty());
    const QString data = QDir(dir.path()).filePath("data/Kestrane");
    const DatabasePlace place = DefaultDatabasePlace(program, data);
    QVERIFY(place.offerToCreate);

    DialogAnswerer answers({yes ? "cmd1" : "cmd2"});
    if (!yes)
        answers.then(""); // the refusal of the missing file
    int exitCode = -1;
    auto window = OpenMainWindow(place.path, &exitCode, place.offerToCreate);
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.at(0).title, QString("Warning"));
    QCOMPARE(answers.at(0).message,
             QString("There is no database file %1 yet. Do you want to create an empty database "
                     "there?")
                 .arg(place.path));
    QCOMPARE(answers.at(0).visibleButtons, QStringList({"cmd1", "cmd2"}));
    if (yes) {
        QVERIFY(window);
        QCOMPARE(exitCode, 0);
        QVERIFY2(window->ok(), qPrintable(window->error()));
        QCOMPARE(window->session->EmployeeCount, 10);
        window.reset();
        QTemporaryDir other;
        QCOMPARE(SchemaOf(place.path), SchemaOf(CreateFixtureDatabase(other)));
    } else {
        QVERIFY(!window);
        QCOMPARE(exitCode, int(ExitRefused));
        QCOMPARE(answers.count(), 2);
        QCOMPARE(answers.at(1).title, QString("Error"));
        QVERIFY2(answers.at(1).message.contains(place.path + " does not exist"),
                 qPrintable(answers.at(1).message));
        QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath("data")));
    }
    QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void StartupTest::installedProgramOpensItsDatabaseWithoutAsking() {
    QTemporaryDir dir;
    const QString program = ReadOnlyFolder(dir);
    QVERIFY(!program.isEmpty());
    QTemporaryDir data;
    const QString path = CreateFixtureDatabase(data);
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 2); });
    const DatabasePlace place = DefaultDatabasePlace(program, data.path());
    QCOMPARE(place.path, path);

    const DialogAnswerer none;
    int exitCode = -1;
    auto window = OpenMainWindow(place.path, &exitCode, place.offerToCreate);
    QVERIFY(window);
    QCOMPARE(window->session->EmployeeCount, 2);
    QVERIFY(none.seen().isEmpty());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The window is exposed and its size awaited, because a window system may carry out a resize later
// than the call.
void StartupTest::frameIsCentredOnResize() {
    auto window = OpenWindowWithEmployees(1, WindowShown::Exposed);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    form.resize(900, 600);
    QTRY_COMPARE(form.size(), QSize(900, 600));
    const QSize outer = form.frameGeometry().size();
    // The frame is centred in the outer window, title bar and borders included, and then moved 50
    // twips left and 240 up. For an outer size of 900 by 600 pixels, left is (13500 - 8340) / 2 -
    // 50 = 2530 twips, or 169 pixels, and top is (9000 - 5550) / 2 - 240 = 1485 twips, or 99
    // pixels.
    const int left = (outer.width() * 15 - 8340) / 2 - 50;
    const int top = (outer.height() * 15 - 5550) / 2 - 240;
    QCOMPARE(form.fraForm->pos(), QPoint(qRound(left / 15.0), qRound(top / 15.0)));
    QCOMPARE(form.fraForm->size(), QSize(556, 370));
}

void StartupTest::closingOnEmployeesOrReportsAsksNothing_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("Reports") << 3;
    QTest::newRow("Employees") << 4;
}

void StartupTest::closingOnEmployeesOrReportsAsksNothing() {
    QFETCH(int, tab);
    auto window = OpenWindowWithEmployees(1, WindowShown::Exposed);
    QVERIFY(window);
    frmSchedule& form = *window->form;
    form.tabSchedule->setCurrentIndex(tab);
    form.session->templates().TemplateEditState = Changed;
    form.session->day().DayEditState = Changed;
    form.session->week().WeekEditState = Changed;
    const DialogAnswerer none;
    QVERIFY(form.close());
    QVERIFY(none.seen().isEmpty());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
