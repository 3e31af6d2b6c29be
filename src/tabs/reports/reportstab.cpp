#include "tabs/reports/reportstab.h"

#include "core/datetext.h"
#include "core/wholefile.h"
#include "data/database.h"
#include "data/records.h"
#include "data/schedulestore.h"
#include "dialogs/dialogsupport.h"
#include "dialogs/frmkmessage.h"
#include "reports/painttarget.h"
#include "reports/reportgeometry.h"
#include "reports/reportpdf.h"
#include "tabs/reports/exportmenu.h"
#include "tabs/reports/reportpreview.h"
#include "tabs/templatelists.h"
#include "widgets/borderedlabel.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>

namespace {

// These positions index optFormat, optOrientation and ZoomSteps, so they must follow the row order
// of FormatButtons, OrientationButtons and the zoom table.
constexpr int GraphicalIndex = 0;
constexpr int TextIndex = 1;
constexpr int LandscapeIndex = 0;
constexpr int PortraitIndex = 1;
constexpr int SmallestZoomIndex = 3;

// Preview zoom: the item, its factor over the smallest size.
struct ZoomStep {
    const char* text;
    int factor;
};
// The combo box gets its items in this order and cboPrev_Click uses the box's index here directly.
// QT_TRANSLATE_NOOP only marks the text; EnterReportsTab translates it when it fills the box.
constexpr ZoomStep ZoomSteps[] = {{QT_TRANSLATE_NOOP("ReportsTab", "100%"), 4},
                                  {QT_TRANSLATE_NOOP("ReportsTab", "75%"), 3},
                                  {QT_TRANSLATE_NOOP("ReportsTab", "50%"), 2},
                                  {QT_TRANSLATE_NOOP("ReportsTab", "25%"), 1}};
// The preview's base font size grows with the picture: 3 * 1 = 3 at 25%, 3 * 4 = 12 at 100%.
constexpr double PointsPerZoomStep = 3;

// The preview at the smallest zoom, in twips, landscape.
constexpr int PreviewLong = 4025;
constexpr int PreviewShort = 3125;
// The container by orientation, in twips.
struct ContainerPlace {
    int top, width, height;
};
// Each container is 300 twips larger than the smallest page both ways (4025 + 300 = 4325, 3125 +
// 300 = 3425), the same amount as ScrollSlack, so at 25% there is nothing to scroll.
constexpr ContainerPlace LandscapeContainer{660, 4325, 3425};
constexpr ContainerPlace PortraitContainer{360, 3425, 4325};
constexpr int ContainerLeft = 3615;
constexpr int ScrollBarGap = 20;
constexpr int ScrollBarThickness = 255;
// A grey margin shows above and left of the page at scroll value 0, and beyond its far edge.
constexpr int PreviewMargin = 100;
// Lets the page scroll past its far edge. At 100% landscape the maximum across is 16100 - 4325 +
// 300 = 12075, which puts the right edge at 100 - 12075 + 16100 = 4125, 200 twips inside the
// container.
constexpr int ScrollSlack = 300;
constexpr int ScrollSmallChange = 500;
constexpr int ScrollLargeChange = 3000;

// A control's object name, its untranslated caption and its place in twips within its parent.
struct Placed {
    const char* name;
    const char* caption;
    int left, top, width, height;
};
// A row's position becomes the index in optType, and SelectedType casts that index to ReportType,
// so the rows must keep the order of the enum's values.
constexpr Placed TypeButtons[] = {
    {"optType(0)", QT_TRANSLATE_NOOP("ReportsTab", " ScheduleTemplate"), 50, 350, 1680, 315},
    {"optType(1)", QT_TRANSLATE_NOOP("ReportsTab", " Day Schedule"), 50, 700, 1605, 315},
    {"optType(2)", QT_TRANSLATE_NOOP("ReportsTab", " Week Schedule"), 50, 1050, 1605, 315}};
constexpr Placed FormatButtons[] = {
    {"optFormat(0)", QT_TRANSLATE_NOOP("ReportsTab", "Graphical"), 50, 350, 1005, 285},
    {"optFormat(1)", QT_TRANSLATE_NOOP("ReportsTab", "Text"), 45, 675, 870, 285}};
constexpr Placed OrientationButtons[] = {
    {"optOrientation(0)", QT_TRANSLATE_NOOP("ReportsTab", "Landscape"), 90, 315, 1185, 255},
    {"optOrientation(1)", QT_TRANSLATE_NOOP("ReportsTab", "Portrait"), 100, 630, 1185, 255}};

// The context must be the one given to QT_TRANSLATE_NOOP; otherwise the lookup finds nothing and
// the source text is shown.
QString translated(const char* text) {
    return QCoreApplication::translate("ReportsTab", text);
}

QGroupBox* frame(QWidget* parent, const Placed& place) {
    auto* box = new QGroupBox(translated(place.caption), parent);
    box->setObjectName(place.name);
    box->setAccessibleName(box->title());
    box->setFont(SansFont(DialogPoints));
    PlaceTwips(box, place.left, place.top, place.width, place.height);
    return box;
}

// N is deduced from the table and from the array, so a table whose row count differs from its
// member array does not compile. The buttons share box as their parent, which makes Qt keep them
// mutually exclusive.
template <std::size_t N>
void optionButtons(QGroupBox* box, const Placed (&places)[N], std::array<QRadioButton*, N>& out) {
    for (std::size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(translated(places[i].caption), box);
        button->setObjectName(places[i].name);
        // Some captions start with a blank, which the accessible name goes without.
        button->setAccessibleName(button->text().trimmed());
        PlaceTwips(button, places[i].left, places[i].top, places[i].width, places[i].height);
        out[i] = button;
    }
}

// Gives -1 while no button is checked, as before the first entry; the callers turn that into a
// default.
template <std::size_t N> int checkedIndex(const std::array<QRadioButton*, N>& buttons) {
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked())
            return int(i);
    return -1;
}

