// SPDX-License-Identifier: MIT
#include "image_preview.h"

#include "frame_3d.h"
#include "image_decoder.h"
#include "system_colors.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>

namespace {

// set and copied on the window's thread only; each decode runs its own copy
std::function<void()> g_fnDecodeStartHook;

// Decodes the image at path for a box of the given client size, on a worker thread. Nothing larger
// than the box is ever shown, so a JPEG is decoded no larger than the box, and every format is scaled
// inside the decoder to the size it is drawn at before its pixels are copied out: a large image never
// exists as 8-bit pixels at its full size. On a screen of more device pixels than logical ones the
// image is decoded at the device pixels it covers, so it is drawn sharp rather than scaled up. A null
// image when the pixels do not decode.
QImage DecodeForBox(const std::string& strPath, const QSize& boxSize, qreal dPixelRatio,
                    const std::function<void()>& fnStartHook) {
    if (fnStartHook)
        fnStartHook();
    CImageDecoder decoder;
    decoder.SetSizeHint(std::max(qRound((boxSize.width() - 2) * dPixelRatio), 1),
                        std::max(qRound((boxSize.height() - 2) * dPixelRatio), 1));
    if (!decoder.Load(strPath) || decoder.PixelWidth() <= 0 || decoder.PixelHeight() <= 0)
        return QImage();
    const QSize drawnSize =
        (QSizeF(CImagePreview::PlaceImage(boxSize, decoder.Width(), decoder.Height()).size()) * dPixelRatio)
            .toSize()
            .boundedTo(QSize(decoder.Width(), decoder.Height()));
    if (!drawnSize.isEmpty() && !decoder.ScalePixels(drawnSize.width(), drawnSize.height()))
        return QImage();
    const std::vector<uint8_t> rgba = decoder.GetRgba();
    const size_t nRowBytes = size_t(decoder.PixelWidth()) * 4;
    QImage image(decoder.PixelWidth(), decoder.PixelHeight(), QImage::Format_RGBA8888);
    if (image.isNull() || rgba.size() != nRowBytes * size_t(decoder.PixelHeight()))
        return QImage();
    for (int nY = 0; nY < image.height(); ++nY)
        std::memcpy(image.scanLine(nY), rgba.data() + size_t(nY) * nRowBytes, nRowBytes);
    image.setDevicePixelRatio(dPixelRatio);
    return image;
}

} // namespace

CImagePreview::CImagePreview(QWidget* pParent) : QWidget(pParent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CImagePreview::SetDecodeStartHook(std::function<void()> fnHook) {
    g_fnDecodeStartHook = std::move(fnHook);
}

bool CImagePreview::LoadPreview(const std::string& strPath) {
    // the header alone says whether the file is an image; the pixels take long for a large one
    CImageDecoder header;
    if (!header.Ping(strPath)) {
        update();
        return false;
    }
    DropDecode();
    m_image = QImage();
    m_nImageWidth = header.Width();
    m_nImageHeight = header.Height();
    // the watcher hands the result over on this widget's thread, and not at all once it is deleted
    auto* pDecode = new QFutureWatcher<QImage>(this);
    connect(pDecode, &QFutureWatcherBase::finished, this, [this, pDecode] {
        pDecode->deleteLater();
        m_pDecode = nullptr;
        OnDecoded(pDecode->result());
    });
    m_pDecode = pDecode;
    pDecode->setFuture(QtConcurrent::run(DecodeForBox, strPath, size(), devicePixelRatioF(), g_fnDecodeStartHook));
    update();
    return true;
}

void CImagePreview::OnDecoded(QImage image) {
    m_image = std::move(image);
    if (m_image.isNull()) {
        m_nImageWidth = 0;
        m_nImageHeight = 0;
    }
    update();
    emit PreviewDecoded(!m_image.isNull());
}

void CImagePreview::DropDecode() {
    delete m_pDecode;
    m_pDecode = nullptr;
}

void CImagePreview::ClearPreview() {
    DropDecode();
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
