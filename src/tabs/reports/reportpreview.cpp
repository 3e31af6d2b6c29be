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

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    image = QImage(event->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
}
