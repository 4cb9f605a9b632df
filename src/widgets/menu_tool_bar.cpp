// SPDX-License-Identifier: MIT
#include "menu_tool_bar.h"

CMenuToolBar::CMenuToolBar(const QImage& strip, int nButtonSize, std::vector<uint32_t> arrCommands,
                           const QColor& crMask)
    : m_arrCommands(std::move(arrCommands)) {
    // The list is filled while it can still be changed and then moved into a pointer to const, so
    // the images cannot change once the tool bar holds them.
    auto pImages = std::make_shared<CMenuImageList>();
    if (nButtonSize > 0) {
        const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
        // Alpha plays no part: the mask and every pixel are compared on their 24 RGB bits only,
        // and ARGB32 makes each pixel one QRgb.
        const QRgb rgbMask = crMask.rgb() & 0xFFFFFF;
        // Only whole buttons are cut: a strip 100 wide with 16-pixel buttons gives 6 images, and
        // the last 4 columns are dropped; a size of zero or less gives an empty list.
        for (int nX = 0; nX + nButtonSize <= source.width(); nX += nButtonSize) {
            QImage button = source.copy(nX, 0, nButtonSize, std::min(nButtonSize, source.height()));
            for (int nY = 0; nY < button.height(); ++nY) {
                QRgb* pLine = reinterpret_cast<QRgb*>(button.scanLine(nY));
                for (int i = 0; i < button.width(); ++i) {
                    if ((pLine[i] & 0xFFFFFF) == rgbMask)
                        pLine[i] = qRgba(0, 0, 0, 0);
                }
            }
            pImages->push_back(QPixmap::fromImage(button));
        }
    }
    m_pImages = std::move(pImages);
}

CMenuToolBar::CMenuToolBar(std::vector<QPixmap> arrImages, std::vector<uint32_t> arrCommands)
    : m_pImages(std::make_shared<CMenuImageList>(std::move(arrImages))), m_arrCommands(std::move(arrCommands)) {}

int CMenuToolBar::ImageIndexOf(uint32_t nCommand) const {
    for (size_t i = 0; i < m_arrCommands.size(); ++i) {
        if (m_arrCommands[i] == nCommand)
            return i < m_pImages->size() ? int(i) : -1;
    }
    return -1;
}
