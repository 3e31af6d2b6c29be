/*
 * Makes a framed label whose caption doubles as its accessible name; the parent widget owns it.
 */
#include "widgets/borderedlabel.h"

#include <QLabel>

QLabel* BorderedLabel(QWidget* parent, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(caption);
    return label;
}
