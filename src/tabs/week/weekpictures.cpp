#include "tabs/week/weekpictures.h"

#include "dialogs/dialogsupport.h"
#include "widgets/twips.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ShiftColumns = 14;
constexpr double TextLeft = 0.03, TextTop = 0.07; // of a cell, in scale units
constexpr double NamesScaleWidth = 20;
constexpr double NameLeft = 0.5, NameTop = 0.1;
// The names picture sits 60 twips left of its container's inside, where a picture box's own
// border of 2 pixels would be; the names start inside that border, as they would there.
constexpr int NamesBorderPixels = 2;
constexpr double GridPoints = 8; // "MS Sans Serif", 8 point

// The rows an exposed rectangle touches, as [first, end).
std::pair<int, int> exposedRows(const QRect& exposed, int rowPixels, int rows) {
    if (rowPixels <= 0)
        return {0, 0};
    // QRect's bottom is its last pixel inside, hence the + 1. With rows of 21 pixels, an exposed
    // 30 to 62 gives first 1 and end 3, so rows 1 and 2 are drawn.
    const int first = std::clamp(exposed.top() / rowPixels, 0, rows);
    const int end = std::clamp(exposed.bottom() / rowPixels + 1, 0, rows);
    return {first, end};
}

} // namespace

WeekGridPicture::WeekGridPicture(const WeekTableRows& table, QWidget* parent)
    : QWidget(parent), table_(table) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setFont(SansFont(GridPoints));
    resize(Px(WeekGridTwips), 0);
}

void WeekGridPicture::setRows(int rows) {
    rows_ = std::max(0, rows);
    resize(Px(WeekGridTwips), Px(rows_ * WeekRowTwips));
    update();
}

void WeekGridPicture::setDrawn(bool drawn) {
    drawn_ = drawn;
    update();
}

int WeekGridPicture::pixelX(double columns) const {
    // Scaling from the whole width keeps rounding errors from adding up across columns: at 966
    // pixels, column 1 starts at 69 and column 14 at 966.
    return static_cast<int>(std::lround(columns * width() / ShiftColumns));
}

int WeekGridPicture::pixelY(double rows) const {
    return static_cast<int>(std::lround(rows * Px(WeekRowTwips)));
}

QPointF WeekGridPicture::toScale(const QPointF& pixel) const {
    // The result is not clamped or rounded, so a receiver of pressed has to floor it and limit it
    // to real cells.
    const double x = width() > 0 ? pixel.x() * ShiftColumns / width() : 0;
    return {x, pixel.y() / Px(WeekRowTwips)};
}

QRect WeekGridPicture::cellRect(int column, int row) const {
    // Both corners belong to the rectangle, so it stops one pixel before the next cell's line: at
    // 966 pixels, column 0 spans 0 to 68.
    return QRect(QPoint(pixelX(column), pixelY(row)),
                 QPoint(pixelX(column + 1) - 1, pixelY(row + 1) - 1));
}

QPoint WeekGridPicture::cellCentre(int column, int row) const {
    return cellRect(column, row).center();
}

void WeekGridPicture::updateCell(int column, int row) {
    // The extra pixel on each side takes in the neighbouring grid lines.
    update(cellRect(column, row).adjusted(-1, -1, 1, 1));
}

void WeekGridPicture::updateRow(int row) {
    update(QRect(0, pixelY(row) - 1, width(), Px(WeekRowTwips) + 2));
}

void WeekGridPicture::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.fillRect(exposed, Qt::white);
    if (!drawn_)
        return;
    const auto [first, end] = exposedRows(exposed, Px(WeekRowTwips), rows_);
    const int firstColumn = std::clamp(int(toScale(exposed.topLeft()).x()), 0, ShiftColumns);
    const int endColumn =
        std::clamp(int(std::ceil(toScale(exposed.bottomRight()).x())) + 1, 0, ShiftColumns);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font());
    for (int row = first; row < end; ++row) {
        const int top = pixelY(row);
        const int bottom = pixelY(row + 1);
        painter.drawLine(0, top, pixelX(ShiftColumns), top);
        const WeekRow* cells = row < table_.size() ? &table_[row] : nullptr;
        for (int column = firstColumn; column < endColumn; ++column) {
            painter.drawLine(pixelX(column), top, pixelX(column), bottom - 1);
            if (!cells || cells->isEmpty(column))
                continue;
            // The text's top left sits at the given place: draw at its baseline.
            const double x = pixelX(column + TextLeft);
            const double y = top + TextTop * Px(WeekRowTwips) + metrics.ascent();
            painter.drawText(QPointF(x, y), cells->text(column));
        }
    }
}

void WeekGridPicture::mousePressEvent(QMouseEvent* event) {
    const QPointF scale = toScale(event->position());
    emit pressed(scale.x(), scale.y());
}

WeekNamesPicture::WeekNamesPicture(const QVector<EmployeeRecord>& employees, QWidget* parent)
    : QWidget(parent), employees_(employees) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WeekNamesPicture::setRows(int rows) {
    rows_ = std::max(0, rows);
    resize(width(), Px(rows_ * WeekRowTwips));
    update();
}

QString WeekNamesPicture::nameAt(int row) const {
    // The row count and the employee list can differ in length, so both are checked; a row outside
    // either has an empty name.
    return row >= 0 && row < rows_ && row < employees_.size() ? employees_[row].name : QString();
}

int WeekNamesPicture::pixelY(double rows) const {
    return static_cast<int>(std::lround(rows * Px(WeekRowTwips)));
}

int WeekNamesPicture::rowAt(int y) const {
    // Integer division rounds toward zero, so without the test a y of -5 would count as row 0.
    const int row = y < 0 ? -1 : y / Px(WeekRowTwips);
    return row < rows_ ? row : -1;
}

void WeekNamesPicture::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.fillRect(exposed, Qt::white);
    const auto [first, end] = exposedRows(exposed, Px(WeekRowTwips), rows_);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font());
    // At a width of 115 this is 0.5 * 115 / 20 + 2, or 4.875 pixels.
    const double x = NameLeft * width() / NamesScaleWidth + NamesBorderPixels;
    for (int row = first; row < end; ++row) {
        const double y = pixelY(row + NameTop) + metrics.ascent();
        painter.drawText(QPointF(x, y), nameAt(row));
    }
}