// A button taken out of the keyboard's tab order is still reached with the mouse.
void takeOutOfTabOrder(QWidget* control) {
    // ClickFocus lacks the Qt::TabFocus bit that NextInFocusOrder tests, so the Tab key passes
    // over the control.
    control->setFocusPolicy(Qt::ClickFocus);
}

// Climbs the parents to the nearest enclosing tab widget; null when there is none.
QTabWidget* tabControlOf(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(parent))
            return tabs;
    return nullptr;
}

} // namespace

// The print dialog refuses a file in a folder that does not exist, and many homes have no
// Documents folder.
QString DefaultPdfPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QDir(folder).filePath(QStringLiteral("kestrane-report.pdf"));
}

ReportsTab::ReportsTab(TabHost& host, PlanSession& session, QWidget* canvas)
    : host(host), session(session) {
    FollowSession(session, *this, this, ReportsTabIndex);
    buildOptions(canvas);
    buildPreview(canvas);
    connectControls();
    new ExportMenu(
        host, session, picPreview, canvas,
        [this] { return ParseDateText(mebPrintDate->maskedText()); }, this);
}

// Defined here because the header only declares QProgressDialog, and the unique_ptr needs the full
// type to delete it.
ReportsTab::~ReportsTab() = default;

// A frame is made before its contents, being their parent. Preview Zoom and Orientation sit inside
// Setup, so their places count from Setup's corner. No option is checked here and the zoom box
// stays empty until EnterReportsTab.
void ReportsTab::buildOptions(QWidget* canvas) {
    fraType = frame(
        canvas, {"fraType", QT_TRANSLATE_NOOP("ReportsTab", "Report Type"), 150, 675, 1755, 1440});
    optionButtons(fraType, TypeButtons, optType);
    fraFormat = frame(canvas, {"fraFormat", QT_TRANSLATE_NOOP("ReportsTab", "Report Format"), 150,
                               2145, 1755, 1005});
    optionButtons(fraFormat, FormatButtons, optFormat);
    fraSetup = frame(canvas,
                     {"fraSetup", QT_TRANSLATE_NOOP("ReportsTab", "Setup"), 1980, 675, 1605, 2475});
    fraZoom = frame(
        fraSetup, {"fraZoom", QT_TRANSLATE_NOOP("ReportsTab", "Preview Zoom"), 90, 270, 1425, 825});
    cboPrev = new QComboBox(fraZoom);
    cboPrev->setObjectName("cboPrev");
    cboPrev->setAccessibleName(tr("Preview zoom"));
    PlaceTwips(cboPrev, 90, 300, 1245, 315);
    fraOrientation =
        frame(fraSetup, {"fraOrientation", QT_TRANSLATE_NOOP("ReportsTab", "Orientation"), 90, 1485,
                         1425, 915});
    optionButtons(fraOrientation, OrientationButtons, optOrientation);

    lstTemps = new QListWidget(canvas);
    lstTemps->setObjectName("lstTemps");
    lstTemps->setAccessibleName(tr("Templates"));
    lstTemps->setFont(SansFont(DialogPoints));
    PlaceTwips(lstTemps, 150, 3210, 2415, 1035);
    Label7 = BorderedLabel(canvas, tr("Date"));
    Label7->setObjectName("Label7");
    Label7->setAccessibleName(tr("Date"));
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setFont(SansFont(DialogPoints));
    PlaceTwips(Label7, 150, 3525, 1065, 315);
    mebPrintDate = new MaskedEdit(canvas);
    mebPrintDate->setObjectName("mebPrintDate");
    mebPrintDate->setAccessibleName(tr("Report date"));
    mebPrintDate->setMask("##-##-####");
    mebPrintDate->setSelectOnEntry(true);
    mebPrintDate->setFont(SansFont(DialogPoints));
    PlaceTwips(mebPrintDate, 150, 3855, 1065, 345);
    // The template list lies over the date's label, which shows only while the list is hidden.
    lstTemps->raise();

    Label12 = new QLabel(tr("Page"), canvas);
    Label12->setObjectName("Label12");
    Label12->setAccessibleName(tr("Page"));
    Label12->setFont(SansFont(DialogPoints));
    PlaceTwips(Label12, 2820, 3720, 435, 255);
    cmdPageDown = new QPushButton(tr("-"), canvas);
    cmdPageDown->setObjectName("cmdPageDown");
    cmdPageDown->setAccessibleName(tr("Previous page"));
    PlaceTwips(cmdPageDown, 3285, 3555, 255, 285);
    cmdPageUp = new QPushButton(tr("+"), canvas);
    cmdPageUp->setObjectName("cmdPageUp");
    cmdPageUp->setAccessibleName(tr("Next page"));
    PlaceTwips(cmdPageUp, 3285, 3855, 255, 285);
}

