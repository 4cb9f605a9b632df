#include "image_preview.h"

#include "frame_3d.h"
#include "image_decoder.h"
#include "system_colors.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

CImagePreview::CImagePreview(QWidget* pParent) : QWidget(pParent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CImagePreview::LoadPreview(const std::string& strPath) {
    CImageDecoder decoder;
    // nothing larger than the box is ever shown, so a JPEG need not be decoded beyond it
    decoder.SetSizeHint(std::max(width() - 2, 1), std::max(height() - 2, 1));
    bool bLoaded = decoder.Load(strPath) && decoder.PixelWidth() > 0 && decoder.PixelHeight() > 0;
    if (bLoaded) {
        const std::vector<uint8_t> rgba = decoder.GetRgba();
        const size_t nRowBytes = size_t(decoder.PixelWidth()) * 4;
        QImage image(decoder.PixelWidth(), decoder.PixelHeight(), QImage::Format_RGBA8888);
        bLoaded = rgba.size() == nRowBytes * size_t(decoder.PixelHeight()) && !image.isNull();
        if (bLoaded) {
            for (int nY = 0; nY < image.height(); ++nY)
                std::memcpy(image.scanLine(nY), rgba.data() + size_t(nY) * nRowBytes, nRowBytes);
            m_nImageWidth = decoder.Width();
            m_nImageHeight = decoder.Height();
            const QSize drawnSize = PlaceImage(size(), m_nImageWidth, m_nImageHeight).size();
            m_image = drawnSize.isEmpty() || image.size() == drawnSize
                          ? std::move(image)
                          : image.scaled(drawnSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    update();
    return bLoaded;
}

void CImagePreview::ClearPreview() {
    m_image = QImage();
    m_nImageWidth = 0;
    m_nImageHeight = 0;
    update();
}

QRect CImagePreview::PlaceImage(const QSize& clientSize, int32_t nImageWidth, int32_t nImageHeight) {
    if (nImageWidth <= 0 || nImageHeight <= 0)
        return QRect();
    const int nW = clientSize.width() - 2;
    const int nH = clientSize.height() - 2;
    if (nW > nImageWidth && nH > nImageHeight)
        return QRect(1 + (nW - nImageWidth) / 2, 1 + (nH - nImageHeight) / 2, nImageWidth, nImageHeight);
    const double dScaleX = double(nW) / nImageWidth;
    const double dScaleY = double(nH) / nImageHeight;
    double dScale;
    double dX;
    double dY;
    if (dScaleX < dScaleY) {
        dScale = dScaleX;
        dX = 1;
        dY = (nH - nImageHeight * dScaleX) * 0.5 + 1;
    } else {
        // equal factors take the height's
        dScale = dScaleY;
        dX = (nW - nImageWidth * dScaleY) * 0.5 + 1;
        dY = 1;
    }
    return QRect(int(dX), int(dY), int(nImageWidth * dScale), int(nImageHeight * dScale));
}

QRect CImagePreview::DrawnRect() const {
    return HasImage() ? PlaceImage(size(), m_nImageWidth, m_nImageHeight) : QRect();
}

void CImagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CSystemColors::Get(COLOR_BTNFACE));
    const QRect rcImage = DrawnRect();
    if (!rcImage.isEmpty()) {
        // scaled only when the box changed size after the image was loaded
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rcImage, m_image);
    }
    Draw3dFrame(painter, rect(), CSystemColors::Get(COLOR_BTNSHADOW), QColor(255, 255, 255));
}
