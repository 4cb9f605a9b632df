// SPDX-License-Identifier: MIT
#include "frame_3d.h"

#include <QColor>
#include <QPainter>
#include <QRect>

void Draw3dFrame(QPainter& painter, const QRect& rect, const QColor& crTopLeft, const QColor& crBottomRight) {
    const int nX = rect.x();
    const int nY = rect.y();
    const int nW = rect.width();
    const int nH = rect.height();
    // An empty or negative size draws nothing.
    if (nW <= 0 || nH <= 0)
        return;
    // The top row and left column stop one pixel short, so the bottom-right colour owns both far
    // corners; a 1×1 rect becomes a single crBottomRight pixel.
    painter.fillRect(QRect(nX, nY, nW - 1, 1), crTopLeft);
    painter.fillRect(QRect(nX, nY, 1, nH - 1), crTopLeft);
    painter.fillRect(QRect(nX + nW - 1, nY, 1, nH), crBottomRight);
    painter.fillRect(QRect(nX, nY + nH - 1, nW, 1), crBottomRight);
}