// Scrolling works by moving: picPreview is a child of picContainer, which clips it, and
// ScrollPreview shifts it. The starting layout is landscape at the smallest zoom, matching the
// defaults of the first entry.
void ReportsTab::buildPreview(QWidget* canvas) {
    picContainer = new QWidget(canvas);
    picContainer->setObjectName("picContainer");
    picContainer->setAccessibleName(tr("Report preview frame"));
    // Without this a plain child widget would not paint its palette's grey.
    picContainer->setAutoFillBackground(true);
    QPalette grey = picContainer->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    picContainer->setPalette(grey);
    containerWidth = LandscapeContainer.width;
    containerHeight = LandscapeContainer.height;
    PlaceTwips(picContainer, ContainerLeft, LandscapeContainer.top, containerWidth,
               containerHeight);
    picPreview = new ReportPreview(picContainer);
    picPreview->setObjectName("picPreview");
    picPreview->setAccessibleName(tr("Report preview"));
    PlaceTwips(picPreview, PreviewMargin, PreviewMargin, PreviewLong, PreviewShort);

    hscLeft = new QScrollBar(Qt::Horizontal, canvas);
    hscLeft->setObjectName("hscLeft");
    hscLeft->setAccessibleName(tr("Preview across"));
    vscTop = new QScrollBar(Qt::Vertical, canvas);
    vscTop->setObjectName("vscTop");
    vscTop->setAccessibleName(tr("Preview down"));
    for (QScrollBar* bar : {hscLeft, vscTop}) {
        // The bars count in twips, not pixels. Their range stays empty until cboPrev_Click works
        // out the maximum.
        bar->setRange(0, 0);
        bar->setSingleStep(ScrollSmallChange);
        bar->setPageStep(ScrollLargeChange);
    }
    PlaceTwips(hscLeft, ContainerLeft, LandscapeContainer.top + containerHeight + ScrollBarGap,
               containerWidth, ScrollBarThickness);
    PlaceTwips(vscTop, ContainerLeft + containerWidth + ScrollBarGap, LandscapeContainer.top,
               ScrollBarThickness, containerHeight);
}

