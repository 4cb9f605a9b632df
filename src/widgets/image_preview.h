// CImagePreview: the framed box that shows a carrier image. LoadPreview(path) decodes the file with
// CImageDecoder (the image's own bytes only; a JPEG at a reduced size no smaller than the box) and, when
// that works, replaces the image shown with a copy scaled once to where it is drawn; a file that does
// not decode leaves the old image on show and returns false. ClearPreview() empties the box. The image
// is drawn centred at its own size when it fits inside the one-pixel sunken frame, else scaled down to fit
// with its proportions kept. DrawnRect() tells where the image goes for the current size.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

class CImagePreview : public QWidget {
    Q_OBJECT
public:
    explicit CImagePreview(QWidget* pParent = nullptr);

    bool LoadPreview(const std::string& strPath);
    void ClearPreview();

    bool HasImage() const { return !m_image.isNull(); }
    int32_t ImageWidth() const { return m_nImageWidth; }
    int32_t ImageHeight() const { return m_nImageHeight; }
    // Where an image of iw x ih pixels is drawn in a box of the given client size.
    static QRect PlaceImage(const QSize& clientSize, int32_t nImageWidth, int32_t nImageHeight);
    // Where the image held is drawn now; empty without an image.
    QRect DrawnRect() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // the image at the size it is drawn for the box's size when it was loaded
    QImage m_image;
    int32_t m_nImageWidth = 0;
    int32_t m_nImageHeight = 0;
};
