// SPDX-License-Identifier: MIT
#include "resource_images.h"

#include "menu_resource.h"
#include "resource_ids.h"

// Icons and the side bitmap map to compiled-in PNG resources named by their number, e.g. IDI_ADD
// (135) gives ":/unquelm/res/icon135.png"; any other number gives an empty string.
QString ResourceImagePath(int nId) {
    switch (nId) {
    case IDR_MAINFRAME:
    case IDI_REMOVE:
    case IDI_DELALL:
    case IDI_ADD:
    case IDI_BACK:
    case IDI_NEXT:
    case IDI_CLOSE:
    case IDI_FOLDER:
    case IDI_HELP:
        return QStringLiteral(":/unquelm/res/icon%1.png").arg(nId);
    case IDB_SIDE_PICTURE:
        return QStringLiteral(":/unquelm/res/bitmap%1.png").arg(nId);
    default:
        return {};
    }
}

// The empty path is caught here, so an unknown number yields a null pixmap without any resource
// lookup.
QPixmap LoadResourceImage(int nId) {
    const QString strPath = ResourceImagePath(nId);
    return strPath.isEmpty() ? QPixmap() : QPixmap(strPath);
}

// The strip is cut into equal cells from left to right, cell i at x = i × nImageWidth, paired in
// order with the tool bar's commands: with 16-pixel cells the third command's image starts at x
// 32. An unknown tool bar gives an empty list.
std::vector<std::pair<int, QPixmap>> LoadToolBarImages(int nId) {
    std::vector<std::pair<int, QPixmap>> images;
    const SToolBarResource* pToolBar = FindToolBarResource(nId);
    if (pToolBar == nullptr) {
        return images;
    }
    const QPixmap strip(QString::fromLatin1(pToolBar->szImagePath));
    for (size_t i = 0; i < pToolBar->commands.size(); ++i) {
        images.emplace_back(pToolBar->commands[i], strip.copy(static_cast<int>(i) * pToolBar->nImageWidth, 0,
                                                              pToolBar->nImageWidth, pToolBar->nImageHeight));
    }
    return images;
}