void ReportsTab::connectControls() {
    // toggled fires for the button going off as well as for the one going on; testing on runs the
    // handler once per change. It fires for setChecked in code too, which is how one handler sets
    // off the next.
    for (QRadioButton* button : optType)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optType_Click();
        });
    for (QRadioButton* button : optFormat)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optFormat_Click();
        });
    for (QRadioButton* button : optOrientation)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optOrientation_Click();
        });
    for (auto* button : {optType[0], optType[1], optType[2], optFormat[0], optFormat[1],
                         optOrientation[0], optOrientation[1]})
        button->installEventFilter(this);
    connect(cboPrev, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 while the box is empty.
        if (index >= 0)
            cboPrev_Click();
    });
    connect(lstTemps, &QListWidget::itemSelectionChanged, this, [this] { DrawReport(); });
    connect(mebPrintDate, &MaskedEdit::enterOrTabPressed, this, &ReportsTab::mebPrintDate_KeyPress);
    connect(mebPrintDate, &MaskedEdit::lostFocus, this, [this] {
        // Another window taking the focus (a question, a popup) does not leave the box.
        if (!mebPrintDate->focusLeftForAnotherWindow())
            mebPrintDate_LostFocus();
    });
    connect(cmdPageUp, &QPushButton::clicked, this, &ReportsTab::cmdPageUp_Click);
    connect(cmdPageDown, &QPushButton::clicked, this, &ReportsTab::cmdPageDown_Click);
    connect(hscLeft, &QScrollBar::valueChanged, this, &ReportsTab::ScrollPreview);
    connect(vscTop, &QScrollBar::valueChanged, this, &ReportsTab::ScrollPreview);
}

// Once a radio button loses the focus, Tab no longer stops at it. The base class returns false, so
// the button still handles the event itself.
bool ReportsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        if (auto* button = qobject_cast<QRadioButton*>(watched))
            takeOutOfTabOrder(button);
    return QObject::eventFilter(watched, event);
}

void ReportsTab::EnterReportsTab() {
    host.SetBar(ReportsTabIndex);
    if (cboPrev->count() == 0) {
        for (const ZoomStep& step : ZoomSteps)
            cboPrev->addItem(translated(step.text));
        cboPrev->setCurrentIndex(SmallestZoomIndex);
    }
    if (!settings.ReportFirstEntry || session.display().Loading)
        return;
    for (QRadioButton* button : {optFormat[GraphicalIndex], optType[int(ReportType::Template)],
                                 optOrientation[LandscapeIndex]}) {
        button->setChecked(true);
        takeOutOfTabOrder(button);
    }
    optOrientation[PortraitIndex]->setEnabled(false);
    settings.Landscape = true;
    settings.ReportFirstEntry = false;
    host.FillTemplateFilter();
    if (ParseDateText(mebPrintDate->maskedText()).isValid())
        return;
    mebPrintDate->setText(::DateText(QDate::currentDate()));
    // The commit runs as when the user leaves the box, after the running handler.
    QTimer::singleShot(0, this, &ReportsTab::mebPrintDate_LostFocus);
}

