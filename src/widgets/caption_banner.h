// SPDX-License-Identifier: MIT
// CCaptionBanner: the title strip along the top of a wizard page. Its background is a horizontal gradient
// from black at the left to the button face at the right, built once at the first paint for the size the
// banner has then, and kept; the title (the label's text, set with SetTitle or setText) is written 5 pixels
// in as one vertically centred line in m_crText. The font comes from m_strFaceName, m_nFontHeight (cell
// height in pixels; for a face the system lacks, 1.2 em of the banner's own face, which stands in for it)
// and m_nFontWeight (400 normal, 700 bold), made at the first paint; with an empty face name the parent's
// font is used. Write the settings before the banner is first shown.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>

#include <optional>

class CCaptionBanner : public QLabel {
    Q_OBJECT
public:
    explicit CCaptionBanner(QWidget* pParent = nullptr);

    // Sets the title and repaints the banner.
    void SetTitle(const QString& strTitle);
    QString Title() const { return text(); }

    // The gradient for a banner of the width and height, in the given button-face colour.
    static QImage BuildBackground(int nWidth, int nHeight, const QColor& crFace);

    QString m_strFaceName;
    int m_nFontHeight = 12;
    int m_nFontWeight = 400;
    QColor m_crText;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    std::optional<QFont> m_titleFont;
    QImage m_background;
};
