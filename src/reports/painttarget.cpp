#include "reports/painttarget.h"

#include <QFontMetricsF>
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
    if (!painter.isActive() && !painter.begin(&device)) {
        failed = true;
        return nullptr;
    }
    painted = true;
    return &painter;
}

void PaintTarget::EndPainting() {
    if (painter.isActive() && !painter.end())
        failed = true;
}

QPointF PaintTarget::ToDevice(QPointF at) const {
    return QPointF(at.x() * device.width() / ScaleWidth(),
                   at.y() * device.height() / ScaleHeight());
}

QPen PaintTarget::PenOf(const QColor& colour) const {
    QPen pen(colour, LineWidth() * device.logicalDpiX() / ScreenDpi);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void PaintTarget::DrawText(QPointF at, const QString& text, std::optional<double> clipRight) {
    QPainter* p = Painter();
    if (!p)
        return;
    p->setFont(Font());
    p->setPen(Qt::black);
    const QFontMetricsF metrics(Font(), &device);
    const QPointF start = ToDevice(at);
    if (clipRight)
        p->setClipRect(
            QRectF(QPointF(0, 0), QPointF(ToDevice({*clipRight, 0}).x(), device.height())));
    p->drawText(QPointF(start.x(), start.y() + metrics.ascent()), text);
    if (clipRight)
        p->setClipping(false);
}

double PaintTarget::TextWidth(const QString& text) const {
    const QFontMetricsF metrics(Font(), &device);
    return metrics.horizontalAdvance(text) * ScaleWidth() / device.width();
}

double PaintTarget::LineHeight() const {
    const QFontMetricsF metrics(Font(), &device);
    return metrics.height() * ScaleHeight() / device.height();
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
    image.fill(Qt::white);
}

PageTarget::PageTarget(QPagedPaintDevice& pages) : PaintTarget(pages), pages(pages) {}

void PageTarget::SetOrientation(int orientation) {
    pages.setPageOrientation(orientation == LandscapeOrientation ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
}

void PageTarget::NewPage() {
    if (Painter() && !pages.newPage())
        failed = true;
}

void PageTarget::EndDocument() {
    EndPainting();
}
