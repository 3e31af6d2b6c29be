#include "app/frmschedule.h"
#include "core/datetext.h"
#include "data/records.h"
#include "fulldisk.h"
#include "tabs/day/daytab.h"
#include "tabs/reports/reportpreview.h"
#include "tabs/reports/reportstab.h"
#include "testsupport.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Thursday 2 May 1996.
const QDate Thursday(1996, 5, 2);

// Gives an empty string when the tool cannot be started or runs longer than 60 seconds. Exit code
// and error output are not looked at, so a caller sees a failed tool only through the text it
// lacks.
QString runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages of a PDF file as pdfinfo reads them; 0 when it is no PDF.
int pdfPages(const QString& path) {
    // A line such as "Pages:           2" loses its first 6 characters, then its blanks, and gives
    // 2. An empty output from runTool has no such line and ends in the 0 below.
    for (const QString& line : runTool("pdfinfo", {path}).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// Answers the print dialog with a PDF file name, as a user types it, and prints.
DialogAnswer printToFile(const QString& path) {
    // The path is captured by value because the answer runs later, when the dialog opens and this
    // function has long returned. A failed QVERIFY in here leaves only the lambda, before the
    // dialog is accepted.
    return [path](QDialog* dialog) {
        QVERIFY(qobject_cast<QPrintDialog*>(dialog));
        auto* name = dialog->findChild<QLineEdit*>("filename");
        QVERIFY(name);
        name->setText(path);
        dialog->accept();
    };
}

// Another program holding the file: no one else may read or write it until it lets go.
class FileLock {
public:
    explicit FileLock(const QString& path)
        : db(FixtureConnection(path, "locker " + path)), query(db) {
        // EXCLUSIVE takes SQLite's lock at once instead of at the first write. It fails when
        // another connection is busy with the file, so tests check locked before they rely on it.
        locked = query.exec("BEGIN EXCLUSIVE");
    }
    ~FileLock() { release(); }
    // Clearing locked makes a second call harmless: the destructor does nothing more after an
    // explicit release, and a BEGIN that failed is never rolled back.
    void release() {
        if (locked)
            query.exec("ROLLBACK");
        locked = false;
    }
    bool locked = false;

private:
    // Declared before query, so it is built first and destroyed last; the query needs its
    // connection for its whole life.
    QSqlDatabase db;
    QSqlQuery query;
};

// A missing or unreadable file gives the same empty array as an empty one, so the tests compare
// QFile::exists before they compare contents.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly cuts an existing file to nothing first. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A word's box on a PDF page, in points from the top left.
struct WordBox {
    double left, top, right;
};

// The word boxes pdftotext finds on the first page, by text, in page order.
QMultiMap<QString, WordBox> pdfWords(const QString& path) {
    QMultiMap<QString, WordBox> words;
    // The final "-" sends the HTML to standard output, where runTool reads it; "-f 1 -l 1" keeps
    // it to the first page.
    const QString html = runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
    // Groups 1 to 3 are left, top and right, and group 4 is the text. The bottom edge is matched
    // but not captured, as WordBox has no place for it.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        // A multimap, since one text can stand at several places on the page, as the year does
        // once for each day of a week report.
        words.insert(match.captured(4), {match.captured(1).toDouble(), match.captured(2).toDouble(),
                                         match.captured(3).toDouble()});
    }
    return words;
}

// Employees enough for a print that runs a while: on a template with two shifts every day, the
// week report of 3,000 of them has 188 pages.
constexpr int ManyEmployees = 3000;
// Tied to ManyEmployees and to the shifts of addEmployeesWithShifts. The figure fits 16 employees
// a page: 187 full pages hold 2992, and the last 8 go on page 188. Change one and the other must
// be worked out again.
constexpr int ManyEmployeesWeekPages = 188;

// All employees share one template, given for both template arguments. Numbers are padded to four
// digits, so i = 7 gives "E0007" and "Employee 0007"; sorted as text they keep their numeric order
// up to 9999, which puts "Employee 2999" last among 3,000.
void addEmployeesWithShifts(QSqlDatabase& db, int count) {
    ShiftRecord shifts;
    // Days run from 0 to 6, while shift numbers start at 1.
    for (int day = 0; day < 7; ++day) {
        shifts.in(day, 1) = QTime(8, 0);
        shifts.out(day, 1) = QTime(12, 0);
        shifts.in(day, 2) = QTime(13, 0);
        shifts.out(day, 2) = QTime(17, 30);
    }
    const qint64 full = InsertTemplate(db, "Full", shifts);
    for (int i = 0; i < count; ++i)
        AddFixtureEmployee(db, QString("E%1").arg(i, 4, 10, QChar('0')),
                           QString("Employee %1").arg(i, 4, 10, QChar('0')), full, full);
}

// Counts the paint events a widget gets while a print job runs, that is while its progress
// dialog exists, shown or not.
class PaintsDuringJob : public QObject {
public:
    // Qt drops an event filter by itself when the filter object or the watched widget is
    // destroyed, so nothing has to be removed at the end of a test.
    PaintsDuringJob(QWidget* widget, QWidget* window) : window(window) {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    // Returns false in every case, so the widget still gets the event and paints as usual; the
    // filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && window->findChild<QProgressDialog*>())
            ++count;
        return false;
    }

private:
    QWidget* window;
};

// An image without pixels counts as blank, because the loops never run. The comparison includes
// alpha, so a transparent pixel counts as drawn, not as white.
bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

class TestReportsTab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void firstEntrySetsUpOptions();
    void optionInterlocks();
    void zoomSizesPreview_data();
    void zoomSizesPreview();
    void scrollBarsMovePreview();
    void pagesAreClamped();
    void orientationKeepsPreviewDrawn();
    void reportDateGoesToDayTab();
    void templateReportNeedsChoice();
    void previewFollowsHourFormatAndFilter();
    void printsEveryPageToPdf();
    void cancelledPrintPrintsNothing();
    void failingPrinterShowsError();
    void unreadableReportStaysBlank();
    void unreadableReportPrintsNoPage_data();
    void unreadableReportPrintsNoPage();
    void fullDiskKeepsNoHalfWrittenPdf_data();
    void fullDiskKeepsNoHalfWrittenPdf();
    void pdfIsNeverPrintedOverTheDatabase_data();
    void pdfIsNeverPrintedOverTheDatabase();
    void defaultPdfFolderExists_data();
    void defaultPdfFolderExists();
    void printedWeekFitsItsColumns();
    void cancelledPrintJobKeepsNoPdf_data();
    void cancelledPrintJobKeepsNoPdf();

private:
    std::unique_ptr<frmSchedule> openForm();
    ReportsTab* enterReports(frmSchedule& form);
    void typePrintDate(frmSchedule& form, const QString& digits);
    void chooseDayText(frmSchedule& form);

    // Deleting the object deletes the directory with everything in it: the database and the PDFs a
    // test prints there.
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

// A failed check leaves init before path is set; Qt Test then skips the test function itself and
// goes on to cleanup.
void TestReportsTab::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    path = CreateFixtureDatabase(*dir);
}

