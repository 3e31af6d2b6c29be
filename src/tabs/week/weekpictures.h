#pragma once

#include "core/employee.h"
#include "core/weektable.h"

#include <QVector>
#include <QWidget>

// The two drawn pictures of the Week tab. Neither keeps an image: every paint draws only the
// exposed rows from the week table or the employee list, so a staff of thousands scrolls as
// smoothly as a few. Both have one scale unit per row down.

// Twips of the week geometry: a column of the grid, a row of both pictures.
inline constexpr int WeekColumnTwips = 1035;
inline constexpr int WeekRowTwips = 315;
inline constexpr int WeekGridTwips = 14 * WeekColumnTwips; // 14490

// picWeekTable: 14 columns by one row per listed employee, a line above and left of every
// cell and the cell's text at (column + 0.03, row + 0.07).
class WeekGridPicture : public QWidget {
    Q_OBJECT
public:
    WeekGridPicture(const WeekTableRows& table, QWidget* parent);

    // Rows drawn and the picture's height (one row of 315 twips each).
    void setRows(int rows);
    int rows() const { return rows_; }
    // False after the picture was cleared: nothing shows until the next DrawWeekGrid.
    void setDrawn(bool drawn);
    bool drawn() const { return drawn_; }

    // Pixel edges of scale positions, and the scale position of a pixel.
    int pixelX(double columns) const;
    int pixelY(double rows) const;
    QPointF toScale(const QPointF& pixel) const;
    QPoint cellCentre(int column, int row) const;
    QRect cellRect(int column, int row) const;
    void updateCell(int column, int row);
    void updateRow(int row);

signals:
    // A press of any button, in scale units.
    void pressed(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const WeekTableRows& table_;
    int rows_ = 0;
    bool drawn_ = false;
};

// picWSNames: the names of the listed employees, one a row, at x 0.5 of 20 units across.
class WeekNamesPicture : public QWidget {
    Q_OBJECT
public:
    WeekNamesPicture(const QVector<EmployeeRecord>& employees, QWidget* parent);

    void setRows(int rows);
    int rows() const { return rows_; }
    // The name drawn on a row, as the picture shows it.
    QString nameAt(int row) const;
    int pixelY(double rows) const;
    // The row drawn at a pixel height, or -1 below the last row and above the first.
    int rowAt(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QVector<EmployeeRecord>& employees_;
    int rows_ = 0;
};
