/*
 * Keeps the scale and the print position, and leads every print call through one private
 * PrintLine(), which draws with the subclass's DrawText() and moves down by its LineHeight().
 */
#include "reports/reporttarget.h"

void ReportTarget::SetScale(double width, double height) {
    scaleWidth = width;
    scaleHeight = height;
}

void ReportTarget::PrintLine(const QString& text) {
    PrintLine(text, std::nullopt);
}

void ReportTarget::PrintLine(const QString& text, std::optional<double> clipRight) {
    DrawText(QPointF(CurrentX, CurrentY), text, clipRight);
    // Back to the left edge, not to where the text began: after PrintAt(30, 8, ...) the next line
    // starts at x = 0.
    CurrentX = 0;
    CurrentY += LineHeight();
}

void ReportTarget::PrintAt(double x, double y, const QString& text) {
    CurrentX = x;
    CurrentY = y;
    PrintLine(text);
}

void ReportTarget::PrintClipped(double x, double y, const QString& text, double right) {
    CurrentX = x;
    CurrentY = y;
    PrintLine(text, right);
}
