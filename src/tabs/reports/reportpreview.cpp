#include "tabs/reports/reportpreview.h"

#include <QPainter>
#include <QResizeEvent>

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPreview::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), image, event->rect());
}

QImage& ReportPreview::Image() {
    // A hidden picture gets its resize event only when shown, after it has been drawn on.
    if (image.size() != size()) {
        image = QImage(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    return image;
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Image();
}
