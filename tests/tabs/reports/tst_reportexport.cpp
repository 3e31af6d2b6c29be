#include "app/frmschedule.h"
#include "core/datetext.h"
#include "data/records.h"
#include "data/rowtypes.h"
#include "fulldisk.h"
#include "tabs/reports/reportpreview.h"
#include "tabs/reports/reportstab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Monday 09:00-17:00 for Adam, Tuesday 14:00-22:00 for Berta, in every week.
void ArrangeStaff(QSqlDatabase& db) {
    // The first index is the weekday, 1 for Monday and 2 for Tuesday, and the second is the shift
    // within that day. Each shift lasts eight hours, which gives the 8.00 expected in the exports.
    ShiftRecord early;
    early.in(1, 1) = QTime(9, 0);
    early.out(1, 1) = QTime(17, 0);
    ShiftRecord late;
    late.in(2, 1) = QTime(14, 0);
    late.out(2, 1) = QTime(22, 0);
    const qint64 earlyId = InsertTemplate(db, "Early", early);
    const qint64 lateId = InsertTemplate(db, "Late", late);
    AddFixtureEmployee(db, "a", "Adam", earlyId, earlyId);
    AddFixtureEmployee(db, "b", "Berta", lateId, lateId);
}

// A file that cannot be opened gives an empty array, just as an empty file does, so a comparison
// with expected text fails in both cases. It is opened without text translation, so the CRLF line
// ends can be compared exactly.
QByteArray FileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the file dialog as a user does: types the name into its name box and presses Enter.
DialogAnswer SaveAs(const QString& path, QString* caption = nullptr) {
    // The lambda runs later, when the dialog is open. It copies the path but keeps only the
    // pointer to the caption, so the caller's string must outlive the answer.
    return [path, caption](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        if (caption)
            *caption = files->windowTitle();
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(name);
        // Selecting first makes the typed path replace any name the dialog already proposes.
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    };
}

// Chooses an item of the popup menu that opens next, with the arrow keys and Return, and
// records the items it showed.
class MenuChooser : public QObject {
public:
    // Polls every 10 ms until a popup is visible. The timer needs a running event loop, which the
    // open menu provides while the code that opened it waits.
    explicit MenuChooser(const QString& item) : item(item) {
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, this, [this] { choose(); });
        timer.start();
    }
    QStringList shown;
    bool chosen = false;

private:
    void choose() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Stopping here keeps a later tick from handling the menu a second time.
        timer.stop();
        for (QAction* action : menu->actions())
            shown << action->text();
        const int index = int(shown.indexOf(item));
        // Closing the menu ends the wait when the item is missing. The chosen flag stays false, so
        // the caller's check fails instead of the test hanging.
        if (index < 0) {
            menu->close();
            return;
        }
        // No item is active when the menu opens, so the first Down reaches index 0. The loop
        // therefore presses index + 1 times: once for the first item, twice for the second.
        for (int i = 0; i <= index; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        // Recorded before Return, because Return closes the menu and the active item can no longer
        // be relied on.
        chosen = menu->activeAction() == menu->actions().at(index);
        QTest::keyClick(menu, Qt::Key_Return);
    }

    QString item;
    QTimer timer;
};

// Yes to the file dialog's question whether to replace a file that is there.
void ReplaceIt(QDialog* dialog) {
    auto* question = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(question);
    QVERIFY(question->button(QMessageBox::Yes));
    question->button(QMessageBox::Yes)->click();
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuExportsTheListedWeekAsCsv();
    void menuExportsTheWeekAsICalendar();
    void ctrlEExportsCsvOnTheReportsTabOnly();
    void unwritableFileShowsError();
    void cancelledDialogWritesNothing();
    void fullDiskShowsErrorAndKeepsTheFile();
    void foreignShiftsAreNamedAfterTheExport();
    void absentDaysInTheCsvOnly();
    void databaseIsNeverExportedOver_data();
    void databaseIsNeverExportedOver();
    void noReportDateAsksForOne();

private:
    void enterReportsOn(const QString& date);
    void rightClickPreview(const QString& item);

    std::unique_ptr<WindowFixture> fixture;
    // Borrowed from the fixture, which owns the window; valid only between init and cleanup.
    frmSchedule* form = nullptr;
};

