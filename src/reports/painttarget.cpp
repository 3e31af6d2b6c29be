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
    if (painter.isActive())
        painter.end();
}

QPainter* PaintTarget::Painter() {
    if (failed)
        return nullptr;
    if (!painter.isActive()) {
        ForgetGeometry();
        painterFont.reset();
        if (!painter.begin(&device)) {
            failed = true;
            return nullptr;
        }
    }
    painted = true;
    return &painter;
}

void PaintTarget::EndPainting() {
    if (painter.isActive() && !painter.end())
        failed = true;
}

const PaintTarget::Geometry& PaintTarget::DeviceGeometry() const {
    if (!geometry)
        geometry =
            Geometry{double(device.width()), double(device.height()), double(device.logicalDpiX())};
    return *geometry;
}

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
    fonts.push_back({font, QFontMetricsF(font, &device), {}});
    lastFont = fonts.size() - 1;
    return fonts.back();
}

void PaintTarget::DrawShaped(QPainter& p, QPointF baseline, const QString& text) {
    if (!keepGlyphs) {
        p.drawText(baseline, text);
        return;
    }
    QHash<QString, QList<QGlyphRun>>& texts = CurrentFont().texts;
    const auto kept = texts.find(text);
    if (kept == texts.end()) {
        // Thousands of names, each drawn once, are not kept for long.
        constexpr qsizetype KeptTexts = 4096;
        if (texts.size() == KeptTexts)
            texts.clear();
        texts.insert(text, {});
        p.drawText(baseline, text);
        return;
    }
    if (kept->isEmpty()) {
        QTextLayout layout(text, p.font(), &device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        // The runs' positions measured from the baseline, as drawText places a text.
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position.ry() -= line.ascent();
            run.setPositions(positions);
            kept->append(run);
        }
    }
    for (const QGlyphRun& run : *kept)
        p.drawGlyphRun(baseline, run);
}

QPointF PaintTarget::ToDevice(QPointF at) const {
    const Geometry& g = DeviceGeometry();
    return QPointF(at.x() * g.width / ScaleWidth(), at.y() * g.height / ScaleHeight());
}

QPen PaintTarget::PenOf(const QColor& colour) const {
    QPen pen(colour, LineWidth() * DeviceGeometry().dpiX / ScreenDpi);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void PaintTarget::DrawText(QPointF at, const QString& text, std::optional<double> clipRight) {
    QPainter* p = Painter();
    if (!p)
        return;
    if (painterFont != Font()) {
        p->setFont(Font());
        painterFont = Font();
    }
    p->setPen(Qt::black);
    const QPointF start = ToDevice(at);
    if (clipRight)
        p->setClipRect(
            QRectF(QPointF(0, 0), QPointF(ToDevice({*clipRight, 0}).x(), DeviceGeometry().height)));
    DrawShaped(*p, QPointF(start.x(), start.y() + Metrics().ascent()), text);
    if (clipRight)
        p->setClipping(false);
}

double PaintTarget::TextWidth(const QString& text) const {
    return Metrics().horizontalAdvance(text) * ScaleWidth() / DeviceGeometry().width;
}

double PaintTarget::LineHeight() const {
    return Metrics().height() * ScaleHeight() / DeviceGeometry().height;
}

void PaintTarget::Line(QPointF from, QPointF to, const QColor& colour) {
    QPainter* p = Painter();
    if (!p)
        return;
    p->setPen(PenOf(colour));
    p->drawLine(ToDevice(from), ToDevice(to));
}

void PaintTarget::FilledBox(QPointF corner, QPointF opposite, const QColor& colour) {
    QPainter* p = Painter();
    if (!p)
        return;
    p->setPen(PenOf(colour));
    p->setBrush(colour);
    p->drawRect(QRectF(ToDevice(corner), ToDevice(opposite)).normalized());
    p->setBrush(Qt::NoBrush);
}

ImageTarget::ImageTarget(QImage& image) : PaintTarget(image), image(image) {
    constexpr int DotsPerMeter = 3780; // 96 dpi
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
}

void ImageTarget::Clear() {
    EndPainting();
    ForgetGeometry();
    image.fill(Qt::white);
}

PageTarget::PageTarget(QPagedPaintDevice& pages) : PaintTarget(pages), pages(pages) {
    keepGlyphs = true;
}

void PageTarget::SetOrientation(int orientation) {
    pages.setPageOrientation(orientation == LandscapeOrientation ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
    ForgetGeometry();
}

void PageTarget::NewPage() {
    if (Painter() && !pages.newPage())
        failed = true;
    ForgetGeometry();
}

void PageTarget::EndDocument() {
    EndPainting();
}

void PageTarget::AbortDocument() {
    PaintTarget::AbortDocument();
    EndPainting();
}
