// SPDX-License-Identifier: MIT
#include "caption_banner.h"
#include "widget_test_env.h"

#include <QApplication>
#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

const QColor kWhiteFace(255, 200, 100);

struct SColumnCase {
    int nWidth;
    int nColumn;
    QColor expected;
};

TEST(CaptionBannerTest, GradientColumnsFollowTheIntegerArithmetic) {
    const SColumnCase cases[] = {
        // one-pixel strips; 255 - (127 * 127 * 255) / (128 * 128) = 4 next to the black column
        {128, 127, QColor(255, 200, 100)},
        {128, 64, QColor(192, 150, 75)},
        {128, 1, QColor(4, 4, 2)},
        {128, 0, QColor(0, 0, 0)},
        // two-pixel strips: columns 2 and 3 share d = 318, columns 0 and 1 stay black
        {320, 319, QColor(255, 200, 100)},
        {320, 318, QColor(255, 200, 100)},
        {320, 160, QColor(192, 150, 75)},
        {320, 161, QColor(192, 150, 75)},
        {320, 3, QColor(4, 3, 2)},
        {320, 2, QColor(4, 3, 2)},
        {320, 1, QColor(0, 0, 0)},
        {320, 0, QColor(0, 0, 0)},
        {1, 0, QColor(0, 0, 0)},
    };
    for (const SColumnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.nWidth << " column " << c.nColumn);
        const QImage image = CCaptionBanner::BuildBackground(c.nWidth, 3, kWhiteFace);
        for (int nY = 0; nY < 3; ++nY)
            EXPECT_EQ(Pixel(image, c.nColumn, nY), c.expected);
    }
}

TEST(CaptionBannerTest, WideBannerDarkensSteadilyToTheLeft) {
    // the squared distance times a channel passes 2^31 beyond about 2900 pixels
    const QImage image = CCaptionBanner::BuildBackground(6000, 1, kWhiteFace);
    for (int nX = 1; nX < image.width(); ++nX)
        ASSERT_LE(Pixel(image, nX - 1, 0).red(), Pixel(image, nX, 0).red()) << "column " << nX;
    EXPECT_EQ(Pixel(image, 5999, 0).red(), 255);
}

TEST(CaptionBannerTest, RenderedBannerShowsTheGradientInTheFaceColour) {
    CCaptionBanner banner;
    banner.resize(128, 20);
    const QImage image = Render(banner);
    EXPECT_EQ(Pixel(image, 0, 10), QColor(0, 0, 0));
    EXPECT_EQ(Pixel(image, 127, 0), kFace);
    EXPECT_EQ(Pixel(image, 64, 19), QColor(212 - 53, 208 - 52, 200 - 50));
}

TEST(CaptionBannerTest, GradientIsBuiltOnceAndKeptThroughResizeTitleAndColourChanges) {
    CCaptionBanner banner;
    banner.resize(128, 20);
    Render(banner);
    banner.resize(256, 20);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    QApplication::setPalette(palette);
    banner.SetTitle("Target Directory");
    const QImage image = Render(banner);
    ApplyTestPalette();
    EXPECT_EQ(Pixel(image, 127, 0), kFace);
    EXPECT_EQ(Pixel(image, 64, 0), QColor(159, 156, 150));
}

// The title's pixels in a colour nothing else in the banner has.
QRect TitleBounds(CCaptionBanner& banner) {
    return BoundsOf(Render(banner), QColor(0, 255, 0));
}

void PrepareForTitle(CCaptionBanner& banner, const QString& strTitle) {
    banner.m_crText = QColor(0, 255, 0);
    banner.resize(300, 40);
    banner.SetTitle(strTitle);
}

TEST(CaptionBannerTest, TitleIsOneLineFivePixelsInAndCentredVertically) {
    CCaptionBanner banner;
    banner.m_strFaceName = "DejaVu Sans";
    banner.m_nFontHeight = 14;
    banner.m_nFontWeight = 700;
    PrepareForTitle(banner, "Select Image File");
    const QRect title = TitleBounds(banner);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GE(title.left(), 5);
    EXPECT_LE(title.left(), 8);
    EXPECT_LE(title.height(), 14);
    // the cell is centred, so the glyphs sit within a few pixels of the middle
    EXPECT_LE(std::abs(title.top() - (39 - title.bottom())), 5);
}

TEST(CaptionBannerTest, FontSettingsTakeEffectOnlyUntilTheFirstPaint) {
    CCaptionBanner banner;
    banner.m_strFaceName = "DejaVu Sans";
    banner.m_nFontHeight = 14;
    PrepareForTitle(banner, "Title");
    const QRect first = TitleBounds(banner);
    banner.m_nFontHeight = 30;
    banner.SetTitle("Title");
    EXPECT_EQ(TitleBounds(banner), first);

    CCaptionBanner tall;
    tall.m_strFaceName = "DejaVu Sans";
    tall.m_nFontHeight = 30;
    PrepareForTitle(tall, "Title");
    EXPECT_GT(TitleBounds(tall).height(), first.height() + 5);
}

TEST(CaptionBannerTest, EmptyFaceNameDrawsInTheParentsFont) {
    QWidget parent;
    QFont big("DejaVu Sans");
    big.setPixelSize(30);
    parent.setFont(big);
    CCaptionBanner banner(&parent);
    banner.setFont(QFont("DejaVu Sans", 6));
    PrepareForTitle(banner, "Title");
    const int nParentHeight = TitleBounds(banner).height();

    QFont small("DejaVu Sans");
    small.setPixelSize(10);
    parent.setFont(small);
    banner.setFont(QFont("DejaVu Sans", 30));
    EXPECT_GT(nParentHeight, TitleBounds(banner).height() + 8);
}

// The system picks the substitute for a face it lacks by its language; under a CJK locale that is a face
// whose line metrics are far taller than a Latin face's. The title keeps its size all the same (this test
// also runs under a Japanese locale).
TEST(CaptionBannerTest, AFaceTheSystemLacksKeepsTheTitleSizeWhateverTheLocale) {
    CCaptionBanner banner;
    banner.m_strFaceName = "Verdana";
    banner.m_nFontHeight = 14;
    banner.m_nFontWeight = 700;
    PrepareForTitle(banner, "HHHH");
    const QRect title = TitleBounds(banner);
    // a capital of a 14-pixel cell: about 0.73 of an em of 11 to 12 pixels
    EXPECT_GE(title.height(), 8);
    EXPECT_LE(title.height(), 10);
}

} // namespace
