#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

// Answers a widget's tooltip requests with a text made when the tooltip is due, so the tooltip
// reads what the widget shows at that moment. An empty text shows no tooltip.
class ToolTipSource : public QObject {
    Q_OBJECT
public:
    using TextAt = std::function<QString(const QPoint& pos)>;
    // Watches widget, and is deleted with it.
    ToolTipSource(QWidget* widget, TextAt textAt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    TextAt textAt_;
};
