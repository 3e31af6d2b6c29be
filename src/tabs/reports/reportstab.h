#pragma once

#include "reports/drawreport.h"
#include "tabs/tab.h"

#include <QObject>
#include <array>
#include <memory>
#include <optional>

class MaskedEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPrinter;
class QProgressDialog;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;
class ReportPreview;
class ReportTarget;

// What the Reports tab shows, kept between its entries.
struct ReportsSettings {
    bool ReportFirstEntry = true;
    bool Landscape = true;
    double PreviewFontSize = 3;
    // The page of a paged report that the preview shows, from 0.
    int ReportPage = 0;
};

// The Reports tab: the report type, form and setup, the template list or the report date, the
// preview with its zoom, scrolling and paging, and printing through the bar's Print button.
class ReportsTab : public QObject, public Tab {
    Q_OBJECT
public:
    ReportsTab(TabHost& host, PlanSession& session, QWidget* canvas);
    ~ReportsTab() override;

    ReportsSettings settings;

    void Enter() override { EnterReportsTab(); }
    // Lists the templates, takes the Day date and draws the report.
    void Arrive() override;
    void Print() override { cmdPrint_Click(); }
    void HourFormatChanged(bool current) override;
    void EmployeesChanged() override { DrawReport(); }
    void TakeDate(const QString& text) override;
    QString DateText() const override;
    QList<QWidget*> FocusOrder(const QList<QWidget*>& bar, QWidget* tabStrip) const override;

    void EnterReportsTab();
    // Draws the report the options select on the preview.
    void DrawReport();
    void DrawReport(ReportTarget& target, double base);
    // Prints the report on a printer already set up, with a progress dialog whose Cancel
    // abandons the job; a failure is shown as an error, a cancel is not.
    void PrintTo(QPrinter& printer);
    // How long, in milliseconds, a print runs before its progress shows.
    int printProgressDelay = 500;

    QGroupBox* fraType = nullptr;
    std::array<QRadioButton*, 3> optType{};
    QGroupBox* fraFormat = nullptr;
    std::array<QRadioButton*, 2> optFormat{};
    QGroupBox* fraSetup = nullptr;
    QGroupBox* fraZoom = nullptr;
    QComboBox* cboPrev = nullptr;
    QGroupBox* fraOrientation = nullptr;
    std::array<QRadioButton*, 2> optOrientation{};
    QListWidget* lstTemps = nullptr;
    QLabel* Label7 = nullptr;
    MaskedEdit* mebPrintDate = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* cmdPageDown = nullptr;
    QPushButton* cmdPageUp = nullptr;
    QWidget* picContainer = nullptr;
    ReportPreview* picPreview = nullptr;
    QScrollBar* hscLeft = nullptr;
    QScrollBar* vscTop = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOptions(QWidget* canvas);
    void buildPreview(QWidget* canvas);
    void connectControls();
    ReportChoice Choice() const;
    // A read of the drawing; after a failed one the redraws of the same handler read nothing.
    template <class Work> auto ReadForDrawing(Work work) const -> std::optional<decltype(work())>;
    ReportType SelectedType() const;
    void optType_Click();
    void optFormat_Click();
    void optOrientation_Click();
    void cboPrev_Click();
    void mebPrintDate_KeyPress(int key);
    void mebPrintDate_LostFocus();
    void cmdPageUp_Click();
    void cmdPageDown_Click();
    void ScrollPreview();
    void cmdPrint_Click();
    // Shows a job's pages done; false once the user cancelled it.
    bool PrintProgress(int done, int pages);

    TabHost& host;
    PlanSession& session;
    // The container's size in twips, as the orientation sets it.
    int containerWidth = 0;
    int containerHeight = 0;
    mutable bool readFailed = false;
    // The progress of the running print job.
    std::unique_ptr<QProgressDialog> progress;
};

// Where the print dialog proposes the PDF file when there is no printer: the Documents folder,
// or the home folder when there is no Documents folder.
QString DefaultPdfPath();
