#include "image_preview.h"

#include "frame_3d.h"
#include "image_decoder.h"
#include "system_colors.h"

#include <QPainter>

#include <cstring>

CImagePreview::CImagePreview(QWidget* pParent) : QWidget(pParent) { setAttribute(Qt::WA_OpaquePaintEvent); }

bool CImagePreview::LoadPreview(const std::string& strPath) {
    CImageDecoder decoder;
    bool bLoaded = decoder.Load(strPath) && decoder.Width() > 0 && decoder.Height() > 0;
    if (bLoaded) {
        const std::vector<uint8_t> rgba = decoder.GetRgba();
        const size_t nExpected = size_t(decoder.Width()) * size_t(decoder.Height()) * 4;
        QImage image(decoder.Width(), decoder.Height(), QImage::Format_RGBA8888);
        bLoaded = rgba.size() == nExpected && !image.isNull();
        if (bLoaded) {
            const size_t nRowBytes = size_t(decoder.Width()) * 4;
            for (int nY = 0; nY < image.height(); ++nY)
                std::memcpy(image.scanLine(nY), rgba.data() + size_t(nY) * nRowBytes, nRowBytes);
            m_image = std::move(image);
            m_nImageWidth = decoder.Width();
            m_nImageHeight = decoder.Height();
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
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rcImage, m_image);
    }
    Draw3dFrame(painter, rect(), CSystemColors::Get(COLOR_BTNSHADOW), QColor(255, 255, 255));
}