// The test's form is a local variable and is gone by now, so the directory is removed only after
// the window that used its database.
void TestReportsTab::cleanup() {
    dir.reset();
}

// Problems are only logged, because QVERIFY expands to a plain return and does not compile in a
// function with a result. The test goes on, and the warning explains the failures that follow.
std::unique_ptr<frmSchedule> TestReportsTab::openForm() {
    auto form = std::make_unique<frmSchedule>(path);
    if (!form->ok())
        qWarning("form did not open: %s", qPrintable(form->error()));
    if (!ShowActive(form.get()))
        qWarning("form not active");
    return form;
}

// The first entry's date commit reaches the Day tab after the switch.
ReportsTab* TestReportsTab::enterReports(frmSchedule& form) {
    ClickTab(form.tabSchedule, ReportsTabIndex);
    if (!QTest::qWaitFor([&] { return form.session->day().DayDate != NoDate; }))
        qWarning("the first entry committed no date");
    return form.reportsTab;
}

// Takes bare digits in the order month, day, year: "05021996" becomes 05-02-1996. The closing Tab
// leaves the box and so commits the date, but DayDate may follow later, so callers wait for it
// with QTRY_COMPARE.
void TestReportsTab::typePrintDate(frmSchedule& form, const QString& digits) {
    MaskedEdit* box = form.reportsTab->mebPrintDate;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // The old date is deleted and the cursor set to the start first, so a short entry such as
    // "0531" leaves an incomplete date instead of one mixed with old digits.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->setCursorPosition(0);
    QTest::keyClicks(box, digits);
    QTest::keyClick(box, Qt::Key_Tab);
}

// Picks "Day Schedule" and "Text". This pair is also what makes Portrait available, as
// optionInterlocks shows, so tests that change the orientation call it first.
void TestReportsTab::chooseDayText(frmSchedule& form) {
    ReportsTab* tab = form.reportsTab;
    QTest::mouseClick(tab->optType[1], Qt::LeftButton);
    QTest::mouseClick(tab->optFormat[1], Qt::LeftButton);
    QVERIFY(tab->optType[1]->isChecked());
    QVERIFY(tab->optFormat[1]->isChecked());
}

