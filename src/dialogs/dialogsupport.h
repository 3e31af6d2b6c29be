#pragma once

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPushButton;

// Top-left corner that puts a window of outer size ownFrame with its centre on the centre of
// ownerFrame.
QPoint CentredTopLeft(const QRect& ownerFrame, const QSize& ownFrame);

// Moves a top-level dialog so that its outer frame is centred over its owner's window, or over
// the screen when there is no owner.
void CentreOverOwner(QWidget* dialog, const QWidget* owner);

// The dialogs ask for their fonts by family name; where a family is not installed, the font
// system substitutes one of the same kind ("Times New Roman" becomes Liberation Serif).
// DialogPoints is the size of the dialogs' ordinary captions.
inline constexpr double DialogPoints = 8.25;
QFont SansFont(double points, bool bold = false);
QFont SerifFont(double points, bool bold, bool italic);

// A label that reports a left click (press and release on it).
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A dialog with "&OK" as its default button and "&Cancel" as its cancel button (Esc presses
// it). It remembers which of the two closed it; closing by the close box is neither.
class OkCancelDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Closed, Ok, Cancelled };

    Outcome outcome() const { return outcome_; }
    QPushButton* okButton() const { return cmdOK; }
    QPushButton* cancelButton() const { return cmdCancel; }

protected:
    OkCancelDialog(QWidget* owner, const QRect& okTwips, const QRect& cancelTwips);
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(Outcome outcome);

    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    Outcome outcome_ = Outcome::Closed;
};
