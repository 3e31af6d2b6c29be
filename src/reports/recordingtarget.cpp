/*
 * Turns each drawing call into one entry of a list, so that what a report drew can be checked in
 * drawing order without painting it. A drawing method fills in the fields of its own kind and
 * hands the item to add(), which stamps it with the font and line width in force at that moment.
 * The two measuring methods convert font pixels into report units, so they need the scale to be
 * set first.
 */
#include "reports/recordingtarget.h"

#include <QFontMetricsF>

namespace {

// The long side of the preview at 100%, in pixels of a 96 dpi screen (16100 twips).
constexpr double PreviewLongSide = 16100 / 15.0;
constexpr double PreviewShortSide = 12500 / 15.0;

} // namespace

void RecordingTarget::add(DrawnItem item) {
    item.face = Font().family();
    item.size = Font().pointSizeF();
    item.bold = Font().bold();
    item.lineWidth = LineWidth();
    items.push_back(std::move(item));
}

void RecordingTarget::Clear() {
    items.clear();
    // Clearing leaves no item behind, so this count is its only trace.
    ++clears;
}

void RecordingTarget::DrawText(QPointF at, const QString& text, std::optional<double> clipRight) {
    DrawnItem item;
    item.kind = DrawnItem::Text;
    item.text = text;
    item.from = at;
    item.clipRight = clipRight;
    add(std::move(item));
}

double RecordingTarget::LineHeight() const {
    const double pixels = ScaleWidth() > ScaleHeight() ? PreviewShortSide : PreviewLongSide;
    return QFontMetricsF(Font()).height() * ScaleHeight() / pixels;
}

double RecordingTarget::TextWidth(const QString& text) const {
    const double pixels = ScaleWidth() > ScaleHeight() ? PreviewLongSide : PreviewShortSide;
    return QFontMetricsF(Font()).horizontalAdvance(text) * ScaleWidth() / pixels;
}

void RecordingTarget::Line(QPointF from, QPointF to, const QColor& colour) {
    DrawnItem item;
    item.kind = DrawnItem::Line;
    item.from = from;
    item.to = to;
    item.colour = colour;
    add(std::move(item));
}

void RecordingTarget::FilledBox(QPointF corner, QPointF opposite, const QColor& colour) {
    DrawnItem item;
    item.kind = DrawnItem::Box;
    item.from = corner;
    item.to = opposite;
    item.colour = colour;
    add(std::move(item));
}

void RecordingTarget::NewPage() {
    DrawnItem item;
    item.kind = DrawnItem::NewPage;
    add(std::move(item));
}

void RecordingTarget::EndDocument() {
    DrawnItem item;
    item.kind = DrawnItem::EndDocument;
    add(std::move(item));
}

void RecordingTarget::AbortDocument() {
    // Sets the flag behind Aborted(); the items drawn before stay in the list.
    ReportTarget::AbortDocument();
    DrawnItem item;
    item.kind = DrawnItem::AbortDocument;
    add(std::move(item));
}