// A row holds a control's object name, its caption and its place in twips. Places count from the
// parent, so optType(0) at 50, 350 is measured inside fraType.
void TestReportsTab::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    const auto row = [](const char* name, const char* caption, int l, int t, int w, int h) {
        QTest::newRow(name) << QString(name) << QString(caption) << QRect(l, t, w, h);
    };
    row("fraType", "Report Type", 150, 675, 1755, 1440);
    row("optType(0)", " ScheduleTemplate", 50, 350, 1680, 315);
    row("optType(1)", " Day Schedule", 50, 700, 1605, 315);
    row("optType(2)", " Week Schedule", 50, 1050, 1605, 315);
    row("fraFormat", "Report Format", 150, 2145, 1755, 1005);
    row("optFormat(0)", "Graphical", 50, 350, 1005, 285);
    row("optFormat(1)", "Text", 45, 675, 870, 285);
    row("fraSetup", "Setup", 1980, 675, 1605, 2475);
    row("fraZoom", "Preview Zoom", 90, 270, 1425, 825);
    row("cboPrev", "", 90, 300, 1245, 315);
    row("fraOrientation", "Orientation", 90, 1485, 1425, 915);
    row("optOrientation(0)", "Landscape", 90, 315, 1185, 255);
    row("optOrientation(1)", "Portrait", 100, 630, 1185, 255);
    // Shares its area with the next two rows: the list spans 3210 to 4245 from top to bottom, the
    // date label and box 3525 to 4200. The report type decides whether the list or the date box is
    // visible.
    row("lstTemps", "", 150, 3210, 2415, 1035);
    row("Label7", "Date", 150, 3525, 1065, 315);
    row("mebPrintDate", "", 150, 3855, 1065, 345);
    row("Label12", "Page", 2820, 3720, 435, 255);
    row("cmdPageDown", "-", 3285, 3555, 255, 285);
    row("cmdPageUp", "+", 3285, 3855, 255, 285);
    // The page stands 100 twips inside the container's left and top edges, which leaves 4325 - 100
    // - 4025 = 200 at the right and 3425 - 100 - 3125 = 200 at the bottom.
    row("picContainer", "", 3615, 660, 4325, 3425);
    row("picPreview", "", 100, 100, 4025, 3125);
}

void TestReportsTab::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    DialogAnswerer answerer;
    auto form = openForm();
    enterReports(*form);
    // Looked up by object name below the tab's canvas, so a renamed control fails here, before its
    // geometry is compared.
    auto* control = form->tabCanvas(ReportsTabIndex)->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(),
             TwipsRect(twips.left(), twips.top(), twips.width(), twips.height()));
    // QAbstractButton covers radio and push buttons alike. Combo box, list, date box and pictures
    // match none of the three casts, so the empty caption in their rows is not compared.
    if (auto* box = qobject_cast<QGroupBox*>(control))
        QCOMPARE(box->title(), caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), caption);
    QVERIFY(!control->accessibleName().isEmpty());
}

