#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QWidget;

// A centred caption in a closed plain box, alike on every tab: a sunken panel's light edges
// vanish on a white page.
QLabel* BorderedLabel(QWidget* parent, const QString& caption);
