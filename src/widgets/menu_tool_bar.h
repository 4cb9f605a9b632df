// SPDX-License-Identifier: MIT
// CMenuToolBar: what the icon menu needs of a tool bar: which image belongs to a command and the image
// list that holds the images. A tool bar is usually cut from one strip of square button images, one
// button per command in order (command i shows image i); pixels of the mask colour become transparent.
// CToolBarHost is what a window implements to lend its tool bars to the popup menus it owns.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <vector>

using CMenuImageList = std::vector<QPixmap>;

class CMenuToolBar {
public:
    CMenuToolBar(const QImage& strip, int nButtonSize, std::vector<uint32_t> arrCommands,
                 const QColor& crMask = QColor(192, 192, 192));
    CMenuToolBar(std::vector<QPixmap> arrImages, std::vector<uint32_t> arrCommands);

    // The image index of the button for the command; -1 when the tool bar has no such button or image.
    int ImageIndexOf(uint32_t nCommand) const;
    const std::shared_ptr<const CMenuImageList>& ImageList() const { return m_pImages; }

private:
    std::shared_ptr<const CMenuImageList> m_pImages;
    std::vector<uint32_t> m_arrCommands;
};

class CToolBarHost {
public:
    virtual ~CToolBarHost() = default;
    // The tool bars in the order they are searched.
    virtual std::vector<const CMenuToolBar*> MenuToolBars() const = 0;
};
