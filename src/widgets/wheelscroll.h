#pragma once

#include <QObject>
#include <QPointer>

class QScrollBar;
class QWidget;

// Turns the mouse wheel over some widgets into moves of the scroll bars beside them: the
// vertical wheel moves the rows by rowsPerNotch, a horizontal wheel or Shift with the wheel
// moves the horizontal bar by its small change.
class WheelScroll : public QObject {
    Q_OBJECT
public:
    WheelScroll(QScrollBar* rows, QScrollBar* across, int rowsPerNotch, QObject* parent);
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QScrollBar> rows_;
    QPointer<QScrollBar> across_;
    int rowsPerNotch_;
    // Parts of a notch from fine-grained wheels, kept until they make a whole one.
    int pendingVertical_ = 0;
    int pendingHorizontal_ = 0;
};
