#pragma once

#include "reports/reporttarget.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRawFont>
#include <optional>
#include <utility>
#include <vector>

class QPagedPaintDevice;

// A report target that paints on a device with an untransformed painter, mapping report units
// to device pixels itself, so that font sizes stay in points as they are on paper.
class PaintTarget : public ReportTarget {
public:
    explicit PaintTarget(QPaintDevice& device);
    ~PaintTarget() override;

    void Line(QPointF from, QPointF to, const QColor& colour = Qt::black) override;
    void FilledBox(QPointF corner, QPointF opposite, const QColor& colour) override;
    // True when the device could not be painted on or not be finished.
    bool Failed() const { return failed; }
    // True once anything was painted on the device.
    bool Painted() const { return painted; }

    double TextWidth(const QString& text) const override;

protected:
    void DrawText(QPointF at, const QString& text, std::optional<double> clipRight) override;
    double LineHeight() const override;
    // The painter, begun on the device at first use; nullptr when the device refused it.
    QPainter* Painter();
    void EndPainting();
    QPointF ToDevice(QPointF at) const;
    // The pen of lines this many screen pixels wide; the last one is kept, as a report draws
    // runs of lines in one pen.
    const QPen& PenOf(const QColor& colour, int lineWidth) const;
    // Draws what is held back for one call: the glyphs or the lines. Painting anything else, a
    // clip, a new page and the end of painting come after it.
    void DrawHeld();
    // What is held back is dropped unpainted: the job it belonged to is abandoned.
    void DropHeld();
    // The device's size and resolution are read again where they may have changed: when
    // painting begins, on every new page, when the page is turned and when the image is cleared.
    void ForgetGeometry() { geometry.reset(); }

    QPaintDevice& device;
    QPainter painter;
    bool failed = false;
    bool painted = false;
    // Texts are drawn from their glyphs, and those of texts that repeat are shaped once, as a
    // printed report's times, headings and dates repeat on every page. Consecutive texts of one
    // font, and consecutive lines of one pen, are held back and drawn in one call each: a PDF
    // page writes the graphics state around every call, which for a week row's many short times
    // was a fifth of the page. A text cut off at a clip that its ink does not reach is drawn
    // without it, as the clip would break up the calls.
    bool drawGlyphs = false;

private:
    struct Geometry {
        double width, height, dpiX;
    };
    // Asking a printer for its size costs a page layout computation each time, and a report
    // asks for every coordinate.
    const Geometry& DeviceGeometry() const;
    // What is kept of a font on the device: its metrics, as building them looks the font up
    // afresh, and the glyphs of the texts drawn in it more than once.
    struct FontEntry {
        QFont font;
        QFontMetricsF metrics;
        // The metrics' answers a report asks for every text, each of which looks the font's
        // engine up again.
        double ascent;
        double height;
        // A text's glyphs, empty until it comes a second time; names come once.
        QHash<QString, QList<QGlyphRun>> texts;
    };
    FontEntry& CurrentFont() const;
    const QFontMetricsF& Metrics() const { return CurrentFont().metrics; }
    // The text's glyph runs in the painter's font, placed from the baseline's start.
    QList<QGlyphRun> Shape(const QString& text) const;
    // The glyphs of a text that came before in this font, shaped now if this is its second
    // time; nullptr the first time.
    const QList<QGlyphRun>* KeptGlyphs(const QString& text);
    // How far right of the baseline's start the glyphs' ink reaches.
    static double InkRight(const QList<QGlyphRun>& runs);
    void HoldGlyphs(QPointF baseline, const QList<QGlyphRun>& runs);
    void HoldLine(QLineF line, const QColor& colour);
    // The glyphs of one font, at their places on the device, or the lines of one pen, that wait
    // to be drawn; at most one of the two holds anything.
    struct HeldGlyphs {
        QRawFont font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    struct HeldLines {
        QColor colour;
        int width = 0;
        QList<QLineF> lines;
    };
    HeldGlyphs heldGlyphs;
    HeldLines heldLines;

    mutable std::optional<Geometry> geometry;
    mutable std::optional<QPen> pen;
    mutable std::vector<FontEntry> fonts;
    mutable std::size_t lastFont = 0;
    // The font last given to the painter, which resolves it anew on every setFont.
    std::optional<QFont> painterFont;
};

// The preview picture: an image at the screen's 96 dots per inch.
class ImageTarget : public PaintTarget {
public:
    explicit ImageTarget(QImage& image);
    bool IsPrinter() const override { return false; }
    void Clear() override;

private:
    QImage& image;
};

// The printer, or any paged device such as a PDF file: its pages get the report's pages.
class PageTarget : public PaintTarget {
public:
    explicit PageTarget(QPagedPaintDevice& pages);
    bool IsPrinter() const override { return true; }
    void SetOrientation(int orientation) override;
    void NewPage() override;
    void EndDocument() override;
    void AbortDocument() override;

private:
    QPagedPaintDevice& pages;
};
