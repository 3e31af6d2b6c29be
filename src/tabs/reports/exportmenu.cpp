#include "tabs/reports/exportmenu.h"

#include "core/calendar.h"
#include "data/database.h"
#include "dialogs/frmkmessage.h"
#include "session/plansession.h"
#include "tabs/tab.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QShortcut>
#include <QStandardPaths>

namespace {

struct FormatTexts {
    const char* action;
    const char* caption;
    const char* filter;
};

FormatTexts TextsOf(ExportFormat format) {
    if (format == ExportFormat::Csv)
        return {QT_TRANSLATE_NOOP("ExportMenu", "Export the week as CSV\u2026"),
                QT_TRANSLATE_NOOP("ExportMenu", "Export the week as CSV"),
                QT_TRANSLATE_NOOP("ExportMenu", "CSV files (*.csv)")};
    // Every format other than Csv gets the iCalendar texts, so a further format needs its own
    // branch above.
    return {QT_TRANSLATE_NOOP("ExportMenu", "Export the week as iCalendar\u2026"),
            QT_TRANSLATE_NOOP("ExportMenu", "Export the week as iCalendar"),
            QT_TRANSLATE_NOOP("ExportMenu", "iCalendar files (*.ics)")};
}

// The context must equal the one in the QT_TRANSLATE_NOOP marks, which only tag the texts for
// extraction; with another context the lookup would return the English text.
QString Translated(const char* text) {
    return QCoreApplication::translate("ExportMenu", text);
}

// The documents folder, or the home folder where there is none.
QString ExportFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

ExportMenu::ExportMenu(TabHost& host, PlanSession& session, QWidget* preview, QWidget* page,
                       std::function<QDate()> reportDate, QObject* parent)
    : QObject(parent), host(host), session(session), preview(preview),
      reportDate(std::move(reportDate)) {
    preview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(preview, &QWidget::customContextMenuRequested, this, &ExportMenu::showMenu);
    // A window shortcut of a hidden page does not fire, so Ctrl+E works on this tab only.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), page);
    shortcut->setObjectName("exportCsvShortcut");
    connect(shortcut, &QShortcut::activated, this, [this] { ExportWeek(ExportFormat::Csv); });
}

void ExportMenu::showMenu(const QPoint& at) {
    QMenu menu(preview);
    menu.setObjectName("mnuExport");
    menu.setAccessibleName(tr("Export"));
    for (ExportFormat format : {ExportFormat::Csv, ExportFormat::Ics})
        menu.addAction(Translated(TextsOf(format).action), this,
                       [this, format] { ExportWeek(format); });
    // The signal gives the position in the preview's coordinates, while exec expects screen
    // coordinates. exec returns when the menu closes, so the menu can live on the stack.
    menu.exec(preview->mapToGlobal(at));
}

QString ExportMenu::askFileName(ExportFormat format, const QDate& date) const {
    const FormatTexts texts = TextsOf(format);
    // Built from the week's start rather than the report date itself, so dates of the same week
    // suggest the same file name.
    const QString suggested =
        QStringLiteral("kestrane-week-%1.%2")
            .arg(WeekStartDate(date).toString(Qt::ISODate), ExportSuffix(format));
    // Qt's own dialog looks the same everywhere and can be driven by the tests.
    QFileDialog dialog(host.Window(), Translated(texts.caption), ExportFolder(),
                       Translated(texts.filter));
    dialog.setObjectName("dlgExport");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog when the user types a name without a suffix.
    dialog.setDefaultSuffix(ExportSuffix(format));
    dialog.selectFile(suggested);
    // An empty result stands for a cancelled dialog, and ExportWeek then stops without a message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void ExportMenu::ExportWeek(ExportFormat format) {
    const QDate date = reportDate();
    QWidget* window = host.Window();
    if (!date.isValid()) {
        ShowMessage(tr("Enter the report date of the week to export."), tr("Error"), MessageInfo,
                    window);
        return;
    }
    const QString path = askFileName(format, date);
    if (path.isEmpty())
        return;
    QSqlDatabase& db = session.ScheduleDb;
    const QVector<EmployeeRecord>& employees = session.Employees;
    // A week that cannot be read is reported by TryRead and nothing is written.
    const std::optional<ResolvedPlan> plan =
        TryRead(db, [&] { return ResolveReportWeek(db, employees, date); });
    if (!plan)
        return;
    QString error;
    if (!WriteExportFile(path, ExportText(*plan, format), DatabaseFilePath(db), &error)) {
        ShowMessage(tr("The week could not be exported. %1.").arg(error), tr("Error"), MessageInfo,
                    window);
        return;
    }
    const QStringList unshown = UnshownDayTexts(*plan);
    if (unshown.isEmpty())
        return;
    // The message box has room for a few lines; the rest are counted.
    constexpr int LinesShown = 4;
    QString days = QStringList(unshown.mid(0, LinesShown)).join('\n');
    if (unshown.size() > LinesShown)
        days += '\n' + (unshown.size() == LinesShown + 1
                            ? tr("and 1 more day.")
                            : tr("and %1 more days.").arg(unshown.size() - LinesShown));
    ShowMessage(tr("The week was exported. Some days hold shifts the program cannot show as "
                   "they are stored:\n%1")
                    .arg(days),
                tr("Warning"), MessageInfo, window);
}
