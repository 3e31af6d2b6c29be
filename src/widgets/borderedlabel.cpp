#include "widgets/borderedlabel.h"

#include <QLabel>

QLabel* BorderedLabel(QWidget* parent, const QString& caption, int frameStyle) {
    auto* label = new QLabel(caption, parent);
    label->setFrameStyle(frameStyle);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(caption);
    return label;
}
