#pragma once

#include <QDialog>
#include <QWidget>

// Shows the About box modally, centred over owner.
void ShowAbout(QWidget* owner);

// The product picture: a calendar sheet with worked days, a clock and a kestrel in flight.
class ProductPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
};
