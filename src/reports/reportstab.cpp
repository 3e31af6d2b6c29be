/*
 * Builds the template list and the masked date box on the tab's canvas and sets the form's bar on
 * entry. ReportFirstEntry is left alone while the form is loading, so that an entry during loading
 * does not use it up.
 */
#include "reports/reportstab.h"

#include "app/frmschedule.h"
#include "widgets/maskededit.h"
#include "widgets/twips.h"

#include <QListWidget>

ReportsTab::ReportsTab(frmSchedule& form, QWidget* canvas) : form(form)
{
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

void ReportsTab::EnterReportsTab()
{
    form.SetBar(ReportsTabIndex);
    if (!form.Loading)
        form.ReportFirstEntry = false;
}

void ReportsTab::DrawReport() {}
