#include "reports/reporttarget.h"

void ReportTarget::SetScale(double width, double height) {
    scaleWidth = width;
    scaleHeight = height;
}

void ReportTarget::PrintLine(const QString& text) {
    DrawText(QPointF(CurrentX, CurrentY), text);
    CurrentX = 0;
    CurrentY += LineHeight();
}

void ReportTarget::PrintAt(double x, double y, const QString& text) {
    CurrentX = x;
    CurrentY = y;
    PrintLine(text);
}
