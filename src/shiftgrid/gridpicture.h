#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

class ShiftMap;

// The drawn grid of a shift map: white background, one filled box per worked quarter, and the
// hour, half-hour and row lines over them. It keeps no image: every paint draws the exposed
// rows and hours from the map, so memory does not grow with the rows.
//
// User scale: x in grid cells from 0 to scaleWidth (24 x cells per hour), y in rows from 0 to
// scaleHeight. Mouse events are reported in that scale.
class GridPicture : public QWidget {
    Q_OBJECT
public:
    explicit GridPicture(QWidget* parent = nullptr);

    void setMap(const ShiftMap* map);
    void setScale(int cellsPerHour, int rows);
    int cellsPerHour() const { return cellsPerHour_; }
    int scaleWidth() const;
    int scaleHeight() const { return rows_; }
    // Bars are drawn for rows 0 .. rows - 1 (the rows the map holds data for).
    void setBarRows(int rows);
    // False after the picture was cleared: only the grid lines show until the next redraw.
    void setBarsShown(bool shown);
    bool barsShown() const { return barsShown_; }
    // The row drawn in the invalid-row colour; -1 for none.
    void setInvalidRow(int row);
    int invalidRow() const { return invalidRow_; }

    // Pixel edges of user positions, and the user position of a pixel.
    int pixelX(double cells) const;
    int pixelY(double rows) const;
    QPointF toUser(const QPointF& pixel) const;
    // The pixel centre of a cell, for placing the pointer on it.
    QPoint cellCentre(int cell, int row) const;

    // What the picture shows at a user position: a worked quarter's colour or white.
    QColor colourAt(double x, double y) const;
    void updateRow(int row);

signals:
    void mousePressed(double x, double y);
    void mouseMoved(double x, double y);
    void mouseReleased(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawBars(QPainter& painter, int firstRow, int endRow, int firstHour, int endHour) const;
    void drawGridLines(QPainter& painter, const QRect& exposed, int firstRow, int endRow) const;
    QColor rowColour(int row) const;
    bool worked(int hour, int quarter, int row) const;

    const ShiftMap* map_ = nullptr;
    int cellsPerHour_ = 4;
    int rows_ = 0;
    int barRows_ = 0;
    bool barsShown_ = true;
    int invalidRow_ = -1;
    bool pressed_ = false;
};
