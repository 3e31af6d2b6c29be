#pragma once

#include "reports/reporttarget.h"

#include <QVector>
#include <optional>

// What a report drew, one entry per operation, in report units.
struct DrawnItem {
    enum Kind { Text, Line, Box, NewPage, EndDocument, AbortDocument };
    Kind kind = Text;
    QString text;
    QPointF from;
    QPointF to;
    QString face;
    double size = 0;
    bool bold = false;
    QColor colour;
    int lineWidth = 1;
    // Where a text is cut off on the right, when it is.
    std::optional<double> clipRight;
};

// A target that keeps what is drawn on it instead of painting, for checking and timing the
// drawing. Its lines are as high and its texts as wide as on the preview at 100% of the same
// scale.
class RecordingTarget : public ReportTarget {
public:
    explicit RecordingTarget(bool printer = false) : printer(printer) {}

    bool IsPrinter() const override { return printer; }
    void Clear() override;
    void SetOrientation(int value) override { orientation = value; }
    void Line(QPointF from, QPointF to, const QColor& colour = Qt::black) override;
    void FilledBox(QPointF corner, QPointF opposite, const QColor& colour) override;
    void NewPage() override;
    void EndDocument() override;
    void AbortDocument() override;
    // As wide as on the preview at 100% of the same scale.
    double TextWidth(const QString& text) const override;

    QVector<DrawnItem> items;
    int orientation = 0;
    int clears = 0;

protected:
    void DrawText(QPointF at, const QString& text, std::optional<double> clipRight) override;
    double LineHeight() const override;

private:
    void add(DrawnItem item);
    bool printer;
};