void ReportsTab::Arrive() {
    lstTemps->clear();
    FillTemplateList(session.ScheduleDb, lstTemps);
    if (settings.ReportFirstEntry)
        EnterReportsTab();
    if (const QDate dayDate = host.DateOf(DayTabIndex); dayDate != NoDate)
        mebPrintDate->setText(::DateText(dayDate));
    DrawReport();
}

// A tab that is not shown needs no redraw, as Arrive draws when the user comes back.
void ReportsTab::HourFormatChanged(bool current) {
    if (current)
        DrawReport();
}

void ReportsTab::TakeDate(const QString& text) {
    mebPrintDate->setText(text);
}

QString ReportsTab::DateText() const {
    return mebPrintDate->maskedText();
}

// With no button checked, -1 becomes 0, the first type.
ReportType ReportsTab::SelectedType() const {
    return ReportType(std::max(0, checkedIndex(optType)));
}

ReportChoice ReportsTab::Choice() const {
    ReportChoice choice;
    choice.firstEntry = settings.ReportFirstEntry;
    choice.type = SelectedType();
    choice.form = checkedIndex(optFormat) == TextIndex ? ReportForm::Text : ReportForm::Graphical;
    const QListWidgetItem* item = lstTemps->currentItem();
    const QString name = item && item->isSelected() ? item->text() : QString();
    QSqlDatabase& db = session.ScheduleDb;
    choice.chosenTemplate = [this, &db, name]() -> std::optional<TemplateRecord> {
        if (name.isEmpty())
            return std::nullopt;
        // A template that cannot be read (reported) is drawn as none.
        return ReadForDrawing([&] { return FindTemplateByName(db, name); }).value_or(std::nullopt);
    };
    EmployeeReportInput& input = choice.employees;
    input.date = ParseDateText(mebPrintDate->maskedText());
    input.employees = &session.Employees;
    input.loadSources = [this, &db](const QDate& date, const QVector<EmployeeRecord>& drawn) {
        // Sources that cannot be read (reported) abandon the drawing.
        return ReadForDrawing([&] { return LoadWeekSources(db, date, drawn); });
    };
    input.hourFormat = session.display().HourFormat;
    input.landscape = settings.Landscape;
    return choice;
}

template <class Work>
auto ReportsTab::ReadForDrawing(Work work) const -> std::optional<decltype(work())> {
    if (readFailed)
        return std::nullopt;
    auto result = TryRead(session.ScheduleDb, work);
    if (!result) {
        // One click may redraw several times (a type button sets the form and orientation);
        // the locked file is waited for and reported once, the redraws stay blank.
        readFailed = true;
        QTimer::singleShot(0, this, [this] { readFailed = false; });
    }
    return result;
}

void ReportsTab::DrawReport(ReportTarget& target, double base) {
    ::DrawReport(target, base, Choice(), settings.ReportPage);
}

void ReportsTab::DrawReport() {
    ImageTarget target(picPreview->Image());
    DrawReport(target, settings.PreviewFontSize);
    picPreview->update();
}

void ReportsTab::optType_Click() {
    const ReportType type = SelectedType();
    if (type == ReportType::Week) {
        optFormat[TextIndex]->setChecked(true);
        optFormat[GraphicalIndex]->setEnabled(false);
        optOrientation[LandscapeIndex]->setChecked(true);
        optOrientation[PortraitIndex]->setEnabled(false);
        takeOutOfTabOrder(optFormat[TextIndex]);
        takeOutOfTabOrder(optOrientation[LandscapeIndex]);
    } else {
        optFormat[GraphicalIndex]->setEnabled(true);
        optOrientation[PortraitIndex]->setEnabled(!optFormat[GraphicalIndex]->isChecked());
    }
    const bool templateReport = type == ReportType::Template;
    lstTemps->setVisible(templateReport);
    mebPrintDate->setVisible(!templateReport);
    if (templateReport && lstTemps->count() == 0)
        FillTemplateList(session.ScheduleDb, lstTemps);
    settings.ReportPage = 0;
    DrawReport();
}

