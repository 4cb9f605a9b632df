// SPDX-License-Identifier: MIT
// What the widget tests share: one QApplication for the whole program, a known palette, rendering a
// widget to an image and a few pixel helpers.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace widget_test {

// The palette the tests draw with: face (212, 208, 200), text black, shadow (128, 128, 128),
// light white, highlight (10, 36, 106), menu text black.
void ApplyTestPalette();

const QColor kFace(212, 208, 200);
const QColor kShadow(128, 128, 128);
const QColor kLight(255, 255, 255);
const QColor kHighlight(10, 36, 106);

// The widget as it paints itself now, in device pixels of ratio 1.
QImage Render(QWidget& widget);
QColor Pixel(const QImage& image, int nX, int nY);
// The smallest rectangle that holds every pixel of the colour; empty when there is none.
QRect BoundsOf(const QImage& image, const QColor& color);
// A solid square icon or pixmap of the colour.
QImage Solid(int nWidth, int nHeight, const QColor& color);

} // namespace widget_test
