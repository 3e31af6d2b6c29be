#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <optional>

// Report faces; fontconfig draws them with their metric twins from the Liberation fonts.
inline const QString TimesFace = QStringLiteral("Times New Roman");
inline const QString CourierFace = QStringLiteral("Courier New");
// Grey of the shift bars and the half-hour lines.
inline const QColor ReportGrey(128, 128, 128);
inline constexpr int PortraitOrientation = 1;
inline constexpr int LandscapeOrientation = 2;

// A surface a report is drawn on: the preview picture or the printer. Positions are in report
// units of the scale set last, with (0, 0) at the top left; font sizes are in points.
class ReportTarget {
public:
    virtual ~ReportTarget() = default;

    virtual bool IsPrinter() const = 0;
    // Erases the preview to white; the printer has nothing to erase.
    virtual void Clear() {}
    // 1 portrait, 2 landscape; only the printer turns its page.
    virtual void SetOrientation(int /*orientation*/) {}

    void SetScale(double width, double height);
    double ScaleWidth() const { return scaleWidth; }
    double ScaleHeight() const { return scaleHeight; }

    void SetFontName(const QString& face) { font.setFamily(face); }
    void SetFontSize(double points) { font.setPointSizeF(points); }
    void SetBold(bool bold) { font.setBold(bold); }
    const QFont& Font() const { return font; }

    // Draws the text with the top left of its line box at the current position, then moves
    // to the start of the next line.
    void PrintLine(const QString& text);
    // Moves to (x, y) and prints the text there.
    void PrintAt(double x, double y, const QString& text);
    // As PrintAt, with whatever of the text reaches past x = right cut off there: a column's
    // text that would run over its rule.
    void PrintClipped(double x, double y, const QString& text, double right);
    // How wide the text is in the current font, in report units.
    virtual double TextWidth(const QString& text) const = 0;

    virtual void Line(QPointF from, QPointF to, const QColor& colour = Qt::black) = 0;
    // A rectangle filled and outlined in the colour, whatever the order of the corners.
    virtual void FilledBox(QPointF corner, QPointF opposite, const QColor& colour) = 0;
    // 1 or 2 pixels.
    void SetLineWidth(int pixels) { lineWidth = pixels; }
    int LineWidth() const { return lineWidth; }

    // Ends the page and starts the next; the preview shows one page only.
    virtual void NewPage() {}
    // Ends and sends the print job.
    virtual void EndDocument() {}
    // Abandons the print job instead of ending it: no further page, nothing of it is kept.
    virtual void AbortDocument() { aborted = true; }
    bool Aborted() const { return aborted; }

    double CurrentX = 0;
    double CurrentY = 0;

protected:
    // Draws the text at the position; with a clip, nothing of it right of that x shows.
    virtual void DrawText(QPointF at, const QString& text, std::optional<double> clipRight) = 0;
    // The height of a text line of the current font, in report units.
    virtual double LineHeight() const = 0;

private:
    void PrintLine(const QString& text, std::optional<double> clipRight);

    QFont font{TimesFace};
    double scaleWidth = 1;
    double scaleHeight = 1;
    int lineWidth = 1;
    bool aborted = false;
};