void TestReportsTab::firstEntrySetsUpOptions() {
    ArrangeFixture(path, [](QSqlDatabase& db) { InsertTemplate(db, "Early", {}); });
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    QTRY_COMPARE(form->session->day().DayDate, QDate::currentDate());
    QCOMPARE(tab->mebPrintDate->maskedText(), DateText(QDate::currentDate()));
    QCOMPARE(form->dayTab->mebDate->maskedText(), DateText(QDate::currentDate()));
    QVERIFY(tab->optType[0]->isChecked());
    QVERIFY(tab->optFormat[0]->isChecked());
    QVERIFY(tab->optOrientation[0]->isChecked());
    QVERIFY(!tab->optOrientation[1]->isEnabled());
    for (QRadioButton* button : {tab->optType[0], tab->optFormat[0], tab->optOrientation[0]})
        QCOMPARE(button->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(ItemTexts(tab->cboPrev), (QStringList{"100%", "75%", "50%", "25%"}));
    QCOMPARE(tab->cboPrev->currentText(), QString("25%"));
    QCOMPARE(form->reportsTab->settings.PreviewFontSize, 3.0);
    QVERIFY(!form->reportsTab->settings.ReportFirstEntry);
    QVERIFY(form->reportsTab->settings.Landscape);
    QCOMPARE(ItemTexts(tab->lstTemps), QStringList{"Early"});
    QVERIFY(tab->lstTemps->selectedItems().isEmpty());
    QVERIFY(tab->lstTemps->isVisible());
    QVERIFY(!tab->mebPrintDate->isVisible());
    QVERIFY(tab->Label7->isVisible());
    QVERIFY(isBlank(tab->picPreview->Image()));
    QCOMPARE(ItemTexts(form->cboSchedules).first(), QString("All"));
    QVERIFY(form->cmdPrint->isVisible());
    QVERIFY(form->chkHours->isVisible());
    QVERIFY(form->cboSchedules->isVisible());
    QVERIFY(!form->cmdSave->isVisible());
    QVERIFY(!form->cboZoom->isVisible());
    QVERIFY(!form->cboTZoom->isVisible());
    QVERIFY(answerer.allAnswered());
}

void TestReportsTab::optionInterlocks() {
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    QTest::mouseClick(tab->optType[2], Qt::LeftButton);
    QVERIFY(tab->optFormat[1]->isChecked());
    QVERIFY(!tab->optFormat[0]->isEnabled());
    QVERIFY(tab->optOrientation[0]->isChecked());
    QVERIFY(!tab->optOrientation[1]->isEnabled());
    QVERIFY(tab->mebPrintDate->isVisible());
    QVERIFY(!tab->lstTemps->isVisible());

    QTest::mouseClick(tab->optType[1], Qt::LeftButton);
    QVERIFY(tab->optFormat[0]->isEnabled());
    QVERIFY(tab->optFormat[1]->isChecked());
    QVERIFY(tab->optOrientation[1]->isEnabled());

    tab->cboPrev->setCurrentIndex(2);
    QTest::mouseClick(tab->optOrientation[1], Qt::LeftButton);
    QVERIFY(!form->reportsTab->settings.Landscape);
    QCOMPARE(tab->picContainer->geometry(), TwipsRect(3615, 360, 3425, 4325));
    QCOMPARE(tab->picPreview->size(), TwipsRect(0, 0, 6250, 8050).size());
    QCOMPARE(tab->hscLeft->geometry(), TwipsRect(3615, 360 + 4325 + 20, 3425, 255));
    QCOMPARE(tab->vscTop->geometry(), TwipsRect(3615 + 3425 + 20, 360, 255, 4325));

    QTest::mouseClick(tab->optFormat[0], Qt::LeftButton);
    QVERIFY(tab->optOrientation[0]->isChecked());
    QVERIFY(!tab->optOrientation[1]->isEnabled());
    QVERIFY(form->reportsTab->settings.Landscape);
    QCOMPARE(tab->picContainer->geometry(), TwipsRect(3615, 660, 4325, 3425));
    QCOMPARE(tab->picPreview->size(), TwipsRect(0, 0, 8050, 6250).size());
    QVERIFY(tab->hscLeft->isVisible() && tab->vscTop->isVisible());
}

// Sizes are the 100% page times the zoom: 16100 by 12500 at 75% is 12075 by 9375. The scroll range
// is that size less the 25% size, which fits the container: 12075 - 4025 = 8050 and 9375 - 3125 =
// 6250. At 25% nothing is left to scroll. Portrait swaps the sides.
void TestReportsTab::zoomSizesPreview_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<QSize>("previewTwips");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("100% landscape") << 0 << true << 12.0 << QSize(16100, 12500) << 12075 << 9375;
    QTest::newRow("75% landscape") << 1 << true << 9.0 << QSize(12075, 9375) << 8050 << 6250;
    QTest::newRow("50% landscape") << 2 << true << 6.0 << QSize(8050, 6250) << 4025 << 3125;
    QTest::newRow("25% landscape") << 3 << true << 3.0 << QSize(4025, 3125) << 0 << 0;
    QTest::newRow("100% portrait") << 0 << false << 12.0 << QSize(12500, 16100) << 9375 << 12075;
    QTest::newRow("75% portrait") << 1 << false << 9.0 << QSize(9375, 12075) << 6250 << 8050;
    QTest::newRow("25% portrait") << 3 << false << 3.0 << QSize(3125, 4025) << 0 << 0;
}

void TestReportsTab::zoomSizesPreview() {
    QFETCH(int, item);
    QFETCH(bool, landscape);
    QFETCH(double, fontSize);
    QFETCH(QSize, previewTwips);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    QTest::mouseClick(tab->optOrientation[landscape ? 0 : 1], Qt::LeftButton);
    tab->hscLeft->setValue(0);
    tab->cboPrev->setCurrentIndex(item == 0 ? 1 : 0);
    tab->hscLeft->setValue(tab->hscLeft->maximum());
    tab->cboPrev->setCurrentIndex(item);
    QCOMPARE(form->reportsTab->settings.PreviewFontSize, fontSize);
    QCOMPARE(tab->picPreview->size(),
             TwipsRect(0, 0, previewTwips.width(), previewTwips.height()).size());
    QCOMPARE(tab->hscLeft->maximum(), horizontal);
    QCOMPARE(tab->vscTop->maximum(), vertical);
    QCOMPARE(tab->hscLeft->value(), 0);
    QCOMPARE(tab->picPreview->pos(), QPoint(Px(100), Px(100)));
}

void TestReportsTab::scrollBarsMovePreview() {
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    // At 100% the scroll ranges are 12075 and 9375 twips, wide enough for the values set below.
    tab->cboPrev->setCurrentIndex(0);
    QCOMPARE(tab->hscLeft->singleStep(), 500);
    QCOMPARE(tab->hscLeft->pageStep(), 3000);
    tab->hscLeft->setValue(3100);
    tab->vscTop->setValue(1600);
    // The preview's place is its home offset of 100 less the bar's value: 100 - 3100 = -3000 and
    // 100 - 1600 = -1500.
    QCOMPARE(tab->picPreview->pos(), QPoint(Px(-3000), Px(-1500)));
    // Dragging the thumb moves the preview while it moves.
    tab->vscTop->setSliderDown(true);
    // The slider is held down here, so this stands for a drag still under way; the preview must
    // follow before the release. 9375 is the end of the vertical range.
    tab->vscTop->setSliderPosition(9375);
    QCOMPARE(tab->picPreview->y(), Px(100 - 9375));
    tab->vscTop->setSliderDown(false);
    // At the far end the page's edge stands 200 twips inside the container's.
    tab->hscLeft->setValue(tab->hscLeft->maximum());
    // In twips the right edge is 100 - 12075 + 16100 = 4125, and the container's 4325 - 200 is the
    // same. The 1 is added because QRect::right() is the last column inside the rectangle.
    QCOMPARE(tab->picPreview->geometry().right() + 1, tab->picContainer->width() - Px(200));
}

