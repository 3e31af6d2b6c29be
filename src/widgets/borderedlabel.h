#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QWidget;

// A centred caption in a frame: a plain box, or the sunken panel of the Day tab's captions.
QLabel* BorderedLabel(QWidget* parent, const QString& caption,
                      int frameStyle = QFrame::Box | QFrame::Plain);
