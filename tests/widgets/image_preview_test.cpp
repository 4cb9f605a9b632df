#include "image_preview.h"
#include "temp_dir.h"
#include "widget_test_env.h"

#include <QImage>

#include <fstream>

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

struct SPlaceCase {
    const char* pszName;
    QSize client;
    int nImageWidth, nImageHeight;
    QRect expected;
};

TEST(ImagePreviewTest, PlacesTheImageCentredOrScaledToFit) {
    // the inner rectangle is the client less one pixel on each side: 200 x 150 here
    const QSize client(202, 152);
    const SPlaceCase cases[] = {
        {"small is centred at its own size", client, 20, 10, QRect(91, 71, 20, 10)},
        {"odd spare pixels truncate", client, 21, 11, QRect(90, 70, 21, 11)},
        {"wide fills the width from x = 1", client, 400, 100, QRect(1, 51, 200, 50)},
        {"tall fills the height from y = 1", client, 100, 300, QRect(76, 1, 50, 150)},
        {"equal factors take the height's", client, 400, 300, QRect(1, 1, 200, 150)},
        // 100 / 580 and 110 / 638 are the same double, and 638 times it lies just above 110: the height's
        // factor keeps y at 1, where the width's would give y = (110 - 638 * 100 / 580) * 0.5 + 1 = 0
        {"equal factors take the height's, seen in the rounding", QSize(102, 112), 580, 638, QRect(1, 1, 100, 110)},
        {"exactly as wide is scaled by 1", client, 200, 50, QRect(1, 51, 200, 50)},
        {"exactly as tall is scaled by 1", client, 50, 150, QRect(76, 1, 50, 150)},
        {"factors truncate the drawn size", client, 300, 100, QRect(1, 42, 200, 66)},
        {"no image", client, 0, 0, QRect()},
    };
    for (const SPlaceCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(CImagePreview::PlaceImage(c.client, c.nImageWidth, c.nImageHeight), c.expected);
    }
}

class ImagePreviewFileTest : public testing::Test {
protected:
    std::string SaveSolid(const std::string& strName, int nWidth, int nHeight, const QColor& color) {
        const std::string strPath = m_dir.File(strName);
        EXPECT_TRUE(Solid(nWidth, nHeight, color).save(QString::fromStdString(strPath), "PNG"));
        return strPath;
    }
    CTempDir m_dir;
};

TEST_F(ImagePreviewFileTest, DrawsTheLoadedImageInsideTheSunkenFrame) {
    CImagePreview preview;
    preview.resize(202, 152);
    ASSERT_TRUE(preview.LoadPreview(SaveSolid("wide.png", 400, 100, kRed)));
    EXPECT_EQ(preview.ImageWidth(), 400);
    EXPECT_EQ(preview.ImageHeight(), 100);
    const QImage image = Render(preview);
    EXPECT_EQ(BoundsOf(image, kRed), QRect(1, 51, 200, 50));
    EXPECT_EQ(Pixel(image, 100, 50), kFace);
    EXPECT_EQ(Pixel(image, 100, 101), kFace);
    // sunken frame: shadow along the top and left, white along the right and bottom
    EXPECT_EQ(Pixel(image, 0, 0), kShadow);
    EXPECT_EQ(Pixel(image, 200, 0), kShadow);
    EXPECT_EQ(Pixel(image, 0, 150), kShadow);
    EXPECT_EQ(Pixel(image, 201, 0), QColor(255, 255, 255));
    EXPECT_EQ(Pixel(image, 0, 151), QColor(255, 255, 255));
    EXPECT_EQ(Pixel(image, 201, 151), QColor(255, 255, 255));
}

TEST_F(ImagePreviewFileTest, FailedLoadKeepsTheImageOnShow) {
    CImagePreview preview;
    preview.resize(102, 102);
    ASSERT_TRUE(preview.LoadPreview(SaveSolid("small.png", 10, 10, kRed)));
    const std::string strNotImage = m_dir.File("notes.png");
    std::ofstream(strNotImage) << "these bytes are no image at all";
    EXPECT_FALSE(preview.LoadPreview(strNotImage));
    EXPECT_FALSE(preview.LoadPreview(m_dir.File("missing.png")));
    EXPECT_TRUE(preview.HasImage());
    EXPECT_EQ(BoundsOf(Render(preview), kRed), QRect(46, 46, 10, 10));

    ASSERT_TRUE(preview.LoadPreview(SaveSolid("next.png", 10, 20, kGreen)));
    const QImage replaced = Render(preview);
    EXPECT_TRUE(BoundsOf(replaced, kRed).isEmpty());
    EXPECT_EQ(BoundsOf(replaced, kGreen), QRect(46, 41, 10, 20));
}

TEST_F(ImagePreviewFileTest, ClearedBoxShowsOnlyFaceAndFrameUntilTheNextLoad) {
    CImagePreview preview;
    preview.resize(60, 40);
    ASSERT_TRUE(preview.LoadPreview(SaveSolid("a.png", 10, 10, kRed)));
    preview.ClearPreview();
    EXPECT_FALSE(preview.HasImage());
    const QImage image = Render(preview);
    EXPECT_TRUE(BoundsOf(image, kRed).isEmpty());
    EXPECT_EQ(BoundsOf(image, kFace), QRect(1, 1, 58, 38));
    EXPECT_FALSE(preview.LoadPreview(m_dir.File("missing.png")));
    EXPECT_FALSE(preview.HasImage());
}

TEST(ImagePreviewTest, ShowsEveryCarrierFormatAndACarrierWithItsPayload) {
    for (const char* pszName : {"image.bmp", "image.gif", "image.jpg", "image.pcx", "image.png", "image.tga",
                                "image.tif", "sample-carrier.png"}) {
        SCOPED_TRACE(pszName);
        CImagePreview preview;
        preview.resize(230, 206);
        ASSERT_TRUE(preview.LoadPreview(TestDataPath(pszName)));
        EXPECT_FALSE(preview.DrawnRect().isEmpty());
        const QImage image = Render(preview);
        const QRect drawn = preview.DrawnRect();
        EXPECT_NE(Pixel(image, drawn.center().x(), drawn.center().y()), kFace) << "the image is drawn opaque";
    }
}

} // namespace
