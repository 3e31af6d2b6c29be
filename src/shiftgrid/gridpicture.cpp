/*
 * Paints a shift map straight from its quarter-hour flags and reports mouse events as grid
 * positions. The setters store what to show and schedule a repaint; paintEvent then turns the
 * exposed pixels into rows and hours and draws the bars first, the lines over them. Positions
 * convert through the widget's current size, so a resize rescales the picture. The map is
 * borrowed, and code that edits it must ask for the repaint itself.
 */
#include "shiftgrid/gridpicture.h"

#include "core/shiftmap.h"
#include "shiftgrid/shiftgrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int QuartersPerHour = 4;
constexpr int HourLinePen = 2;
constexpr int ThinLinePen = 1;

} // namespace

GridPicture::GridPicture(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background of an opaque widget, so paintEvent must fill the exposed
    // area itself. Mouse tracking delivers moves without a button, which mouseMoveEvent needs to
    // notice a lost release.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void GridPicture::setMap(const ShiftMap* map) {
    map_ = map;
    update();
}

void GridPicture::setScale(int cellsPerHour, int rows) {
    cellsPerHour_ = cellsPerHour;
    rows_ = rows;
    update();
}

int GridPicture::scaleWidth() const {
    return HoursPerDay * cellsPerHour_;
}

void GridPicture::setBarRows(int rows) {
    barRows_ = rows;
    update();
}

void GridPicture::setBarsShown(bool shown) {
    barsShown_ = shown;
    update();
}

void GridPicture::setInvalidRow(int row) {
    if (row == invalidRow_)
        return;
    // The old row is repainted as well as the new one, so that it loses the colour; updateRow
    // ignores -1, so setting or clearing the mark needs no extra test.
    updateRow(invalidRow_);
    invalidRow_ = row;
    updateRow(invalidRow_);
}

// Edges are rounded from the whole width rather than added up, so neighbouring cells share one
// edge. With 96 cells over 960 pixels, cell 38 spans 380 to 390.
int GridPicture::pixelX(double cells) const {
    return static_cast<int>(std::lround(cells * width() / scaleWidth()));
}

int GridPicture::pixelY(double rows) const {
    if (rows_ == 0)
        return 0;
    return static_cast<int>(std::lround(rows * height() / rows_));
}

QPointF GridPicture::toUser(const QPointF& pixel) const {
    const double x = width() > 0 ? pixel.x() * scaleWidth() / width() : 0;
    const double y = height() > 0 ? pixel.y() * rows_ / height() : 0;
    return {x, y};
}

QPoint GridPicture::cellCentre(int cell, int row) const {
    return {(pixelX(cell) + pixelX(cell + 1)) / 2, (pixelY(row) + pixelY(row + 1)) / 2};
}

bool GridPicture::worked(int hour, int quarter, int row) const {
    // Callers pass quarters 0 to 3; row and hour are checked here because a position may lie past
    // the data or the day.
    return map_ && row >= 0 && row < barRows_ && row < map_->rowCount() && hour >= 0 &&
           hour < HoursPerDay && map_->quarter(hour, quarter, row);
}

QColor GridPicture::colourAt(double x, double y) const {
    if (!barsShown_ || x < 0 || y < 0)
        return Qt::white;
    // At two cells per hour, x = 19.5 gives quarter 39, hence hour 9 and its last quarter, 9:45.
    // The negative test above keeps the remainder from going below zero.
    const double quarters = x * QuartersPerHour / cellsPerHour_;
    const int quarter = static_cast<int>(std::floor(quarters));
    const int row = static_cast<int>(std::floor(y));
    if (!worked(quarter / QuartersPerHour, quarter % QuartersPerHour, row))
        return Qt::white;
    return rowColour(row);
}

QColor GridPicture::rowColour(int row) const {
    return row == invalidRow_ ? InvalidRowColour : WorkedColour;
}

void GridPicture::updateRow(int row) {
    if (row < 0 || row >= rows_)
        return;
    // One pixel more above and below takes in the row lines, which lie on the edges.
    update(QRect(0, pixelY(row) - 1, width(), pixelY(row + 1) - pixelY(row) + 2));
}