// Graphical allows landscape only, so leaving Portrait here also runs optOrientation_Click. Text
// keeps the orientation and just makes Portrait available.
void ReportsTab::optFormat_Click() {
    if (optFormat[GraphicalIndex]->isChecked()) {
        optOrientation[LandscapeIndex]->setChecked(true);
        takeOutOfTabOrder(optOrientation[LandscapeIndex]);
        optOrientation[PortraitIndex]->setEnabled(false);
    } else {
        optOrientation[PortraitIndex]->setEnabled(true);
    }
    DrawReport();
}

void ReportsTab::optOrientation_Click() {
    hscLeft->hide();
    vscTop->hide();
    picContainer->hide();
    settings.Landscape = optOrientation[LandscapeIndex]->isChecked();
    const ContainerPlace& place = settings.Landscape ? LandscapeContainer : PortraitContainer;
    containerWidth = place.width;
    containerHeight = place.height;
    PlaceTwips(picContainer, ContainerLeft, place.top, place.width, place.height);
    cboPrev_Click();
    PlaceTwips(hscLeft, ContainerLeft, place.top + place.height + ScrollBarGap, place.width,
               ScrollBarThickness);
    PlaceTwips(vscTop, ContainerLeft + place.width + ScrollBarGap, place.top, ScrollBarThickness,
               place.height);
    picContainer->show();
    hscLeft->show();
    vscTop->show();
}

void ReportsTab::cboPrev_Click() {
    const int index = cboPrev->currentIndex();
    if (index < 0)
        return;
    const int baseWidth = settings.Landscape ? PreviewLong : PreviewShort;
    const int baseHeight = settings.Landscape ? PreviewShort : PreviewLong;
    hscLeft->setValue(0);
    vscTop->setValue(0);
    const int factor = ZoomSteps[index].factor;
    settings.PreviewFontSize = PointsPerZoomStep * factor;
    const int width = baseWidth * factor;
    const int height = baseHeight * factor;
    picPreview->resize(Px(width), Px(height));
    hscLeft->setMaximum(width - containerWidth + ScrollSlack);
    vscTop->setMaximum(height - containerHeight + ScrollSlack);
    DrawReport();
}

void ReportsTab::ScrollPreview() {
    // At value 0 the page stands 100 twips inside the container; one small step of 500 moves it to
    // 100 - 500 = -400. Px is applied after the subtraction.
    picPreview->move(Px(PreviewMargin - hscLeft->value()), Px(PreviewMargin - vscTop->value()));
}

// Moving the focus to the tabs makes the date box lose it, and its lostFocus signal then commits
// the date.
void ReportsTab::mebPrintDate_KeyPress(int) {
    if (QTabWidget* tabs = tabControlOf(mebPrintDate))
        tabs->setFocus(Qt::TabFocusReason);
}

// Also run by the first entry's timer. A date that does not parse stays in the box, with nothing
// committed or redrawn.
void ReportsTab::mebPrintDate_LostFocus() {
    const QString text = mebPrintDate->maskedText();
    if (!ParseDateText(text).isValid())
        return;
    host.CommitDate(DayTabIndex, text);
    DrawReport();
}

void ReportsTab::cmdPageUp_Click() {
    ++settings.ReportPage;
    DrawReport();
}

void ReportsTab::cmdPageDown_Click() {
    --settings.ReportPage;
    DrawReport();
}

