// SPDX-License-Identifier: MIT
#include "image_preview.h"
#include "temp_dir.h"
#include "widget_test_env.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// Loads the file and waits until its decode has ended; true when the image is then on show.
bool LoadAndShow(CImagePreview& preview, const std::string& strPath) {
    // LoadPreview returns as soon as a load has started. This waits up to 20 seconds for the
    // decode to end, and only then asks whether an image is shown.
    return preview.LoadPreview(strPath) && QTest::qWaitFor([&] { return !preview.IsDecoding(); }, 20000) &&
           preview.HasImage();
}

// Holds the next decodes at their start until Release, and records the threads they run on. A decode
// on the window's thread would never be released: it gives up after a while, so such a fault fails
// the test instead of hanging it.
class CDecodeGate {
public:
    // The hook captures the shared state, not the gate. A decode thread still inside Enter
    // therefore keeps the state alive even after the gate is gone.
    explicit CDecodeGate(int nToHold) : m_pState(std::make_shared<SState>()) {
        m_pState->nToHold = nToHold;
        CImagePreview::SetDecodeStartHook([pState = m_pState] { pState->Enter(); });
    }
    // The hook is removed and the pool drained before returning. This keeps a held decode, or a
    // later one, from reaching a hook or state of the next test.
    ~CDecodeGate() {
        Release();
        CImagePreview::SetDecodeStartHook({});
        QThreadPool::globalInstance()->waitForDone();
    }
    void Release() {
        std::lock_guard lock(m_pState->mutex);
        // The flag is set under the mutex, so a decode that checks the predicate cannot miss the
        // notification.
        m_pState->bReleased = true;
        m_pState->released.notify_all();
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(m_pState->mutex);
        return m_pState->threads;
    }

private:
    struct SState {
        // Records every decode's thread, but holds only the first nToHold of them. Each held
        // decode waits at most 10 seconds and then goes on even without a Release.
        void Enter() {
            std::unique_lock lock(mutex);
            threads.push_back(std::this_thread::get_id());
            if (nToHold > 0) {
                --nToHold;
                released.wait_for(lock, std::chrono::seconds(10), [this] { return bReleased; });
            }
        }
        std::mutex mutex;
        std::condition_variable released;
        std::vector<std::thread::id> threads;
        int nToHold = 0;
        bool bReleased = false;
    };
    std::shared_ptr<SState> m_pState;
};

struct SPlaceCase {
    const char* pszName;
    QSize client;
    int nImageWidth, nImageHeight;
    QRect expected;
};

TEST(ImagePreviewTest, PlacesTheImageCentredOrScaledToFit) {
    // the inner rectangle is the client less one pixel on each side: 200 x 150 here
    const QSize client(202, 152);
    // The inner area is 200 x 150, starting at (1, 1). Small images are centred with truncation: a
    // width of 20 gives x = (200 - 20) / 2 + 1 = 91, and a width of 21 gives (179 / 2 truncated to
    // 89) + 1 = 90.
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
        // This uses EXPECT rather than ASSERT because the helper returns a value. The path is
        // returned even when saving fails.
        EXPECT_TRUE(Solid(nWidth, nHeight, color).save(QString::fromStdString(strPath), "PNG"));
        return strPath;
    }
    CTempDir m_dir;
};

