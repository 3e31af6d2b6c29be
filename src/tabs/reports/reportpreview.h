#pragma once

#include <QImage>
#include <QWidget>

// The preview picture: keeps the page drawn on its image and repaints itself from it.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);

    // The image at the picture's size, white after a resize.
    QImage& Image();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image;
};