void TestReportsTab::pagesAreClamped() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 40); });
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    const QImage first = tab->picPreview->Image();
    QVERIFY(!isBlank(first));
    const QList<std::pair<QPushButton*, int>> steps = {
        {tab->cmdPageUp, 1}, {tab->cmdPageUp, 1}, {tab->cmdPageDown, 0}, {tab->cmdPageDown, 0}};
    for (const auto& [button, page] : steps) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form->reportsTab->settings.ReportPage, page);
        QCOMPARE(tab->picPreview->Image() == first, page == 0);
    }
    QTest::mouseClick(tab->cmdPageUp, Qt::LeftButton);
    QCOMPARE(form->reportsTab->settings.ReportPage, 1);
    // A new type starts at the first page again.
    QTest::mouseClick(tab->optType[2], Qt::LeftButton);
    QCOMPARE(form->reportsTab->settings.ReportPage, 0);
}

// The preview is resized while its container is hidden; the drawing must survive the showing.
void TestReportsTab::orientationKeepsPreviewDrawn() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    for (int orientation : {1, 0}) {
        QTest::mouseClick(tab->optOrientation[orientation], Qt::LeftButton);
        QCOMPARE(form->reportsTab->settings.Landscape, orientation == 0);
        QCoreApplication::processEvents();
        QCOMPARE(tab->picPreview->Image().size(), tab->picPreview->size());
        QVERIFY(!isBlank(tab->picPreview->Image()));
    }
}

void TestReportsTab::reportDateGoesToDayTab() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QVERIFY(!tab->mebPrintDate->hasFocus());
    QCOMPARE(QApplication::focusWidget(), form->tabSchedule->tabBar());
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("05-02-1996"));
    const QImage shown = tab->picPreview->Image();
    QVERIFY(!isBlank(shown));

    // A date that is no date leaves the Day tab and the preview as they were.
    typePrintDate(*form, "0531");
    QCoreApplication::processEvents();
    QCOMPARE(form->session->day().DayDate, Thursday);
    QCOMPARE(form->dayTab->mebDate->maskedText(), QString("05-02-1996"));
    QVERIFY(tab->picPreview->Image() == shown);

    // Enter commits as Tab does.
    tab->mebPrintDate->setFocus(Qt::MouseFocusReason);
    tab->mebPrintDate->setText("05-09-1996");
    QTest::keyClick(tab->mebPrintDate, Qt::Key_Return);
    QTRY_COMPARE(form->session->day().DayDate, QDate(1996, 5, 9));
}

void TestReportsTab::templateReportNeedsChoice() {
    ArrangeFixture(path, [](QSqlDatabase& db) {
        ShiftRecord shifts;
        shifts.in(1, 1) = QTime(8, 0);
        shifts.out(1, 1) = QTime(16, 0);
        InsertTemplate(db, "Early", shifts);
    });
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    QVERIFY(isBlank(tab->picPreview->Image()));
    tab->lstTemps->setCurrentRow(0);
    QVERIFY(!isBlank(tab->picPreview->Image()));
    // Leaving the tab and coming back clears the selection, and the preview must become blank with
    // it instead of keeping the old drawing.
    ClickTab(form->tabSchedule, EmployeesTabIndex);
    ClickTab(form->tabSchedule, ReportsTabIndex);
    QVERIFY(tab->lstTemps->selectedItems().isEmpty());
    QVERIFY(isBlank(tab->picPreview->Image()));
}

void TestReportsTab::previewFollowsHourFormatAndFilter() {
    ArrangeFixture(path, [](QSqlDatabase& db) {
        ShiftRecord shifts;
        shifts.in(4, 1) = QTime(8, 0);
        shifts.out(4, 1) = QTime(16, 0);
        const qint64 early = InsertTemplate(db, "Early", shifts);
        InsertTemplate(db, "Late", {});
        AddFixtureEmployee(db, "a", "Adam", early, early);
        AddFixtureEmployee(db, "b", "Berta");
    });
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    const QImage hours24 = tab->picPreview->Image();
    QTest::mouseClick(form->chkHours, Qt::LeftButton);
    QCOMPARE(form->session->display().HourFormat, 12);
    const QImage hours12 = tab->picPreview->Image();
    QVERIFY(hours12 != hours24);
    form->cboSchedules->setCurrentIndex(form->cboSchedules->findText("Late"));
    QVERIFY(form->session->Employees.isEmpty());
    QVERIFY(isBlank(tab->picPreview->Image()));
    form->cboSchedules->setCurrentIndex(0);
    QVERIFY(tab->picPreview->Image() == hours12);
    QVERIFY(answerer.allAnswered());
}