void TestReportExport::init() {
    fixture = OpenWindowFixture(ArrangeStaff);
    QVERIFY(fixture);
    form = fixture->form.get();
}

void TestReportExport::cleanup() {
    fixture.reset();
    form = nullptr;
}

void TestReportExport::enterReportsOn(const QString& date) {
    ClickTab(form->tabSchedule, ReportsTabIndex);
    QTRY_VERIFY(form->session->day().DayDate != NoDate);
    // The week report shows the date box; the first entry chose the template report.
    QTest::mouseClick(form->reportsTab->optType[2], Qt::LeftButton);
    QVERIFY(form->reportsTab->optType[2]->isChecked());
    MaskedEdit* box = form->reportsTab->mebPrintDate;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    box->setText(date);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(form->session->day().DayDate, ParseDateText(date));
}

// Opens the preview's menu and picks an item. The results are checked as soon as sendEvent
// returns, so the choice, and any dialog it leads to, must be dealt with inside that call.
void TestReportExport::rightClickPreview(const QString& item) {
    MenuChooser chooser(item);
    ReportPreview* preview = form->reportsTab->picPreview;
    QVERIFY(preview->isVisible());
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                            preview->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(preview, &click);
    QCOMPARE(chooser.shown, (QStringList{QString::fromUtf8("Export the week as CSV…"),
                                         QString::fromUtf8("Export the week as iCalendar…")}));
    QVERIFY(chooser.chosen);
}

void TestReportExport::menuExportsTheListedWeekAsCsv() {
    enterReportsOn("05-02-1996");
    // The filter lists Adam only.
    form->cboSchedules->setCurrentIndex(form->cboSchedules->findText("Early"));
    QCOMPARE(form->session->Employees.size(), 1);
    const QString file = fixture->dir.filePath("week.csv");
    QString caption;
    DialogAnswerer answerer{SaveAs(file, &caption)};
    rightClickPreview(QString::fromUtf8("Export the week as CSV…"));
    QVERIFY(answerer.allAnswered());
    QCOMPARE(caption, QString("Export the week as CSV"));
    QCOMPARE(FileContents(file), QByteArray("Userid,Name,Date,Start,End,Hours\r\n"
                                            "a,Adam,1996-04-29,09:00,17:00,8.00\r\n"
                                            "a,Adam,1996-04-28,Total,,8.00\r\n"));
}

void TestReportExport::menuExportsTheWeekAsICalendar() {
    enterReportsOn("05-02-1996");
    const QString file = fixture->dir.filePath("week");
    DialogAnswerer answerer{SaveAs(file)};
    rightClickPreview(QString::fromUtf8("Export the week as iCalendar…"));
    QVERIFY(answerer.allAnswered());
    // The dialog adds the suffix to a name typed without one.
    const QByteArray text = FileContents(file + ".ics");
    // One event per shift: Adam's on Monday and Berta's on Tuesday, since no filter is set here.
    QCOMPARE(text.count("BEGIN:VEVENT"), 2);
    QVERIFY(text.contains("UID:kestrane-a-19960429-1@kestrane\r\n"));
    QVERIFY(text.contains("DTSTART:19960430T140000\r\nDTEND:19960430T220000\r\n"));
    QVERIFY(text.contains("SUMMARY:Berta — Shift 1\r\n"));
}

