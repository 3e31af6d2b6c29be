#pragma once

#include <QRect>
#include <QWidget>
#include <cmath>

// Places and sizes are given in twips: 15 twips to a pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;
inline int Px(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}
inline int Twips(int pixels) {
    return pixels * TwipsPerPixel;
}
inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}
inline void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsRect(left, top, width, height));
}