void TestReportsTab::printsEveryPageToPdf() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 40); });
    const QString pdf = dir->filePath("day.pdf");
    DialogAnswerer answerer{printToFile(pdf)};
    auto form = openForm();
    enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    QTest::mouseClick(form->reportsTab->cmdPageUp, Qt::LeftButton);
    QCOMPARE(form->reportsTab->settings.ReportPage, 1);
    QTest::mouseClick(form->cmdPrint, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(form->reportsTab->settings.ReportPage, 0);
    QCOMPARE(pdfPages(pdf), 2);
    const QString first = runTool("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    const QString second = runTool("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
    QVERIFY(first.contains("Page 1"));
    QVERIFY(first.contains("Employee 31"));
    QVERIFY(!first.contains("Employee 32"));
    QVERIFY(second.contains("Page 2"));
    QVERIFY(second.contains("Employee 39"));
    QVERIFY(second.contains("Schedule for Thursday"));
}

void TestReportsTab::cancelledPrintPrintsNothing() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });
    const QString pdf = dir->filePath("cancelled.pdf");
    DialogAnswerer answerer{[pdf](QDialog* dialog) {
        // The name is filled in before the dialog is rejected, so a job that ran in spite of the
        // cancel would leave a file to find.
        dialog->findChild<QLineEdit*>("filename")->setText(pdf);
        dialog->reject();
    }};
    auto form = openForm();
    enterReports(*form);
    chooseDayText(*form);
    QTest::mouseClick(form->cmdPrint, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QVERIFY(!QFile::exists(pdf));
}

void TestReportsTab::failingPrinterShowsError() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });
    DialogAnswerer answerer{""};
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    QPrinter printer(QPrinter::HighResolution);
    // The folder does not exist, so the file cannot be created. PrintTo is called directly and no
    // print dialog comes first; the one dialog counted below is the error message.
    printer.setOutputFileName(dir->filePath("no such folder/day.pdf"));
    tab->PrintTo(printer);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.count(), 1);
    QCOMPARE(answerer.at(0).title, QString("Error"));
    QVERIFY(answerer.at(0).message.contains("no such folder/day.pdf"));
    // The tab goes on working: the preview follows the options and printing works again.
    QTest::mouseClick(tab->optType[2], Qt::LeftButton);
    QVERIFY(!isBlank(tab->picPreview->Image()));
    QPrinter good(QPrinter::HighResolution);
    good.setOutputFileName(dir->filePath("week.pdf"));
    tab->PrintTo(good);
    QCOMPARE(pdfPages(dir->filePath("week.pdf")), 1);
}

// While another program holds the file, a redraw shows the message once, however many
// times one click redraws, and leaves the preview blank rather than names without shifts.
void TestReportsTab::unreadableReportStaysBlank() {
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });
    DialogAnswerer answerer;
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    QTest::mouseClick(tab->optOrientation[1], Qt::LeftButton);
    QVERIFY(!form->reportsTab->settings.Landscape);
    QVERIFY(!isBlank(tab->picPreview->Image()));
    {
        FileLock lock(path);
        QVERIFY(lock.locked);
        const DialogAnswerer error({QString()});
        // The week type also turns the page to landscape, which redraws before the type does.
        QTest::mouseClick(tab->optType[2], Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(error.count(), 1, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(error.count(), 1);
        QCOMPARE(error.at(0).title, QString("Error"));
        QCOMPARE(error.at(0).message, LockedFileMessage(path));
        QVERIFY(isBlank(tab->picPreview->Image()));
        QVERIFY(error.allAnswered());
    }
    QTest::mouseClick(tab->cmdPageUp, Qt::LeftButton);
    QVERIFY(!isBlank(tab->picPreview->Image()));
    QVERIFY(answerer.allAnswered());
}

void TestReportsTab::unreadableReportPrintsNoPage_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("new file") << false;
    QTest::newRow("file there") << true;
}

// A print job that cannot read the shifts writes no page: no file, or the old one as it was.
void TestReportsTab::unreadableReportPrintsNoPage() {
    QFETCH(bool, fileThere);
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 40); });
    const QString pdf = dir->filePath("day.pdf");
    const QByteArray old = "an earlier report";
    if (fileThere)
        QVERIFY(writeFile(pdf, old));
    DialogAnswerer answerer;
    auto form = openForm();
    enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    const QStringList files = QDir(dir->path()).entryList(QDir::Files);
    FileLock lock(path);
    QVERIFY(lock.locked);
    const DialogAnswerer dialogs({printToFile(pdf), QString()});
    QTest::mouseClick(form->cmdPrint, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.count(), 2, 20000);
    QVERIFY(dialogs.allAnswered());
    QCOMPARE(dialogs.at(1).message, LockedFileMessage(path));
    QCOMPARE(QFile::exists(pdf), fileThere);
    if (fileThere)
        QCOMPARE(contentsOf(pdf), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), files);
}