void TestReportExport::ctrlEExportsCsvOnTheReportsTabOnly() {
    enterReportsOn("05-02-1996");
    ClickTab(form->tabSchedule, DayTabIndex);
    // No dialog: the fixture's watch fails the test on any.
    QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
    // Gives a dialog opened by the key press a chance to show up while the Day tab is still
    // current.
    QCoreApplication::processEvents();

    ClickTab(form->tabSchedule, ReportsTabIndex);
    const QString file = fixture->dir.filePath("ctrl-e.csv");
    DialogAnswerer answerer{SaveAs(file)};
    // The key goes to the focused widget, as real typing would, and to the window when nothing has
    // focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_E,
                    Qt::ControlModifier);
    QVERIFY(answerer.allAnswered());
    QVERIFY(FileContents(file).contains("b,Berta,1996-04-30,14:00,22:00,8.00\r\n"));
}

void TestReportExport::unwritableFileShowsError() {
    enterReportsOn("05-02-1996");
    const QString file = fixture->dir.filePath("no/such/folder/week.csv");
    // Two answers in order: the first fills in the file dialog, the second dismisses the error
    // message, which is why the message is read at index 1.
    DialogAnswerer answerer{SaveAs(file), ""};
    rightClickPreview(QString::fromUtf8("Export the week as CSV…"));
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(answerer.at(1).title, QString("Error"));
    QVERIFY2(answerer.at(1).message.contains("week.csv could not be written"),
             qPrintable(answerer.at(1).message));
    QVERIFY(!QFile::exists(file));
}

void TestReportExport::cancelledDialogWritesNothing() {
    enterReportsOn("05-02-1996");
    DialogAnswerer answerer{Qt::Key_Escape};
    rightClickPreview(QString::fromUtf8("Export the week as CSV…"));
    QVERIFY(answerer.allAnswered());
    QCOMPARE(QDir(fixture->dir.path()).entryList({"*.csv"}, QDir::Files), QStringList());
}

// The CSV is far smaller than any buffer, so only a writer that sees every byte notices.
void TestReportExport::fullDiskShowsErrorAndKeepsTheFile() {
    enterReportsOn("05-02-1996");
    const QString file = fixture->dir.filePath("week.csv");
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep");
    }
    const QStringList before = QDir(fixture->dir.path()).entryList(QDir::Files);
    DialogAnswerer answerer{SaveAs(file), ReplaceIt, ""};
    {
        const FullDisk full(20);
        QVERIFY(full.ok);
        QTest::keyClick(KeyTarget(form), Qt::Key_E, Qt::ControlModifier);
    }
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.at(2).title, QString("Error"));
    QVERIFY2(answerer.at(2).message.startsWith("The week could not be exported. " +
                                               QDir::toNativeSeparators(file) +
                                               " could not be written: "),
             qPrintable(answerer.at(2).message));
    QCOMPARE(FileContents(file), QByteArray("keep"));
    QCOMPARE(QDir(fixture->dir.path()).entryList(QDir::Files), before);
}

void TestReportExport::foreignShiftsAreNamedAfterTheExport() {
    // Berta's week as another tool wrote it: Tuesday ends before it starts.
    fixture.reset();
    fixture = OpenWindowFixture([](QSqlDatabase& db) {
        ArrangeStaff(db);
        WeekRecord week{"b", QDate(1996, 4, 28), {}};
        week.shifts.in(2, 1) = QTime(22, 0);
        week.shifts.out(2, 1) = QTime(14, 0);
        StoreWeekRecord(db, week);
    });
    QVERIFY(fixture);
    form = fixture->form.get();
    enterReportsOn("05-02-1996");
    const QString file = fixture->dir.filePath("week.csv");
    DialogAnswerer answerer{SaveAs(file), ""};
    rightClickPreview(QString::fromUtf8("Export the week as CSV…"));
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.at(1).title, QString("Warning"));
    QCOMPARE(answerer.at(1).message,
             QString("The week was exported. Some days hold shifts the program cannot show as "
                     "they are stored:\nBerta (b) on 04-30-1996: a shift ends before it starts "
                     "and is left out"));
    QVERIFY(FileContents(file).contains("b,Berta,1996-04-28,Total,,0.00\r\n"));
}

