// SPDX-License-Identifier: MIT
// The one-pixel three-dimensional frame shared by the flat button and the preview box.
#pragma once

class QColor;
class QPainter;
class QRect;

// Draws a one-pixel frame on the edge of rect: the top row (but its last pixel) and the left column
// (but its last pixel) in crTopLeft, the right column and the bottom row in full in crBottomRight.
// A sunken frame has the dark colour top-left, a raised one the light colour.
void Draw3dFrame(QPainter& painter, const QRect& rect, const QColor& crTopLeft, const QColor& crBottomRight);
