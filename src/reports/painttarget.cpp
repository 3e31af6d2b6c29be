/*
 * Carries out the report's drawing calls with a QPainter, turning report units into device pixels.
 * The painter is begun by the first drawing call and stays open until painting is ended, and one
 * failure stops further painting. An image is painted straight away; on a paged device, texts of
 * one font or lines of one pen are first gathered and then drawn together by DrawHeld. Whatever
 * cannot join the gathered batch calls DrawHeld first, so that the order of painting matches the
 * order of the calls.
 */
#include "reports/painttarget.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QTextLayout>

namespace {

// Line widths are pixels of a 96 dpi screen, so a printed rule is as thick as on the preview.
constexpr double ScreenDpi = 96;

} // namespace

PaintTarget::PaintTarget(QPaintDevice& device) : device(device) {}

PaintTarget::~PaintTarget() {
    if (painter.isActive()) {
        DrawHeld();
        painter.end();
    }
}

// Begins painting on demand. A refusal sticks in failed, after which the drawing calls do nothing.
QPainter* PaintTarget::Painter() {
    if (failed)
        return nullptr;
    if (!painter.isActive()) {
        ForgetGeometry();
        // A painter just begun has the device's default font, so the next text must set its own
        // again.
        painterFont.reset();
        if (!painter.begin(&device)) {
            failed = true;
            return nullptr;
        }
    }
    painted = true;
    return &painter;
}

// What is held goes out before the painter ends; a later drawing call would begin it anew.
void PaintTarget::EndPainting() {
    if (!painter.isActive())
        return;
    DrawHeld();
    if (!painter.end())
        failed = true;
}

const PaintTarget::Geometry& PaintTarget::DeviceGeometry() const {
    if (!geometry)
        geometry =
            Geometry{double(device.width()), double(device.height()), double(device.logicalDpiX())};
    return *geometry;
}

// Tries the font used last before searching the others. The reference stands until another font is
// added, which may move or clear the entries.
PaintTarget::FontEntry& PaintTarget::CurrentFont() const {
    const QFont& font = Font();
    if (lastFont < fonts.size() && fonts[lastFont].font == font)
        return fonts[lastFont];
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].font == font) {
            lastFont = i;
            return fonts[i];
        }
    // A report uses a handful of fonts; one that fits its dates to their columns tries a few
    // sizes more, so the kept ones are few.
    constexpr std::size_t KeptFonts = 32;
    if (fonts.size() == KeptFonts)
        fonts.clear();
    const QFontMetricsF metrics(font, &device);
    fonts.push_back({font, metrics, metrics.ascent(), metrics.height(), {}});
    lastFont = fonts.size() - 1;
    return fonts.back();
}

QList<QGlyphRun> PaintTarget::Shape(const QString& text) const {
    QTextLayout layout(text, painter.font(), &device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Together with NoWrap this keeps the text on one line, whose ascent is then the one to
    // subtract.
    line.setLineWidth(1e9);
    layout.endLayout();
    // The runs' positions measured from the baseline, as drawText places a text.
    QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position.ry() -= line.ascent();
        run.setPositions(positions);
    }
    return runs;
}

const QList<QGlyphRun>* PaintTarget::KeptGlyphs(const QString& text) {
    QHash<QString, QList<QGlyphRun>>& texts = CurrentFont().texts;
    const auto kept = texts.find(text);
    if (kept == texts.end()) {
        // Thousands of names, each drawn once, are not kept for long.
        constexpr qsizetype KeptTexts = 4096;
        if (texts.size() == KeptTexts)
            texts.clear();
        // An empty entry marks the text as seen; its glyphs are kept from the second time on.
        texts.insert(text, {});
        return nullptr;
    }
    if (kept->isEmpty())
        *kept = Shape(text);
    return &*kept;
}

double PaintTarget::InkRight(const QList<QGlyphRun>& runs) {
    double right = 0;
    for (const QGlyphRun& run : runs)
        right = std::max(right, run.boundingRect().right());
    return right;
}

void PaintTarget::HoldGlyphs(QPointF baseline, const QList<QGlyphRun>& runs) {
    // Lines held so far were asked for earlier, so they are painted first to stay beneath the
    // text.
    if (!heldLines.lines.isEmpty())
        DrawHeld();
    for (const QGlyphRun& run : runs) {
        if (!heldGlyphs.indexes.isEmpty() && heldGlyphs.font != run.rawFont())
            DrawHeld();
        if (run.flags()) {
            // Decorated or right-to-left runs keep a call of their own.
            DrawHeld();
            painter.setPen(Qt::black);
            painter.drawGlyphRun(baseline, run);
            continue;
        }
        if (heldGlyphs.indexes.isEmpty())
            heldGlyphs.font = run.rawFont();
        heldGlyphs.indexes += run.glyphIndexes();
        // Adding the baseline here lets texts from different places share one run, which DrawHeld
        // paints from the origin.
        for (const QPointF& position : run.positions())
            heldGlyphs.positions.append(baseline + position);
    }
}

void PaintTarget::HoldLine(QLineF line, const QColor& colour) {
    // Held glyphs, or lines of another colour or width, go out first, as a batch has one pen.
    if (!heldGlyphs.indexes.isEmpty() ||
        (!heldLines.lines.isEmpty() &&
         (heldLines.colour != colour || heldLines.width != LineWidth())))
        DrawHeld();
    if (heldLines.lines.isEmpty()) {
        heldLines.colour = colour;
        heldLines.width = LineWidth();
    }
    heldLines.lines.append(line);
}