void TestReportsTab::fullDiskKeepsNoHalfWrittenPdf_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("new file") << false;
    QTest::newRow("file there") << true;
}

void TestReportsTab::fullDiskKeepsNoHalfWrittenPdf() {
    QFETCH(bool, fileThere);
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 40); });
    const QString pdf = dir->filePath("day.pdf");
    const QByteArray old = "an earlier report";
    if (fileThere)
        QVERIFY(writeFile(pdf, old));
    DialogAnswerer answerer{""};
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    chooseDayText(*form);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    const QStringList files = QDir(dir->path()).entryList(QDir::Files);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(pdf);
    {
        const FullDisk full(1024);
        QVERIFY(full.ok);
        tab->PrintTo(printer);
    }
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.at(0).title, QString("Error"));
    QCOMPARE(answerer.at(0).message, "The report could not be printed on " + pdf + ".");
    QCOMPARE(QFile::exists(pdf), fileThere);
    if (fileThere)
        QCOMPARE(contentsOf(pdf), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), files);
    // With room on the disk again the same print writes the whole report.
    tab->PrintTo(printer);
    QCOMPARE(pdfPages(pdf), 2);
}

void TestReportsTab::pdfIsNeverPrintedOverTheDatabase_data() {
    QTest::addColumn<QString>("target"); // how the PDF's name reaches the database
    QTest::newRow("its own path") << "";
    QTest::newRow("a symlink to it") << "link.pdf";
    QTest::newRow("its journal") << "-journal";
}

void TestReportsTab::pdfIsNeverPrintedOverTheDatabase() {
    QFETCH(QString, target);
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });
    QString pdf = path;
    if (target == "-journal") {
        pdf = path + target;
    } else if (!target.isEmpty()) {
        pdf = dir->filePath(target);
        QVERIFY(QFile::link(path, pdf));
    }
    DialogAnswerer answerer{""};
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    const QByteArray database = contentsOf(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(pdf);
    tab->PrintTo(printer);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.at(0).title, QString("Error"));
    QCOMPARE(answerer.at(0).message,
             "The report was not printed: " + QDir::toNativeSeparators(pdf) +
                 " is the open database file. Choose another file.");
    QCOMPARE(contentsOf(path), database);
    QVERIFY(!QFile::exists(path + "-journal"));
}

void TestReportsTab::defaultPdfFolderExists_data() {
    QTest::addColumn<bool>("documents");
    QTest::newRow("Documents") << true;
    QTest::newRow("no Documents") << false;
}

void TestReportsTab::defaultPdfFolderExists() {
    QFETCH(bool, documents);
    ArrangeFixture(path, [](QSqlDatabase& db) { AddNumberedEmployees(db, 3); });
    // A home of its own inside the test directory, so the real one is neither read nor written.
    const QString home = dir->filePath("home");
    QVERIFY(QDir().mkpath(home));
    if (documents)
        QVERIFY(QDir(home).mkdir("Documents"));
    // qgetenv gives a null array for a variable that is not set, and the restoring code below
    // needs that to tell unset from empty.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.toUtf8());
    // Qt looks up the place of the Documents folder in a settings file under this directory;
    // pointing it into the new home keeps the user's own settings out of the result.
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(".config").toUtf8());
    const QString expected =
        QDir(documents ? QDir(home).filePath("Documents") : home).filePath("kestrane-report.pdf");
    QString proposed;
    {
        // The proposed name is only read, not replaced, and then accepted, so the print goes to
        // the default path itself.
        DialogAnswerer answerer{[&proposed](QDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("filename");
            QVERIFY(name);
            proposed = name->text();
            dialog->accept();
        }};
        auto form = openForm();
        enterReports(*form);
        chooseDayText(*form);
        QCOMPARE(DefaultPdfPath(), expected);
        QTest::mouseClick(form->cmdPrint, Qt::LeftButton);
        QVERIFY(answerer.allAnswered());
    }
    // The environment is put back before the last two checks, because a failed one returns at once
    // and would leave the changed values to the tests that follow.
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(proposed, expected);
    QCOMPARE(pdfPages(expected), 1);
}

