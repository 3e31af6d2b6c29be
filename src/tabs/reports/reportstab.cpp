#include "tabs/reports/reportstab.h"

#include "core/datetext.h"
#include "tabs/templatelists.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QListWidget>

ReportsTab::ReportsTab(TabHost& host, QWidget* canvas) : host(host), state(host.State()) {
    lstTemps = new QListWidget(canvas);
    lstTemps->setObjectName("lstTemps");
    lstTemps->setAccessibleName(tr("Templates"));
    PlaceTwips(lstTemps, 150, 3210, 2415, 1035);
    mebPrintDate = new MaskedEdit(canvas);
    mebPrintDate->setObjectName("mebPrintDate");
    mebPrintDate->setAccessibleName(tr("Report date"));
    mebPrintDate->setMask("##-##-####");
    PlaceTwips(mebPrintDate, 150, 3855, 1065, 345);
}

void ReportsTab::EnterReportsTab() {
    host.SetBar(ReportsTabIndex);
    if (!state.Loading)
        state.ReportFirstEntry = false;
}

void ReportsTab::Arrive() {
    lstTemps->clear();
    FillTemplateList(host.Database(), lstTemps);
    if (state.ReportFirstEntry)
        EnterReportsTab();
    if (state.DayDate != NoDate)
        mebPrintDate->setText(::DateText(state.DayDate));
    DrawReport();
}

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

void ReportsTab::DrawReport() {}