void PaintTarget::DrawHeld() {
    if (!painter.isActive()) {
        DropHeld();
        return;
    }
    if (!heldGlyphs.indexes.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(heldGlyphs.font);
        run.setGlyphIndexes(heldGlyphs.indexes);
        run.setPositions(heldGlyphs.positions);
        painter.setPen(Qt::black);
        painter.drawGlyphRun(QPointF(), run);
    }
    if (!heldLines.lines.isEmpty()) {
        painter.setPen(PenOf(heldLines.colour, heldLines.width));
        painter.drawLines(heldLines.lines);
    }
    DropHeld();
}

// The font, colour and width stay behind; the next hold sets them, as it finds the lists empty.
void PaintTarget::DropHeld() {
    heldGlyphs.indexes.clear();
    heldGlyphs.positions.clear();
    heldLines.lines.clear();
}

// On a page 1240 pixels wide with a scale of 124 units, x = 31 lands at pixel 310.
QPointF PaintTarget::ToDevice(QPointF at) const {
    const Geometry& g = DeviceGeometry();
    return QPointF(at.x() * g.width / ScaleWidth(), at.y() * g.height / ScaleHeight());
}

const QPen& PaintTarget::PenOf(const QColor& colour, int lineWidth) const {
    // Width 2 at 600 dpi gives 2 * 600 / 96 = 12.5 pixels.
    const double width = lineWidth * DeviceGeometry().dpiX / ScreenDpi;
    if (!pen || pen->color() != colour || pen->widthF() != width) {
        pen = QPen(colour, width);
        // The pen's default square cap would draw a line half its width past both ends.
        pen->setCapStyle(Qt::FlatCap);
    }
    return *pen;
}

void PaintTarget::DrawText(QPointF at, const QString& text, std::optional<double> clipRight) {
    QPainter* p = Painter();
    if (!p)
        return;
    if (painterFont != Font()) {
        p->setFont(Font());
        painterFont = Font();
    }
    const QPointF start = ToDevice(at);
    // The given point is the top left of the text, while glyphs are placed from the baseline, one
    // ascent lower.
    const QPointF baseline(start.x(), start.y() + CurrentFont().ascent);
    std::optional<double> clipX;
    if (clipRight)
        clipX = ToDevice({*clipRight, 0}).x();
    QList<QGlyphRun> shaped;
    const QList<QGlyphRun>* runs = nullptr;
    if (drawGlyphs) {
        runs = KeptGlyphs(text);
        if (!runs) {
            shaped = Shape(text);
            runs = &shaped;
        }
        // A text whose ink ends before its clip looks the same unclipped, and joins the texts
        // around it; a tenth of a line is left for the glyphs' hinting.
        if (clipX && baseline.x() + InkRight(*runs) < *clipX - CurrentFont().height / 10)
            clipX.reset();
        // A text that still has a clip is drawn on its own below, since a batch has none. With the
        // clip at 500 and a line height of 40, ink ending at 495 joins the batch, while ink ending
        // at 497 is drawn clipped.
        if (!clipX) {
            HoldGlyphs(baseline, *runs);
            return;
        }
    }
    DrawHeld();
    p->setPen(Qt::black);
    if (clipX)
        p->setClipRect(QRectF(QPointF(0, 0), QPointF(*clipX, DeviceGeometry().height)));
    if (runs)
        for (const QGlyphRun& run : *runs)
            p->drawGlyphRun(baseline, run);
    else
        p->drawText(baseline, text);
    if (clipX)
        p->setClipping(false);
}

double PaintTarget::TextWidth(const QString& text) const {
    // The reverse of ToDevice: device pixels back to report units.
    return Metrics().horizontalAdvance(text) * ScaleWidth() / DeviceGeometry().width;
}

double PaintTarget::LineHeight() const {
    return CurrentFont().height * ScaleHeight() / DeviceGeometry().height;
}

void PaintTarget::Line(QPointF from, QPointF to, const QColor& colour) {
    QPainter* p = Painter();
    if (!p)
        return;
    if (drawGlyphs) {
        HoldLine(QLineF(ToDevice(from), ToDevice(to)), colour);
        return;
    }
    p->setPen(PenOf(colour, LineWidth()));
    p->drawLine(ToDevice(from), ToDevice(to));
}

void PaintTarget::FilledBox(QPointF corner, QPointF opposite, const QColor& colour) {
    QPainter* p = Painter();
    if (!p)
        return;
    // A box is painted at once, so what was asked for before it must be drawn before it.
    DrawHeld();
    p->setPen(PenOf(colour, LineWidth()));
    p->setBrush(colour);
    p->drawRect(QRectF(ToDevice(corner), ToDevice(opposite)).normalized());
    p->setBrush(Qt::NoBrush);
}

ImageTarget::ImageTarget(QImage& image) : PaintTarget(image), image(image) {
    constexpr int DotsPerMeter = 3780; // 96 dpi
    // Must come before the first text is measured, as font sizes in points turn into pixels by
    // this: 12 points make 16 pixels.
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
}

void ImageTarget::Clear() {
    EndPainting();
    ForgetGeometry();
    image.fill(Qt::white);
}

PageTarget::PageTarget(QPagedPaintDevice& pages) : PaintTarget(pages), pages(pages) {
    drawGlyphs = true;
}

void PageTarget::SetOrientation(int orientation) {
    pages.setPageOrientation(orientation == LandscapeOrientation ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
    ForgetGeometry();
}

void PageTarget::NewPage() {
    // What is held belongs to the page being left.
    DrawHeld();
    // A page that cannot be added counts as a failure, and later drawing stops.
    if (Painter() && !pages.newPage())
        failed = true;
    ForgetGeometry();
}

void PageTarget::EndDocument() {
    EndPainting();
}

void PageTarget::AbortDocument() {
    PaintTarget::AbortDocument();
    // Comes before EndPainting, which would otherwise paint what is held onto the abandoned
    // document.
    DropHeld();
    EndPainting();
}