void GridPicture::paintEvent(QPaintEvent* event) {
    const QRect exposed = event->rect();
    QPainter painter(this);
    painter.fillRect(exposed, Qt::white);
    if (rows_ == 0 || width() == 0 || height() == 0)
        return;
    // Only the rows and hours the exposed rectangle touches are drawn.
    const QPointF topLeft = toUser(exposed.topLeft());
    // QRect's bottomRight is the last pixel inside, so one is added to reach the outer edge of the
    // exposed area.
    const QPointF bottomRight = toUser(exposed.bottomRight() + QPoint(1, 1));
    const int firstRow = std::clamp(static_cast<int>(std::floor(topLeft.y())), 0, rows_);
    const int endRow = std::clamp(static_cast<int>(std::ceil(bottomRight.y())), 0, rows_);
    const int firstHour =
        std::clamp(static_cast<int>(std::floor(topLeft.x() / cellsPerHour_)), 0, HoursPerDay);
    const int endHour =
        std::clamp(static_cast<int>(std::ceil(bottomRight.x() / cellsPerHour_)), 0, HoursPerDay);
    if (barsShown_)
        drawBars(painter, firstRow, endRow, firstHour, endHour);
    drawGridLines(painter, exposed, firstRow, endRow);
}

void GridPicture::drawBars(QPainter& painter, int firstRow, int endRow, int firstHour,
                           int endHour) const {
    // Divided as double, since two cells per hour make a quarter half a cell.
    const double quarterCells = cellsPerHour_ / double(QuartersPerHour);
    for (int row = firstRow; row < endRow; ++row) {
        const QColor colour = rowColour(row);
        const int top = pixelY(row);
        const int bottom = pixelY(row + 1);
        for (int hour = firstHour; hour < endHour; ++hour) {
            const double x0 = hour * cellsPerHour_;
            for (int q = 0; q < QuartersPerHour; ++q) {
                if (!worked(hour, q, row))
                    continue;
                const int left = pixelX(x0 + q * quarterCells);
                const int right = pixelX(x0 + (q + 1) * quarterCells);
                painter.fillRect(QRect(left, top, right - left, bottom - top), colour);
            }
        }
    }
}

void GridPicture::drawGridLines(QPainter& painter, const QRect& exposed, int firstRow,
                                int endRow) const {
    const int top = exposed.top();
    const int bottom = exposed.bottom();
    // The count runs to 24 inclusive for the closing line at the right edge; the half-hour line of
    // that last pass falls outside the widget and is clipped.
    for (int hour = 0; hour <= HoursPerDay; ++hour) {
        const double x = hour * cellsPerHour_;
        painter.setPen(QPen(Qt::black, HourLinePen));
        painter.drawLine(pixelX(x), top, pixelX(x), bottom);
        painter.setPen(QPen(HalfHourLineColour, ThinLinePen));
        const int half = pixelX(x + cellsPerHour_ / 2.0);
        painter.drawLine(half, top, half, bottom);
    }
    painter.setPen(QPen(Qt::black, ThinLinePen));
    for (int row = firstRow; row <= endRow; ++row)
        painter.drawLine(exposed.left(), pixelY(row), exposed.right(), pixelY(row));
}

void GridPicture::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    const QPointF user = toUser(event->position());
    emit mousePressed(user.x(), user.y());
}

void GridPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPointF user = toUser(event->position());
    // A question opened by the press (a date box left by it) takes the release; the first move
    // without a button ends the press, so that the pointer does not paint on by hovering.
    if (pressed_ && event->buttons() == Qt::NoButton) {
        pressed_ = false;
        emit mouseReleased(user.x(), user.y());
        return;
    }
    emit mouseMoved(user.x(), user.y());
}

void GridPicture::mouseReleaseEvent(QMouseEvent* event) {
    // A press with several buttons stays open until the last is up, though each release is
    // reported.
    pressed_ = event->buttons() != Qt::NoButton;
    const QPointF user = toUser(event->position());
    emit mouseReleased(user.x(), user.y());
}
