#include "reports/painttarget.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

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
        geometry = Geometry{double(device.width()), double(device.height()),
                            double(device.logicalDpiX())};
    return *geometry;
}

const QFontMetricsF& PaintTarget::Metrics() const {
    const QFont& font = Font();
    if (lastMetrics < metrics.size() && metrics[lastMetrics].first == font)
        return metrics[lastMetrics].second;
    for (std::size_t i = 0; i < metrics.size(); ++i)
        if (metrics[i].first == font) {
            lastMetrics = i;
            return metrics[i].second;
        }
    // A report uses a handful of fonts; one that fits its dates to their columns tries a few
    // sizes more, so the kept ones are few.
    constexpr std::size_t KeptFonts = 32;
    if (metrics.size() == KeptFonts)
        metrics.clear();
    metrics.emplace_back(font, QFontMetricsF(font, &device));
    lastMetrics = metrics.size() - 1;
    return metrics.back().second;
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
        p->setClipRect(QRectF(QPointF(0, 0),
                              QPointF(ToDevice({*clipRight, 0}).x(), DeviceGeometry().height)));
    p->drawText(QPointF(start.x(), start.y() + Metrics().ascent()), text);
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

PageTarget::PageTarget(QPagedPaintDevice& pages) : PaintTarget(pages), pages(pages) {}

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