TEST_F(ImagePreviewFileTest, DrawsTheLoadedImageInsideTheSunkenFrame) {
    CImagePreview preview;
    preview.resize(202, 152);
    ASSERT_TRUE(LoadAndShow(preview, SaveSolid("wide.png", 400, 100, kRed)));
    EXPECT_EQ(preview.ImageWidth(), 400);
    EXPECT_EQ(preview.ImageHeight(), 100);
    const QImage image = Render(preview);
    // The image is scaled by 0.5 to 200 x 50 at y = 51. The pixels just above (y = 50) and below
    // (y = 101) show the face colour.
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

TEST_F(ImagePreviewFileTest, DrawsTheImageSharpAtTheScreensPixelRatio) {
    // a checkerboard of one-pixel squares exactly as large as the box's inside in device pixels: drawn
    // pixel for pixel it stays black and white; decoded at the logical size and scaled up it turns grey
    // (the suite runs once more with the scale factor 2)
    CImagePreview preview;
    preview.resize(102, 102);
    const qreal dRatio = preview.devicePixelRatioF();
    // nSide is the inner 100 logical pixels converted to device pixels, and nFirst is the
    // one-pixel frame in device pixels.
    const int nSide = qRound(100 * dRatio);
    QImage board(nSide, nSide, QImage::Format_RGB32);
    for (int nY = 0; nY < nSide; ++nY) {
        for (int nX = 0; nX < nSide; ++nX)
            board.setPixel(nX, nY, (nX + nY) % 2 != 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    const std::string strPath = m_dir.File("board.png");
    ASSERT_TRUE(board.save(QString::fromStdString(strPath), "PNG"));
    ASSERT_TRUE(LoadAndShow(preview, strPath));

    const QImage shot = preview.grab().toImage();
    ASSERT_EQ(shot.width(), qRound(102 * dRatio));
    const int nFirst = qRound(dRatio);
    int nGrey = 0;
    for (int nY = nFirst; nY < nFirst + nSide; ++nY) {
        for (int nX = nFirst; nX < nFirst + nSide; ++nX) {
            const int nRed = qRed(shot.pixel(nX, nY));
            // Counts pixels whose red lies strictly between 32 and 223. Only a blend of black and
            // white squares lands there.
            nGrey += nRed > 32 && nRed < 223 ? 1 : 0;
        }
    }
    EXPECT_EQ(nGrey, 0) << "at a pixel ratio of " << dRatio;
}

TEST_F(ImagePreviewFileTest, FailedLoadKeepsTheImageOnShow) {
    CImagePreview preview;
    preview.resize(102, 102);
    ASSERT_TRUE(LoadAndShow(preview, SaveSolid("small.png", 10, 10, kRed)));
    const std::string strNotImage = m_dir.File("notes.png");
    std::ofstream(strNotImage) << "these bytes are no image at all";
    // A file that is not an image and a missing file both fail at once, and neither removes the
    // image already shown.
    EXPECT_FALSE(preview.LoadPreview(strNotImage));
    EXPECT_FALSE(preview.LoadPreview(m_dir.File("missing.png")));
    EXPECT_TRUE(preview.HasImage());
    // The 10 x 10 image is centred in the 100 x 100 inside: (100 - 10) / 2 + 1 = 46.
    EXPECT_EQ(BoundsOf(Render(preview), kRed), QRect(46, 46, 10, 10));

    ASSERT_TRUE(LoadAndShow(preview, SaveSolid("next.png", 10, 20, kGreen)));
    const QImage replaced = Render(preview);
    EXPECT_TRUE(BoundsOf(replaced, kRed).isEmpty());
    // The green image is 20 tall, so it starts at y = (100 - 20) / 2 + 1 = 41.
    EXPECT_EQ(BoundsOf(replaced, kGreen), QRect(46, 41, 10, 20));
}

TEST_F(ImagePreviewFileTest, ClearedBoxShowsOnlyFaceAndFrameUntilTheNextLoad) {
    CImagePreview preview;
    preview.resize(60, 40);
    ASSERT_TRUE(LoadAndShow(preview, SaveSolid("a.png", 10, 10, kRed)));
    preview.ClearPreview();
    EXPECT_FALSE(preview.HasImage());
    const QImage image = Render(preview);
    EXPECT_TRUE(BoundsOf(image, kRed).isEmpty());
    // Without an image, the face fills the whole inner 58 x 38.
    EXPECT_EQ(BoundsOf(image, kFace), QRect(1, 1, 58, 38));
    // After a clear, a failed load still leaves the box empty rather than bringing back the
    // earlier image.
    EXPECT_FALSE(preview.LoadPreview(m_dir.File("missing.png")));
    EXPECT_FALSE(preview.HasImage());
}

TEST(ImagePreviewTest, ShowsEveryCarrierFormatAndACarrierWithItsPayload) {
    for (const char* pszName : {"image.bmp", "image.gif", "image.jpg", "image.pcx", "image.png", "image.tga",
                                "image.tif", "sample-carrier.png"}) {
        SCOPED_TRACE(pszName);
        CImagePreview preview;
        preview.resize(230, 206);
        ASSERT_TRUE(LoadAndShow(preview, TestDataPath(pszName)));
        EXPECT_FALSE(preview.DrawnRect().isEmpty());
        const QImage image = Render(preview);
        const QRect drawn = preview.DrawnRect();
        // The centre of the drawn place differing from the face colour shows that the picture was
        // really painted there.
        EXPECT_NE(Pixel(image, drawn.center().x(), drawn.center().y()), kFace) << "the image is drawn opaque";
    }
}

// A picture whose left half is red and right half green.
QImage Halves(int nWidth, int nHeight) {
    QImage image = Solid(nWidth, nHeight, kRed);
    QPainter painter(&image);
    // The right part is nWidth - nWidth / 2 wide, so an odd width leaves no unpainted column.
    painter.fillRect(nWidth / 2, 0, nWidth - nWidth / 2, nHeight, kGreen);
    return image;
}

TEST_F(ImagePreviewFileTest, DecodesOnAnotherThreadWhileTheWindowGoesOn) {
    const std::string strPath = m_dir.File("large.png");
    ASSERT_TRUE(Halves(3000, 2000).save(QString::fromStdString(strPath), "PNG"));
    CImagePreview preview;
    preview.resize(230, 206);
    QSignalSpy decoded(&preview, &CImagePreview::PreviewDecoded);
    // Holds the one decode that follows, so the test can look at the box while that decode has not
    // yet run.
    CDecodeGate gate(1);

    ASSERT_TRUE(preview.LoadPreview(strPath));
    // back before the decode was let go: the box knows the size from the header and shows only its frame
    EXPECT_TRUE(preview.IsDecoding());
    EXPECT_FALSE(preview.HasImage());
    // The size is known before decoding, so it must come from reading the header during
    // LoadPreview.
    EXPECT_EQ(preview.ImageWidth(), 3000);
    EXPECT_EQ(preview.ImageHeight(), 2000);
    EXPECT_EQ(BoundsOf(Render(preview), kFace), QRect(1, 1, 228, 204));
    bool bHandled = false;
    // The timer fires only if the window's event loop runs while the decode is held, which shows
    // the window thread is not blocked.
    QTimer::singleShot(0, &preview, [&] { bHandled = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return bHandled; })) << "the window's events are handled meanwhile";
    EXPECT_TRUE(decoded.isEmpty());

    gate.Release();
    ASSERT_TRUE(decoded.wait(20000));
    EXPECT_TRUE(decoded.at(0).at(0).toBool());
    // Exactly one decode ran, on a thread other than the test's.
    ASSERT_EQ(gate.Threads().size(), 1u);
    EXPECT_NE(gate.Threads()[0], std::this_thread::get_id());
    // scaled to the box while decoding: red on the left, green on the right, filling the drawn place
    const QRect drawn = CImagePreview::PlaceImage(preview.size(), 3000, 2000);
    EXPECT_EQ(preview.DrawnRect(), drawn);
    const QImage image = Render(preview);
    const QRect red = BoundsOf(image, kRed);
    const QRect green = BoundsOf(image, kGreen);
    EXPECT_EQ(red.left(), drawn.left());
    EXPECT_EQ(green.right(), drawn.right());
    EXPECT_EQ(red.united(green), drawn);
    EXPECT_LT(red.right(), green.left());
}

TEST_F(ImagePreviewFileTest, ALaterLoadOrClearOrTheBoxsEndDropsADecodeUnderWay) {
    // the held decode and the later one run side by side
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThreadPool::globalInstance()->maxThreadCount()));
    const std::string strRed = SaveSolid("red.png", 30, 30, kRed);
    const std::string strGreen = SaveSolid("green.png", 20, 20, kGreen);
    CImagePreview preview;
    preview.resize(102, 102);
    QSignalSpy decoded(&preview, &CImagePreview::PreviewDecoded);
    {
        SCOPED_TRACE("a later load");
        CDecodeGate gate(1);
        ASSERT_TRUE(preview.LoadPreview(strRed));
        ASSERT_TRUE(preview.LoadPreview(strGreen));
        // The green decode finishes first while the red one is still held. Its signal is the only
        // one counted.
        ASSERT_TRUE(decoded.wait(20000));
        EXPECT_EQ(BoundsOf(Render(preview), kGreen), QRect(41, 41, 20, 20));
        gate.Release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(decoded.size(), 1);
        // The red decode, once released, neither emits PreviewDecoded nor replaces the shown image
        // or its width.
        EXPECT_TRUE(BoundsOf(Render(preview), kRed).isEmpty()) << "the first image came too late";
        EXPECT_EQ(preview.ImageWidth(), 20);
    }
    {
        SCOPED_TRACE("a clear");
        CDecodeGate gate(1);
        ASSERT_TRUE(preview.LoadPreview(strRed));
        preview.ClearPreview();
        // A clear stops IsDecoding at once, before the held decode has even started its work.
        EXPECT_FALSE(preview.IsDecoding());
        gate.Release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(decoded.size(), 1);
        EXPECT_FALSE(preview.HasImage());
        EXPECT_EQ(preview.ImageWidth(), 0);
    }
    {
        SCOPED_TRACE("the box destroyed");
        CDecodeGate gate(1);
        auto pGone = std::make_unique<CImagePreview>();
        pGone->resize(102, 102);
        ASSERT_TRUE(pGone->LoadPreview(strRed));
        // The box is destroyed while its decode is held. The decode then finishes after the box is
        // gone, and this block asserts nothing further.
        pGone.reset();
        gate.Release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST_F(ImagePreviewFileTest, PixelsThatDoNotDecodeLeaveTheBoxEmpty) {
    CImagePreview preview;
    preview.resize(102, 102);
    ASSERT_TRUE(LoadAndShow(preview, SaveSolid("red.png", 10, 10, kRed)));
    // the header is whole, the pixel data cut short
    std::ifstream in(TestDataPath("image.png"), std::ios::binary);
    // Reads the whole sample file and writes back only its first half, keeping the header
    // readable.
    std::string strBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string strCut = m_dir.File("cut.png");
    std::ofstream(strCut, std::ios::binary) << strBytes.substr(0, strBytes.size() / 2);

    QSignalSpy decoded(&preview, &CImagePreview::PreviewDecoded);
    // LoadPreview succeeds because the header reads. The failure shows up only as PreviewDecoded
    // carrying false.
    ASSERT_TRUE(preview.LoadPreview(strCut));
    ASSERT_TRUE(decoded.wait(20000));
    EXPECT_FALSE(decoded.at(0).at(0).toBool());
    EXPECT_FALSE(preview.HasImage());
    EXPECT_EQ(preview.ImageWidth(), 0);
    // Unlike a load that fails at once, a decode that fails clears the earlier red image and the
    // image size.
    EXPECT_EQ(BoundsOf(Render(preview), kFace), QRect(1, 1, 100, 100));
}

} // namespace
