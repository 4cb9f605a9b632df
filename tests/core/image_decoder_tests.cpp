// Decoding carrier images of the seven formats with GraphicsMagick.
#include "image_decoder.h"
#include "quelm_project.h"

#include "payload_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

struct SFormatRow {
    const char* szFile;
    int nType;
};

class SevenFormatsTest : public testing::TestWithParam<SFormatRow> {};

TEST_P(SevenFormatsTest, ACarrierDecodesAsTheImageItWasAndItsPayloadIsFound) {
    CTempDir dir;
    const std::string strOriginal = TestDataPath(GetParam().szFile);
    CPayloadWriter writer = CPayloadWriter::FromImageFile(strOriginal);
    writer.AddFile("hidden.txt", std::string(3000, 'h'));
    std::string strCarrier = dir.File(std::string("carrier-") + GetParam().szFile);
    writer.WriteTo(strCarrier);

    CImageDecoder plain;
    ASSERT_TRUE(plain.Load(strOriginal));
    CImageDecoder carried;
    ASSERT_TRUE(carried.Load(strCarrier));
    EXPECT_EQ(carried.ImageType(), GetParam().nType) << carried.DecoderFormat();
    EXPECT_EQ(carried.Width(), 40);
    EXPECT_EQ(carried.Height(), 30);
    // formats that read from the file's end (the PCX palette, the TGA footer) see only the image's bytes
    EXPECT_EQ(carried.GetRgba(), plain.GetRgba()) << "the payload changed the decoded pixels";

    CQuelmProject project;
    ASSERT_EQ(project.ProbeImage(strCarrier), 1);
    EXPECT_EQ(project.m_nImageType, GetParam().nType);
    EXPECT_EQ(project.m_bPayloadFound, 1);
    EXPECT_EQ(project.m_nImageLength, static_cast<int64_t>(writer.Image().size()));
}

INSTANTIATE_TEST_SUITE_P(Formats, SevenFormatsTest,
                         testing::Values(SFormatRow{"image.bmp", 1}, SFormatRow{"image.gif", 2},
                                         SFormatRow{"image.jpg", 3}, SFormatRow{"image.png", 4},
                                         SFormatRow{"image.tif", 6}, SFormatRow{"image.tga", 7},
                                         SFormatRow{"image.pcx", 8}, SFormatRow{"tga-without-ending", 7}),
                         [](const auto& info) {
                             std::string strName = info.param.szFile;
                             for (char& c : strName)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return strName;
                         });

TEST(ImageDecoderTest, ThePcxKeepsItsPaletteColours) {
    CImageDecoder pcx;
    ASSERT_TRUE(pcx.Load(TestDataPath("image.pcx")));
    CImageDecoder png;
    ASSERT_TRUE(png.Load(TestDataPath("image.png")));
    auto pcxPixels = pcx.GetRgba();
    auto pngPixels = png.GetRgba();
    ASSERT_EQ(pcxPixels.size(), pngPixels.size());
    // the 256-colour PCX was reduced from the same picture: every pixel stays close to the original
    int nWorst = 0;
    for (size_t i = 0; i < pcxPixels.size(); ++i)
        nWorst = std::max(nWorst, std::abs(int(pcxPixels[i]) - int(pngPixels[i])));
    EXPECT_LT(nWorst, 24);
}

TEST(ImageDecoderTest, FormatNamesMapToTheImageTypeCodes) {
    const std::pair<const char*, int> rows[] = {{"BMP", 1},  {"BMP3", 1}, {"GIF", 2},  {"GIF87", 2},
                                                {"JPEG", 3}, {"PNG", 4},  {"TIFF", 6}, {"TGA", 7},
                                                {"PCX", 8},  {"XPM", 0},  {"PPM", 0},  {"ICO", 0}};
    for (const auto& [szFormat, nType] : rows)
        EXPECT_EQ(CImageDecoder::ImageTypeOfFormat(szFormat), nType) << szFormat;
}

TEST(ImageDecoderTest, OtherFormatsDecodeAsUnknown) {
    CTempDir dir;
    // a tiny binary PPM
    WriteFileBytes(dir.File("pic.ppm"), std::string("P6\n2 1\n255\n") + std::string("\xFF\x00\x00\x00\xFF\x00", 6));
    CQuelmProject project;
    ASSERT_EQ(project.ProbeImage(dir.File("pic.ppm")), 1);
    EXPECT_EQ(project.m_nImageType, 0);
    EXPECT_EQ(project.GetInfoText().substr(0, 16), "Format : Unknow\n");
}

TEST(ImageDecoderTest, RefusesNonImagesAndEmptyFiles) {
    CTempDir dir;
    WriteFileBytes(dir.File("empty.png"), "");
    WriteFileBytes(dir.File("text.png"), "hello, world\n");
    CImageDecoder decoder;
    EXPECT_FALSE(decoder.Load(dir.File("empty.png")));
    EXPECT_FALSE(decoder.Load(dir.File("text.png")));
    EXPECT_FALSE(decoder.Load(dir.File("missing.png")));
    EXPECT_FALSE(decoder.IsValid());
    EXPECT_TRUE(decoder.GetRgba().empty());
}

// A BMP header claiming nWidth x nHeight 24-bit pixels, followed by only a few bytes of pixel data.
std::string BmpClaiming(int32_t nWidth, int32_t nHeight) {
    auto le32 = [](std::string& s, uint32_t n) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>(n >> (8 * i));
    };
    std::string s = "BM";
    le32(s, 54 + 64);
    le32(s, 0);
    le32(s, 54);
    le32(s, 40);
    le32(s, static_cast<uint32_t>(nWidth));
    le32(s, static_cast<uint32_t>(nHeight));
    s += std::string("\x01\x00\x18\x00", 4);
    le32(s, 0);
    le32(s, 0);
    le32(s, 2835);
    le32(s, 2835);
    le32(s, 0);
    le32(s, 0);
    s += std::string(64, '\x7F');
    return s;
}

TEST(ImageDecoderTest, AnImageClaimingEnormousDimensionsIsRefusedBeforeItsPixelsAreAllocated) {
    CTempDir dir;
    for (auto [nWidth, nHeight] : {std::pair{60000, 60000}, std::pair{1000000, 2}, std::pair{2, 1000000}}) {
        WriteFileBytes(dir.File("huge.bmp"), BmpClaiming(nWidth, nHeight));
        CImageDecoder decoder;
        EXPECT_FALSE(decoder.Load(dir.File("huge.bmp"))) << nWidth << "x" << nHeight;
    }
}

} // namespace
