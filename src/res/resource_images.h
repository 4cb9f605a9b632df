// SPDX-License-Identifier: MIT
// The program's icons and bitmaps, compiled in as Qt resources and looked up by number.
#pragma once

#include <QPixmap>
#include <QString>

#include <utility>
#include <vector>

// The Qt resource path of icon or bitmap nId ("" for an unknown number).
QString ResourceImagePath(int nId);
// The image at its own size; a null pixmap for an unknown number.
QPixmap LoadResourceImage(int nId);
// The images of tool bar nId, cut from its strip, each with its command.
std::vector<std::pair<int, QPixmap>> LoadToolBarImages(int nId);
