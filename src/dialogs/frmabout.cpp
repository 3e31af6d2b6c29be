/*
 * Builds the About box from fixed positions and runs it modally. Its picture is painted from plain
 * shapes at each paint event, not loaded from an image. The shapes share one grid and are drawn
 * back to front: sky, calendar, clock, bird, so a later one covers an earlier one where they
 * overlap.
 */
#include "dialogs/frmabout.h"

#include "dialogs/dialogsupport.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The picture is drawn on a 100 × 100 grid, stretched to the picture box.
constexpr int PictureUnits = 100;
const QColor Sky(222, 235, 247);
const QColor Navy(0, 0, 127);
const QColor Rust(176, 84, 36);
const QColor Slate(96, 96, 96);

void DrawCalendar(QPainter& painter) {
    painter.setPen(QPen(Slate, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(10, 30, 62, 56), 4, 4);
    painter.setBrush(Navy);
    painter.drawRect(QRectF(10, 30, 62, 12));
    painter.setBrush(Slate);
    // The two binding rings run from 26 to 34, across the sheet's top edge at 30.
    painter.drawEllipse(QRectF(22, 26, 5, 8));
    painter.drawEllipse(QRectF(55, 26, 5, 8));

    // Four weeks of seven days; the worked days are filled.
    constexpr double cell = 7.5;
    for (int week = 0; week < 4; ++week) {
        for (int day = 0; day < 7; ++day) {
            // Days 0 and 6 are always free, and every third day along the diagonal as well: week 0
            // fills days 1, 2, 4 and 5, week 1 fills days 1, 3 and 4.
            const bool worked = day > 0 && day < 6 && (week + day) % 3 != 0;
            painter.setBrush(worked ? Navy : QColor(235, 235, 235));
            painter.setPen(Qt::NoPen);
            // Columns are 7.5 apart and rows 8.5, with cells of 6 by 6.5. The last cell ends at 65
            // across and 78 down, inside the sheet's edges at 72 and 86.
            painter.drawRect(
                QRectF(14 + day * cell, 46 + week * cell + week, cell - 1.5, cell - 1));
        }
    }
}

void DrawClock(QPainter& painter) {
    const QPointF centre(72, 74);
    painter.setPen(QPen(Slate, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 18, 18);
    painter.setPen(QPen(Slate, 1));
    for (int hour = 0; hour < 12; ++hour) {
        // Saving and restoring keeps the turns from adding up: each mark is rotated from upright,
        // so hour 3 stands at 90 degrees. The marks at 0, 3, 6 and 9 are 3 units long, the others
        // 1.5.
        painter.save();
        painter.translate(centre);
        painter.rotate(hour * 30);
        painter.drawLine(QPointF(0, -15), QPointF(0, hour % 3 == 0 ? -12 : -13.5));
        painter.restore();
    }
    painter.setPen(QPen(Navy, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(-8, -3)); // hour hand near nine
    painter.drawLine(centre, centre + QPointF(0, -13)); // minute hand on the hour
}

void DrawKestrel(QPainter& painter) {
    // Long pointed wings swept back, a narrow tail: the falcon's shape against the sky.
    QPainterPath bird;
    // The last curve returns to this starting point, so closing the path adds no visible edge.
    bird.moveTo(58, 16);
    bird.cubicTo(66, 10, 78, 6, 92, 4);
    bird.cubicTo(82, 10, 76, 14, 72, 18);
    bird.lineTo(82, 26);
    bird.lineTo(74, 26);
    bird.lineTo(68, 21);
    bird.cubicTo(62, 24, 52, 28, 40, 30);
    bird.cubicTo(48, 24, 54, 20, 58, 16);
    bird.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Rust);
    painter.drawPath(bird);
}

} // namespace

void ProductPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the grid onto the whole widget, each axis scaled on its own; in a box that is not
    // square the clock becomes slightly oval.
    painter.setWindow(0, 0, PictureUnits, PictureUnits);
    painter.fillRect(QRect(0, 0, PictureUnits, PictureUnits), Sky);
    DrawCalendar(painter);
    DrawClock(painter);
    DrawKestrel(painter);
}

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setObjectName("frmAbout");
    setWindowTitle(tr("About Kestrane"));
    // The children sit at absolute positions with no layout to move them, so the size must not
    // change.
    setFixedSize(Px(5940), Px(4950));
    setFont(SansFont(DialogPoints));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    // Like the other children, owned by the dialog through its parent argument and deleted with
    // it.
    auto* Picture1 = new ProductPicture(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAccessibleName(tr("Kestrane picture"));
    PlaceTwips(Picture1, 1830, 120, 2265, 2085);

    auto* lblName = new QLabel(tr("Kestrane Shift Planner"), this);
    lblName->setObjectName("lblName");
    lblName->setAccessibleName(lblName->text());
    lblName->setFont(SansFont(DialogPoints, true));
    lblName->setAlignment(Qt::AlignCenter);
    PlaceTwips(lblName, 360, 2310, 5205, 195);

    auto* cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setAccessibleName(cmdOK->text());
    cmdOK->setDefault(true);
    PlaceTwips(cmdOK, 2280, 4380, 1335, 435);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOverOwner(this, parentWidget());
}

void ShowAbout(QWidget* owner) {
    // Lives on the stack: exec() returns only when the box is closed, and the dialog and its
    // children go with it.
    frmAbout dialog(owner);
    dialog.exec();
}