// On paper, in the C locale, the week's dates end inside their columns.
void TestReportsTab::printedWeekFitsItsColumns() {
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    ArrangeFixture(path, [](QSqlDatabase& db) {
        ShiftRecord shifts;
        for (int day = 0; day < 7; ++day) {
            shifts.in(day, 1) = QTime(8, 0);
            shifts.out(day, 1) = QTime(16, 0);
        }
        const qint64 early = InsertTemplate(db, "Early", shifts);
        AddFixtureEmployee(db, "a", "Bartholomew Alexander Fitzgerald-Montgomerys", early, early);
    });
    const QString pdf = dir->filePath("week.pdf");
    DialogAnswerer answerer{printToFile(pdf)};
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    QTest::mouseClick(tab->optType[2], Qt::LeftButton);
    typePrintDate(*form, "05312026");
    QTRY_COMPARE(form->session->day().DayDate, QDate(2026, 5, 31));
    QTest::mouseClick(form->cmdPrint, Qt::LeftButton);
    QLocale::setDefault(before);
    QVERIFY(answerer.allAnswered());
    const auto words = pdfWords(pdf);
    // Report units to PDF points, from the day names at x = 30 (Sunday) and x = 113 (Saturday).
    QVERIFY(words.contains("Sunday") && words.contains("Saturday"));
    const WordBox sunday = words.value("Sunday");
    const double scale = (words.value("Saturday").left - sunday.left) / 83;
    const auto pointsAt = [&](double x) { return sunday.left + (x - 30) * scale; };
    // The dates' line lies under the day names; pdftotext gives each word of a date its own box,
    // and the year ends it.
    QList<WordBox> years;
    for (const WordBox& box : words.values("2026"))
        if (box.top > sunday.top)
            years.prepend(box);
    QCOMPARE(years.size(), 7);
    for (int k = 0; k < 7; ++k) {
        QVERIFY(years[k].left > pointsAt(30 + 14 * k));
        QVERIFY2(years[k].right < pointsAt(40 + 14 * k),
                 qPrintable(QString("day %1 ends at %2, its rule stands at %3")
                                .arg(k)
                                .arg(years[k].right)
                                .arg(pointsAt(40 + 14 * k))));
    }
}

void TestReportsTab::cancelledPrintJobKeepsNoPdf_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("new file") << false;
    QTest::newRow("file there") << true;
}

// Cancel in the progress of a long print leaves no file, or the earlier one as it was, and no
// message; the same print run to its end writes every page.
void TestReportsTab::cancelledPrintJobKeepsNoPdf() {
    QFETCH(bool, fileThere);
    ArrangeFixture(path, [](QSqlDatabase& db) { addEmployeesWithShifts(db, ManyEmployees); });
    const QString pdf = dir->filePath("week.pdf");
    const QByteArray old = "an earlier report";
    if (fileThere)
        QVERIFY(writeFile(pdf, old));
    int doneAtCancel = -1;
    int pagesAtCancel = -1;
    DialogAnswerer answerer{printToFile(pdf), [&](QDialog* dialog) {
                                auto* progress = qobject_cast<QProgressDialog*>(dialog);
                                QVERIFY(progress);
                                QCOMPARE(progress->windowModality(), Qt::WindowModal);
                                doneAtCancel = progress->value();
                                pagesAtCancel = progress->maximum();
                                auto* cancel = progress->findChild<QPushButton*>();
                                QVERIFY(cancel && cancel->isVisible());
                                QTest::mouseClick(cancel, Qt::LeftButton);
                            }};
    auto form = openForm();
    ReportsTab* tab = enterReports(*form);
    QTest::mouseClick(tab->optType[2], Qt::LeftButton);
    typePrintDate(*form, "05021996");
    QTRY_COMPARE(form->session->day().DayDate, Thursday);
    QCOMPARE(form->session->Employees.size(), ManyEmployees);
    const QStringList files = QDir(dir->path()).entryList(QDir::Files);
    tab->printProgressDelay = 0;
    QTest::mouseClick(form->cmdPrint, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.count(), 2);
    QCOMPARE(pagesAtCancel, ManyEmployeesWeekPages);
    QVERIFY2(doneAtCancel < pagesAtCancel, qPrintable(QString::number(doneAtCancel)));
    QVERIFY(!form->findChild<QProgressDialog*>());
    QCOMPARE(QFile::exists(pdf), fileThere);
    if (fileThere)
        QCOMPARE(contentsOf(pdf), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), files);

    // Run to its end, with its progress not shown, the job writes all of its pages, and the
    // window repaints while it runs.
    tab->printProgressDelay = 60 * 60 * 1000;
    const PaintsDuringJob paints(tab->picPreview, form.get());
    answerer.then([&](QDialog* dialog) {
        QTimer::singleShot(50, tab->picPreview, [tab] { tab->picPreview->update(); });
        printToFile(pdf)(dialog);
    });
    QTest::mouseClick(form->cmdPrint, Qt::LeftButton);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.count(), 3);
    QVERIFY(paints.count > 0);
    QCOMPARE(pdfPages(pdf), ManyEmployeesWeekPages);
    const QString last = QString::number(ManyEmployeesWeekPages);
    const QString lastPage = runTool("pdftotext", {"-f", last, "-l", last, pdf, "-"});
    QVERIFY(lastPage.contains("Page " + last));
    QVERIFY(lastPage.contains(QString("Employee %1").arg(ManyEmployees - 1)));
    QVERIFY(lastPage.contains("12:00"));
}

// Supplies main with a QApplication and runs the test slots. The moc file has to be included after
// it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestReportsTab)
#include "tst_reportstab.moc"