void TestReportExport::absentDaysInTheCsvOnly() {
    // Adam is on leave on his Monday, as the program stores an absence.
    fixture.reset();
    fixture = OpenWindowFixture([](QSqlDatabase& db) {
        ArrangeStaff(db);
        QSqlQuery insert(db);
        insert.prepare("Insert into Absence (Userid, AbsenceDate, Kind) values (?, ?, 'L')");
        insert.addBindValue("A");
        insert.addBindValue(DateToStored(QDate(1996, 4, 29)));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    });
    QVERIFY(fixture);
    form = fixture->form.get();
    enterReportsOn("05-02-1996");
    const QString csv = fixture->dir.filePath("week.csv");
    DialogAnswerer answerer{SaveAs(csv), SaveAs(fixture->dir.filePath("week.ics"))};
    rightClickPreview(QString::fromUtf8("Export the week as CSV…"));
    QCOMPARE(FileContents(csv), QByteArray("Userid,Name,Date,Start,End,Hours\r\n"
                                           "a,Adam,1996-04-29,Leave,,8.00\r\n"
                                           "a,Adam,1996-04-28,Total,,0.00\r\n"
                                           "a,Adam,1996-04-28,Absent,Leave,8.00\r\n"
                                           "b,Berta,1996-04-30,14:00,22:00,8.00\r\n"
                                           "b,Berta,1996-04-28,Total,,8.00\r\n"));
    // Staff calendars show no absences, nor the shifts of the absent day.
    rightClickPreview(QString::fromUtf8("Export the week as iCalendar…"));
    QVERIFY(answerer.allAnswered());
    const QByteArray ics = FileContents(fixture->dir.filePath("week.ics"));
    QCOMPARE(ics.count("BEGIN:VEVENT"), 1);
    QVERIFY(ics.contains("SUMMARY:Berta — Shift 1\r\n"));
    QVERIFY(!ics.contains("Leave"));
}

void TestReportExport::databaseIsNeverExportedOver_data() {
    QTest::addColumn<bool>("throughSymlink");
    QTest::newRow("its own path") << false;
    QTest::newRow("a symlink to it") << true;
}

void TestReportExport::databaseIsNeverExportedOver() {
    QFETCH(bool, throughSymlink);
    enterReportsOn("05-02-1996");
    const QByteArray database = FileContents(fixture->path);
    QString target = fixture->path;
    if (throughSymlink) {
        target = fixture->dir.filePath("plan.csv");
        QVERIFY(QFile::link(fixture->path, target));
    }
    DialogAnswerer answerer{SaveAs(target), ReplaceIt, ""};
    QTest::keyClick(KeyTarget(form), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.at(2).title, QString("Error"));
    QVERIFY2(answerer.at(2).message.contains("is the database file"),
             qPrintable(answerer.at(2).message));
    QCOMPARE(FileContents(fixture->path), database);
    // The plan is still there for the other tabs.
    ClickTab(form->tabSchedule, WeekTabIndex);
    QTRY_VERIFY(form->session->week().WeekDate != NoDate);
    QCOMPARE(form->session->Employees.size(), 2);
    QCOMPARE(form->session->week().WeekTable[0].text(2), QString("09:00 - 17:00"));
}

void TestReportExport::noReportDateAsksForOne() {
    enterReportsOn("05-02-1996");
    MaskedEdit* box = form->reportsTab->mebPrintDate;
    box->setFocus(Qt::MouseFocusReason);
    // The box is emptied without pressing Return, so the export is requested while the cleared
    // text is still uncommitted.
    box->setText("");
    // No file dialog: the message comes first.
    DialogAnswerer answerer{""};
    QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.at(0).title, QString("Error"));
    QCOMPARE(answerer.at(0).message, QString("Enter the report date of the week to export."));
}

// Supplies main with a QApplication and runs the private slots as tests. The moc include below is
// needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