void ReportsTab::cmdPrint_Click() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(settings.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Without a printer the dialog offers a PDF file only, and needs its name beforehand.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        printer.setOutputFileName(DefaultPdfPath());
    QPrintDialog dialog(&printer, host.Window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

namespace {

// The printer's job, which a cancel abandons: on a printer that can, nothing of it is printed.
class PrinterTarget : public PageTarget {
public:
    explicit PrinterTarget(QPrinter& printer) : PageTarget(printer), printer(printer) {}
    // Aborts the QPrinter job first, then lets PageTarget do its own part.
    void AbortDocument() override {
        printer.abort();
        PageTarget::AbortDocument();
    }

private:
    QPrinter& printer;
};

} // namespace

// The dialog is made at the first page, so that it cannot show over a message of the reads
// before it, and shows itself once the job looks to take longer than its delay.
bool ReportsTab::PrintProgress(int done, int pages) {
    if (!progress) {
        progress = std::make_unique<QProgressDialog>(host.Window());
        progress->setObjectName("frmPrintProgress");
        progress->setWindowTitle(tr("Print"));
        progress->setLabelText(tr("Printing the report..."));
        progress->setAccessibleName(tr("Printing"));
        progress->setWindowModality(Qt::WindowModal);
        // By default the dialog would reset itself when done reaches pages; here it stays until
        // PrintTo destroys it.
        progress->setAutoReset(false);
        progress->setMinimumDuration(printProgressDelay);
    }
    progress->setMaximum(pages);
    progress->setValue(done);
    // A shown modal dialog repaints the window itself; before that the window repaints here,
    // taking no input while the job runs.
    if (!progress->isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !progress->wasCanceled();
}

void ReportsTab::PrintTo(QPrinter& printer) {
    // The job draws from its own copy of the list, which events processed meanwhile cannot change.
    const QVector<EmployeeRecord> employees = session.Employees;
    ReportChoice choice = Choice();
    choice.employees.employees = &employees;
    choice.employees.progress = [this](int done, int pages) { return PrintProgress(done, pages); };
    const QString file = printer.outputFileName();
    const bool toPdfFile = printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty();
    const QString databaseFile = DatabaseFilePath(session.ScheduleDb);
    if (toPdfFile && IsDatabaseFile(file, databaseFile)) {
        ShowMessage(tr("The report was not printed: %1 is the open database file. Choose another "
                       "file.")
                        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())),
                    tr("Error"), MessageInfo, host.Window());
        return;
    }
    bool printed = true;
    if (toPdfFile) {
        printed =
            PrintPdfFile(file, databaseFile, printer.pageLayout(), printer.resolution(),
                         [&](ReportTarget& target) {
                             ::DrawReport(target, PrinterBaseSize, choice, settings.ReportPage);
                         }) != PdfOutcome::Failed;
    } else {
        PrinterTarget target(printer);
        ::DrawReport(target, PrinterBaseSize, choice, settings.ReportPage);
        printed = target.Aborted() || !target.Failed();
    }
    progress.reset();
    if (printed)
        return;
    const QString where = file.isEmpty() ? printer.printerName() : file;
    ShowMessage(tr("The report could not be printed on %1.").arg(where), tr("Error"), MessageInfo,
                host.Window());
}

namespace {

// Tab reaches an option group through its chosen button; the arrow keys move within it.
template <std::size_t N> QWidget* chosenButton(const std::array<QRadioButton*, N>& buttons) {
    // Falls back to the first button while none is checked.
    const int checked = checkedIndex(buttons);
    return buttons[checked < 0 ? 0 : checked];
}

} // namespace

// The date box's Tab goes to the tab strip, so the box comes last, just before it.
QList<QWidget*> ReportsTab::FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const {
    // The list and the date box both stand here though just one is shown at a time;
    // NextInFocusOrder passes over hidden and disabled controls.
    return Controls(tabStrip, chosenButton(optType), chosenButton(optFormat), cboPrev,
                    chosenButton(optOrientation), lstTemps, cmdPageDown, cmdPageUp, hscLeft,
                    vscTop) +
           bar + Controls(mebPrintDate);
}
