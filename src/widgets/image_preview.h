// SPDX-License-Identifier: MIT
// CImagePreview: the framed box that shows a carrier image. LoadPreview(path) reads the image's header at
// once: a file that is no image leaves the old image on show and returns false. Otherwise the box
// empties and the pixels are decoded on a worker thread (the image's own bytes only; a JPEG at a reduced
// size no smaller than the box; every format scaled inside the decoder to where it is drawn), so the
// window stays alive however large the image; PreviewDecoded tells when the decode ended. A later
// LoadPreview or ClearPreview drops the result of a decode still under way. The image is drawn centred
// at its own size when it fits inside the one-pixel sunken frame, else scaled down to fit with its
// proportions kept. DrawnRect() tells where the image goes for the current size.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class CImagePreview : public QWidget {
    Q_OBJECT
public:
    explicit CImagePreview(QWidget* pParent = nullptr);

    bool LoadPreview(const std::string& strPath);
    void ClearPreview();

    bool HasImage() const { return !m_image.isNull(); }
    // True from a LoadPreview that found an image until its decode ended.
    bool IsDecoding() const { return m_pDecode != nullptr; }
    int32_t ImageWidth() const { return m_nImageWidth; }
    int32_t ImageHeight() const { return m_nImageHeight; }
    // Where an image of iw x ih pixels is drawn in a box of the given client size.
    static QRect PlaceImage(const QSize& clientSize, int32_t nImageWidth, int32_t nImageHeight);
    // Where the image held is drawn now; empty without an image.
    QRect DrawnRect() const;

    // Called on the decoding thread before each decode starts, so tests see where and when it runs;
    // empty by default. Set on the window's thread; a decode runs the hook set when it was started.
    static void SetDecodeStartHook(std::function<void()> fnHook);

signals:
    // The decode of the image last loaded ended: bShown when its image is now on show, false when its
    // pixels did not decode (the box is then empty).
    void PreviewDecoded(bool bShown);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnDecoded(QImage image);
    // drops the decode under way, if any: its result is never shown
    void DropDecode();

    // the image at the size it is drawn for the box's size when it was loaded
    QImage m_image;
    int32_t m_nImageWidth = 0;
    int32_t m_nImageHeight = 0;
    // watches the decode under way; deleting it drops that decode's result
    QFutureWatcher<QImage>* m_pDecode = nullptr;
};
