/*
 * Supplies what the dialogs share: fonts with fallback families, centring over an owner, a label
 * that can be clicked, and a base dialog with OK and Cancel. In that base both buttons, and Esc
 * through the Cancel button, end in finish, which records the outcome and closes the dialog. The
 * outcome stays Closed when the dialog ends any other way.
 */
#include "dialogs/dialogsupport.h"

#include "widgets/twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {

// The first family is the one asked for; the others are its metric look-alikes, so that the
// captions fit the control sizes where the first is not installed.
const QStringList SansFamilies = {"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                  "Liberation Sans"};
const QStringList SerifFamilies = {"Times New Roman", "Liberation Serif"};

QFont FamilyFont(const QStringList& families, QFont::StyleHint hint, double points) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPointSizeF(points);
    return font;
}

} // namespace

// Half the difference in size is the offset: an owner at left 100, 800 wide, and a dialog 300 wide
// give 100 + 250 = 350. For a dialog wider than its owner the offset is negative, so it sticks out
// equally on both sides.
QPoint CentredTopLeft(const QRect& ownerFrame, const QSize& ownFrame) {
    return QPoint(ownerFrame.left() + (ownerFrame.width() - ownFrame.width()) / 2,
                  ownerFrame.top() + (ownerFrame.height() - ownFrame.height()) / 2);
}

void CentreOverOwner(QWidget* dialog, const QWidget* owner) {
    QRect ownerFrame;
    if (owner)
        ownerFrame = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        ownerFrame = screen->availableGeometry();
    dialog->move(CentredTopLeft(ownerFrame, dialog->frameGeometry().size()));
}

QFont SansFont(double points, bool bold) {
    QFont font = FamilyFont(SansFamilies, QFont::SansSerif, points);
    font.setBold(bold);
    return font;
}

QFont SerifFont(double points, bool bold, bool italic) {
    QFont font = FamilyFont(SerifFamilies, QFont::Serif, points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    // An accepted press ends here; a press of another button stays ignored and travels on to the
    // parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // A press that is dragged off the label before the release is used up without a click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

OkCancelDialog::OkCancelDialog(QWidget* owner, const QRect& okTwips, const QRect& cancelTwips)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      cmdOK(new QPushButton(tr("&OK"), this)), cmdCancel(new QPushButton(tr("&Cancel"), this)) {
    // Set on the dialog, so that child widgets without a font of their own inherit it.
    setFont(SansFont(DialogPoints));
    cmdOK->setObjectName("cmdOK");
    cmdOK->setAccessibleName(tr("OK"));
    cmdOK->setDefault(true);
    PlaceTwips(cmdOK, okTwips.x(), okTwips.y(), okTwips.width(), okTwips.height());
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAccessibleName(tr("Cancel"));
    PlaceTwips(cmdCancel, cancelTwips.x(), cancelTwips.y(), cancelTwips.width(),
               cancelTwips.height());
    connect(cmdOK, &QPushButton::clicked, this, [this] { finish(Outcome::Ok); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { finish(Outcome::Cancelled); });
}

void OkCancelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring waits for the show because this class's constructor runs before a derived one can
    // set the dialog's size.
    CentreOverOwner(this, parentWidget());
}

void OkCancelDialog::keyPressEvent(QKeyEvent* event) {
    // Esc is the Cancel button's key; the plain QDialog reject() is kept for the close box,
    // which must leave the results alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through click() gives Esc the same path as the mouse, so the outcome is Cancelled;
        // while the button is disabled, Esc does nothing.
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OkCancelDialog::finish(Outcome outcome) {
    // Set before done(), whose signals may reach code that reads the outcome. The result code
    // alone cannot tell Cancel from the close box, as both give Rejected.
    outcome_ = outcome;
    done(outcome == Outcome::Ok ? Accepted : Rejected);
}
