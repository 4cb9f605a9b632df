// SPDX-License-Identifier: MIT
// Decoding carrier images of the seven formats with the image library module.
#include "image_codec_loader.h"
#include "image_decoder.h"
#include "quelm_project.h"

#include "non_regular_file.h"
#include "payload_writer.h"
#include "probe_image_fixture.h"
#include "recording_message_box.h"
#include "run_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// One case of the format test: a test-data file name and the image type code that both the decoder
// and the project's probe must report for it.
struct SFormatRow {
    const char* szFile;
    int nType;
};

// Holds no state of its own; each instance gets one SFormatRow through GetParam().
class SevenFormatsTest : public testing::TestWithParam<SFormatRow> {};

// The carrier is a copy of the original image with a 3000-byte hidden file appended. The payload
// must not change what the decoder sees, and the probe must still find it after the image's bytes.
TEST_P(SevenFormatsTest, ACarrierDecodesAsTheImageItWasAndItsPayloadIsFound) {
    CTempDir dir;
    const std::string strOriginal = TestDataPath(GetParam().szFile);
    // The writer's image part comes from the original file, and its size is the image length the
    // probe must report later.
    CPayloadWriter writer = CPayloadWriter::FromImageFile(strOriginal);
    writer.AddFile("hidden.txt", std::string(3000, 'h'));
    std::string strCarrier = dir.File(std::string("carrier-") + GetParam().szFile);
    writer.WriteTo(strCarrier);

    CImageDecoder plain;
    ASSERT_TRUE(plain.Load(strOriginal));
    CImageDecoder carried;
    ASSERT_TRUE(carried.Load(strCarrier));
    // DecoderFormat is printed on failure to show which format the library took the carrier for.
    EXPECT_EQ(carried.ImageType(), GetParam().nType) << carried.DecoderFormat();
    // Every fixture of this suite is a 40 x 30 picture, so the size is fixed here instead of taken
    // from the row.
    EXPECT_EQ(carried.Width(), 40);
    EXPECT_EQ(carried.Height(), 30);
    // formats that read from the file's end (the PCX palette, the TGA footer) see only the image's bytes
    EXPECT_EQ(carried.GetRgba(), plain.GetRgba()) << "the payload changed the decoded pixels";

    CQuelmProject project;
    // A return of 1 means the carrier was read as an image; m_nImageLength must end exactly where
    // the appended payload begins.
    ASSERT_EQ(project.ProbeImage(strCarrier), 1);
    EXPECT_EQ(project.m_nImageType, GetParam().nType);
    EXPECT_EQ(project.m_bPayloadFound, 1);
    EXPECT_EQ(project.m_nImageLength, static_cast<int64_t>(writer.Image().size()));
}

// Nine rows cover seven type codes: the TGA without its ending shares 7 with the plain TGA, and
// the BigTIFF shares 6 with the plain TIFF.
INSTANTIATE_TEST_SUITE_P(Formats, SevenFormatsTest,
                         testing::Values(SFormatRow{"image.bmp", 1}, SFormatRow{"image.gif", 2},
                                         SFormatRow{"image.jpg", 3}, SFormatRow{"image.png", 4},
                                         SFormatRow{"image.tif", 6}, SFormatRow{"image.tga", 7},
                                         SFormatRow{"image.pcx", 8}, SFormatRow{"tga-without-ending", 7},
                                         SFormatRow{"image-bigtiff.tif", 6}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "image.bmp" becomes "image_bmp" and "tga-without-ending" becomes
                             // "tga_without_ending".
                             std::string strName = info.param.szFile;
                             // The cast to unsigned char keeps isalnum defined for bytes above
                             // 127.
                             for (char& c : strName)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return strName;
                         });

// A ping must report everything a full decode reports about size, format and type, while leaving
// the decoder invalid and without pixels.
TEST(ImageDecoderTest, PingGivesTheSizeAndFormatTheDecodeGivesWithoutDecodingPixels) {
    for (const char* szFile : {"image.bmp", "image.gif", "image.jpg", "image.png", "image.tif", "image.tga",
                               "image.pcx", "tga-without-ending", "image-bigtiff.tif", "sample-carrier.png"}) {
        CImageDecoder decoded;
        ASSERT_TRUE(decoded.Load(TestDataPath(szFile))) << szFile;
        CImageDecoder pinged;
        ASSERT_TRUE(pinged.Ping(TestDataPath(szFile))) << szFile;
        EXPECT_EQ(pinged.Width(), decoded.Width()) << szFile;
        EXPECT_EQ(pinged.Height(), decoded.Height()) << szFile;
        EXPECT_EQ(pinged.DecoderFormat(), decoded.DecoderFormat()) << szFile;
        EXPECT_EQ(pinged.ImageType(), decoded.ImageType()) << szFile;
        EXPECT_FALSE(pinged.IsValid()) << szFile << ": a ping holds no pixels";
        EXPECT_TRUE(pinged.GetRgba().empty()) << szFile;
    }
}

// Width and Height always stay the image's own size; only PixelWidth and PixelHeight follow the
// hint, and only for JPEG and PNG.
TEST(ImageDecoderTest, ASizeHintDecodesAJpegAndAPngSmallerAndNoOtherFormat) {
    CImageDecoder jpeg;
    jpeg.SetSizeHint(5, 3);
    ASSERT_TRUE(jpeg.Load(TestDataPath("image.jpg")));
    EXPECT_EQ(jpeg.Width(), 40) << "the image's own size is kept";
    EXPECT_EQ(jpeg.Height(), 30);
    // An eighth of 40 x 30 is 5 x 3.75, rounded up to 5 x 4, which still covers the 5 x 3 hint.
    EXPECT_EQ(jpeg.PixelWidth(), 5) << "decoded at an eighth";
    EXPECT_EQ(jpeg.PixelHeight(), 4);
    EXPECT_EQ(jpeg.GetRgba().size(), 5u * 4u * 4u);

    CImageDecoder half;
    half.SetSizeHint(20, 12);
    ASSERT_TRUE(half.Load(TestDataPath("image.jpg")));
    // For a 20 x 12 hint, a quarter would give 10 x 7.5, narrower than 20, so the half scale, 20 x
    // 15, is used.
    EXPECT_EQ(half.PixelWidth(), 20) << "never smaller than the hint";
    EXPECT_EQ(half.PixelHeight(), 15);

    // a PNG is decoded row by row into blocks: 40 / 7 = 5 columns and 30 / 4 = 7 rows to a block
    CImageDecoder png;
    png.SetSizeHint(7, 4);
    ASSERT_TRUE(png.Load(TestDataPath("image.png")));
    EXPECT_EQ(png.Width(), 40) << "the image's own size is kept";
    EXPECT_EQ(png.Height(), 30);
    // 40 columns in blocks of 5 give 8 blocks across. 30 rows in blocks of 7 give 4 blocks down,
    // and the 2 rows left over join the last block instead of making a fifth.
    EXPECT_EQ(png.PixelWidth(), 8);
    EXPECT_EQ(png.PixelHeight(), 4);
    EXPECT_EQ(png.GetRgba().size(), 8u * 4u * 4u);

    // BMP, TGA and GIF take no notice of the hint and are decoded at their full 40 x 30.
    for (const char* szFile : {"image.bmp", "image.tga", "image.gif"}) {
        CImageDecoder other;
        other.SetSizeHint(5, 3);
        ASSERT_TRUE(other.Load(TestDataPath(szFile))) << szFile;
        EXPECT_EQ(other.PixelWidth(), 40) << szFile;
        EXPECT_EQ(other.PixelHeight(), 30) << szFile;
    }
}

// The mean of each of R, G, B, A over RGBA pixels.
std::array<double, 4> ChannelMeans(const std::vector<uint8_t>& pixels) {
    // Sums each byte into its channel by index modulo 4, then divides by the pixel count, a
    // quarter of the byte count.
    std::array<double, 4> means{};
    for (size_t i = 0; i < pixels.size(); ++i)
        means[i % 4] += pixels[i];
    for (double& dMean : means)
        dMean /= double(pixels.size() / 4);
    return means;
}

// ScalePixels resamples the decoded pixels only: the reported image size stays 40 x 30.
TEST(ImageDecoderTest, ScalingThePixelsKeepsThePictureAndTheImagesOwnSize) {
    for (const char* szFile : {"image.png", "image.jpg", "image.gif"}) {
        SCOPED_TRACE(szFile);
        CImageDecoder full;
        ASSERT_TRUE(full.Load(TestDataPath(szFile)));
        CImageDecoder scaled;
        ASSERT_TRUE(scaled.Load(TestDataPath(szFile)));
        ASSERT_TRUE(scaled.ScalePixels(8, 5));
        EXPECT_EQ(scaled.PixelWidth(), 8);
        EXPECT_EQ(scaled.PixelHeight(), 5);
        EXPECT_EQ(scaled.Width(), 40) << "the image's own size is kept";
        EXPECT_EQ(scaled.Height(), 30);
        const std::vector<uint8_t> pixels = scaled.GetRgba();
        ASSERT_EQ(pixels.size(), 8u * 5u * 4u);
        // the same picture, smaller: every channel averages out about the same
        const auto fullMeans = ChannelMeans(full.GetRgba());
        const auto scaledMeans = ChannelMeans(pixels);
        for (size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(scaledMeans[c], fullMeans[c], 12.0) << "channel " << c;
    }

    CImageDecoder pinged;
    ASSERT_TRUE(pinged.Ping(TestDataPath("image.png")));
    // Without decoded pixels there is nothing to resample, so the call must fail.
    EXPECT_FALSE(pinged.ScalePixels(8, 5)) << "a ping holds no pixels to scale";
    CImageDecoder decoded;
    ASSERT_TRUE(decoded.Load(TestDataPath("image.png")));
    // A zero width is refused, and the decoder keeps its full 40 x 30 pixels.
    EXPECT_FALSE(decoded.ScalePixels(0, 5));
    EXPECT_EQ(decoded.PixelWidth(), 40) << "a refused scaling leaves the pixels as they were";
}

// The PNG kinds of tests/data/png-kinds, each 37 x 23 pixels unless its name says otherwise.
const char* const g_aPngKinds[] = {
    "rgb8.png",
    "rgb16.png",
    "rgba8.png",
    "rgba16.png",
    "grey1.png",
    "grey2.png",
    "grey4.png",
    "grey8.png",
    "grey16.png",
    "grey-alpha8.png",
    "grey-alpha16.png",
    "palette1.png",
    "palette2.png",
    "palette4.png",
    "palette8.png",
    "palette8-trns.png",
    "grey4-trns.png",
    "grey8-trns.png",
    "rgb8-trns.png",
    "rgb16-trns.png",
    "rgb8-gamma.png",
    "rgb8-interlaced.png",
    "rgba16-interlaced.png",
    "grey1-interlaced.png",
    "palette4-interlaced.png",
    "rgb8-interlaced-1x1.png",
    "rgb8-interlaced-3x1.png",
    "rgb8-interlaced-1x6.png",
    "rgb8-interlaced-5x3.png",
    "gm-grey.png",
    "gm-rgb16-interlaced.png",
    "gm-palette-trns.png",
    "damaged-crc.png",
};

// Every PNG kind lives in the png-kinds folder of the test data.
std::string PngKindPath(const std::string& strName) {
    return TestDataPath("png-kinds/" + strName);
}

// Where two RGBA pictures of the same size first differ, or empty when they are the same.
std::string FirstDifference(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, int nWidth) {
    // A size mismatch is reported first, so the loop below can index both vectors at the same
    // positions.
    if (expected.size() != actual.size())
        return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
    // Steps one RGBA pixel, four bytes, at a time. The pixel index gives x as index modulo width
    // and y as index divided by width, so byte 160 at width 37 is pixel 40, which is 3,1.
    for (size_t i = 0; i < expected.size(); i += 4) {
        if (!std::equal(&expected[i], &expected[i] + 4, &actual[i])) {
            std::string strText = "pixel " + std::to_string(i / 4 % size_t(nWidth)) + "," +
                                  std::to_string(i / 4 / size_t(nWidth)) + ": expected";
            for (size_t c = 0; c < 4; ++c)
                strText += " " + std::to_string(expected[i + c]);
            strText += ", read";
            for (size_t c = 0; c < 4; ++c)
                strText += " " + std::to_string(actual[i + c]);
            return strText;
        }
    }
    // An empty string means no difference; callers compare against "" so that gtest prints the
    // description on failure.
    return {};
}

// Blocks of a single pixel make the row-by-row reader's output directly comparable, byte for byte,
// with the library's full decode for every colour type, bit depth and interlace of the list.
TEST(PngPreviewTest, EveryKindOfPngReadRowByRowGivesThePixelsOfTheFullDecode) {
    for (const char* szKind : g_aPngKinds) {
        SCOPED_TRACE(szKind);
        CImageDecoder full;
        ASSERT_TRUE(full.Load(PngKindPath(szKind)));
        // a hint larger than the image: read row by row, every pixel kept
        CImageDecoder rows;
        rows.SetSizeHint(100, 100);
        ASSERT_TRUE(rows.Load(PngKindPath(szKind)));
        EXPECT_EQ(rows.DecoderFormat(), "PNG");
        EXPECT_EQ(rows.Width(), full.Width());
        EXPECT_EQ(rows.Height(), full.Height());
        ASSERT_EQ(rows.PixelWidth(), full.Width());
        ASSERT_EQ(rows.PixelHeight(), full.Height());
        std::vector<uint8_t> expected = full.GetRgba();
        // Only this one disagreement is patched in the expected picture: pixels of exactly 0,0,255
        // get alpha 0. Every other byte must still match.
        if (std::string(szKind) == "rgb8-trns.png") {
            // the library's full decode leaves the tRNS colour of an 8-bit RGB image opaque (that of a
            // 16-bit one it makes transparent); read row by row it is transparent, as PNG defines it
            for (size_t i = 0; i < expected.size(); i += 4)
                if (expected[i] == 0 && expected[i + 1] == 0 && expected[i + 2] == 255)
                    expected[i + 3] = 0;
        }
        // The full decode's width is passed so that a difference is located as x,y in the image.
        EXPECT_EQ(FirstDifference(expected, rows.GetRgba(), full.Width()), "");
    }
}

// Averaging colours only over opaque pixels keeps the transparent green from tinting the red
// block. The block's alpha is the plain mean, 4 opaque of 6, so 255 * 4 / 6 = 170.
TEST(PngPreviewTest, AReducedPngAveragesEachBlockWithTransparentColoursLeftOut) {
    // 7 x 2 pixels reduced to 2 x 1: 3 columns to a block, the last block taking the column left over
    CImageDecoder blocks;
    blocks.SetSizeHint(2, 1);
    ASSERT_TRUE(blocks.Load(PngKindPath("blocks.png")));
    ASSERT_EQ(blocks.PixelWidth(), 2);
    ASSERT_EQ(blocks.PixelHeight(), 1);
    // four opaque red pixels and two transparent green ones: red, two thirds opaque; two columns of grey
    // 100 and two of grey 200: grey 150
    const std::vector<uint8_t> expected = {255, 0, 0, 170, 150, 150, 150, 255};
    EXPECT_EQ(FirstDifference(expected, blocks.GetRgba(), 2), "");
}

// The same 37 x 23 picture stored plain and interlaced must reduce to identical bytes. With a 9 x
// 6 hint, 37 / 9 = 4 columns to a block gives 37 / 4 = 9 blocks across, and 23 / 6 = 3 rows to a
// block gives 23 / 3 = 7 blocks down.
TEST(PngPreviewTest, AnInterlacedPngReducesToTheSameBlocksAsItsPlainTwin) {
    const std::pair<const char*, const char*> twins[] = {{"rgb8.png", "rgb8-interlaced.png"},
                                                         {"rgba16.png", "rgba16-interlaced.png"},
                                                         {"palette4.png", "palette4-interlaced.png"},
                                                         {"grey1.png", "grey1-interlaced.png"}};
    for (const auto& [szPlain, szInterlaced] : twins) {
        SCOPED_TRACE(szInterlaced);
        CImageDecoder plain;
        plain.SetSizeHint(9, 6);
        ASSERT_TRUE(plain.Load(PngKindPath(szPlain)));
        CImageDecoder interlaced;
        interlaced.SetSizeHint(9, 6);
        ASSERT_TRUE(interlaced.Load(PngKindPath(szInterlaced)));
        ASSERT_EQ(interlaced.PixelWidth(), 9);
        ASSERT_EQ(interlaced.PixelHeight(), 7);
        EXPECT_EQ(FirstDifference(plain.GetRgba(), interlaced.GetRgba(), 9), "");
    }
}

// With a 228 x 204 hint, 1600 / 228 = 7 columns to a block gives 228 blocks across, and 1200 / 204
// = 5 rows to a block gives 240 down. Both results are then scaled to the same 228 x 171 so they
// can be compared.
TEST(PngPreviewTest, ALargePngPreviewedRowByRowLooksLikeTheFullDecodeScaledDown) {
    // 1600 x 1200, 16-bit, interlaced, a transparent disc; drawn at 228 x 171 in the image page's box
    const std::string strPath = PngKindPath("gm-large-interlaced.png");
    CImageDecoder full;
    ASSERT_TRUE(full.Load(strPath));
    ASSERT_TRUE(full.ScalePixels(228, 171));
    CImageDecoder rows;
    rows.SetSizeHint(228, 204);
    ASSERT_TRUE(rows.Load(strPath));
    EXPECT_LT(rows.PixelWidth(), 1600) << "decoded into blocks as the rows came";
    ASSERT_TRUE(rows.ScalePixels(228, 171));
    const std::vector<uint8_t> expected = full.GetRgba();
    const std::vector<uint8_t> actual = rows.GetRgba();
    ASSERT_EQ(actual.size(), expected.size());
    // compared as they are seen: colours weighted by their opacity
    double dDifference = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The index of the alpha byte of the pixel that sample i belongs to: for i = 5 it is 7.
        const size_t nAlpha = i / 4 * 4 + 3;
        // Alpha is compared directly. Colour samples are premultiplied by their own alpha and
        // divided by 255, so colours under fully transparent pixels count for nothing.
        dDifference += i == nAlpha ? std::abs(expected[i] - actual[i])
                                   : std::abs(expected[i] * expected[nAlpha] - actual[i] * actual[nAlpha]) / 255.0;
    }
    // Requires a mean difference below one level out of 255 per sample.
    EXPECT_LT(dDifference / double(expected.size()), 1.0) << "mean difference per sample";
}

// Damaged and oversized files must fail both with and without a hint, and the hinted path must
// give the same reason a caller would show to a user.
TEST(PngPreviewTest, ADamagedOrOversizedPngIsNoPreview) {
    const std::pair<const char*, const char*> rows[] = {
        {"damaged-cut.png", "not an image this program reads"},
        {"claims-65536x2.png", "the image is too large"},
        {"claims-9000x9000.png", "the image is too large"},
    };
    for (const auto& [szKind, szDetail] : rows) {
        SCOPED_TRACE(szKind);
        CImageDecoder full;
        // The full decode must refuse these too, so the row-by-row reader is no stricter and no
        // looser than the library.
        EXPECT_FALSE(full.Load(PngKindPath(szKind))) << "the full decode refuses it too";
        CImageDecoder decoder;
        decoder.SetSizeHint(228, 204);
        CRunError error;
        EXPECT_FALSE(decoder.Load(PngKindPath(szKind), &error));
        EXPECT_EQ(error.strDetail, szDetail);
        EXPECT_FALSE(decoder.IsValid());
    }
}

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
    // Takes the largest absolute difference over every channel of every pixel, alpha included.
    for (size_t i = 0; i < pcxPixels.size(); ++i)
        nWorst = std::max(nWorst, std::abs(int(pcxPixels[i]) - int(pngPixels[i])));
    EXPECT_LT(nWorst, 24);
}

// Format variants such as BMP3, GIF87 and BIGTIFF share their family's code; any format outside
// the carrier set maps to 0.
TEST(ImageDecoderTest, FormatNamesMapToTheImageTypeCodes) {
    const std::pair<const char*, int> rows[] = {{"BMP", 1}, {"BMP3", 1}, {"GIF", 2},     {"GIF87", 2}, {"JPEG", 3},
                                                {"PNG", 4}, {"TIFF", 6}, {"BIGTIFF", 6}, {"TGA", 7},   {"PCX", 8},
                                                {"XPM", 0}, {"PPM", 0},  {"ICO", 0}};
    for (const auto& [szFormat, nType] : rows)
        EXPECT_EQ(CImageDecoder::ImageTypeOfFormat(szFormat), nType) << szFormat;
}

// The library itself can decode all of these, but the decoder must refuse them and the probe must
// report them as no image, with the same detail as for text.
TEST(ImageDecoderTest, ImagesOfOtherFormatsTheLibraryReadsAreNoImage) {
    CTempDir dir;
    const std::string strPcx = ReadFileBytes(TestDataPath("image.pcx"));
    const std::pair<const char*, std::string> rows[] = {
        {"pic.ppm", std::string("P6\n2 1\n255\n") + std::string("\xFF\x00\x00\x00\xFF\x00", 6)},
        {"pic.pgm", std::string("P5\n2 1\n255\n\x00\xFF", 13)},
        {"pic.xpm", "/* XPM */\nstatic char *x[] = {\n\"2 1 1 1\",\n\". c #ff0000\",\n\"..\"\n};\n"},
        // a multi-page PCX: its page is a carrier format, the container is not
        {"pic.dcx", std::string("\xB1\x68\xDE\x3A\x0C\x00\x00\x00\x00\x00\x00\x00", 12) + strPcx},
    };
    for (const auto& [szName, strContent] : rows) {
        WriteFileBytes(dir.File(szName), strContent);
        CImageDecoder decoder;
        EXPECT_FALSE(decoder.Load(dir.File(szName))) << szName;
        CRunError error;
        CQuelmProject project;
        EXPECT_EQ(project.ProbeImage(dir.File(szName), &error), 0) << szName;
        EXPECT_EQ(error.eKind, ERunError::NotAnImage) << szName;
        EXPECT_EQ(error.strDetail, "not an image this program reads") << szName;
    }
}

// One decoder is reused across three failed loads; after them it must still be invalid and hold no
// pixels.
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
    // Appends a 32-bit value least significant byte first, as the BMP header stores it: 118
    // becomes the bytes 118, 0, 0, 0.
    auto le32 = [](std::string& s, uint32_t n) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>(n >> (8 * i));
    };
    std::string s = "BM";
    // The file size field: the 54 header bytes plus the 64 bytes of pixel data appended at the
    // end.
    le32(s, 54 + 64);
    le32(s, 0);
    // The pixel data offset, right after the 14-byte file header and the 40-byte info header.
    le32(s, 54);
    le32(s, 40);
    le32(s, static_cast<uint32_t>(nWidth));
    le32(s, static_cast<uint32_t>(nHeight));
    // Planes and bits per pixel, two bytes each.
    s += std::string("\x01\x00\x18\x00", 4);
    // Compression and image size fields, both 0.
    le32(s, 0);
    le32(s, 0);
    // Horizontal and vertical resolution fields.
    le32(s, 2835);
    le32(s, 2835);
    // Colour count and important colour count, both 0.
    le32(s, 0);
    le32(s, 0);
    // Far fewer bytes than the claimed dimensions need, so refusing the file must not depend on
    // first allocating room for the claimed pixels.
    s += std::string(64, '\x7F');
    return s;
}

TEST(ImageDecoderTest, AnImageClaimingEnormousDimensionsIsRefusedBeforeItsPixelsAreAllocated) {
    CTempDir dir;
    // 1,000,000 x 2 is only 2,000,000 pixels, yet it must be refused as well, so a single
    // oversized dimension is enough for a refusal.
    for (auto [nWidth, nHeight] : {std::pair{60000, 60000}, std::pair{1000000, 2}, std::pair{2, 1000000}}) {
        WriteFileBytes(dir.File("huge.bmp"), BmpClaiming(nWidth, nHeight));
        CImageDecoder decoder;
        EXPECT_FALSE(decoder.Load(dir.File("huge.bmp"))) << nWidth << "x" << nHeight;
        EXPECT_FALSE(decoder.Ping(dir.File("huge.bmp"))) << "the probe holds the image to the same limits";
    }
}

} // namespace

namespace {

// Each row gives text of another format under a .png name, and the probe must return 0 for every
// one of them.
TEST(ImageDecoderTest, ContentThatWouldRunAnOutsideProgramOrReadOtherFilesIsRefused) {
    CTempDir dir;
    const std::pair<const char*, std::string> rows[] = {
        {"doc.png", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n"},
        {"doc2.png", "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n"},
        {"draw.png", "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 10,10 '" + TestDataPath("image.png") +
                         "'\npop graphic-context\n"},
        {"vector.png", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                       "height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"},
    };
    for (const auto& [szName, strContent] : rows) {
        WriteFileBytes(dir.File(szName), strContent);
        CQuelmProject project;
        EXPECT_EQ(project.ProbeImage(dir.File(szName)), 0) << szName;
    }
}

} // namespace

namespace {

TEST_F(ProbeImageTest, AMissingFileAFolderWhatIsNoRegularFileTextAndAnEmptyFileAreNoImage) {
    WriteFileBytes(m_dir.File("text.png"), "hello, world\n");
    WriteFileBytes(m_dir.File("empty.png"), "");
    std::filesystem::create_directory(m_dir.File("folder.png"));
    // MakeNonRegularFile creates whatever non-regular file this platform offers and returns its
    // path; an empty path means none could be made, and the test stops there.
    const std::string strSpecial = MakeNonRegularFile(m_dir.File("special.png"));
    ASSERT_FALSE(strSpecial.empty());
    struct SRow {
        std::string strPath;
        int nSystemError;
        const char* szDetail;
    };
    // A missing file and a folder report the system's error number with no detail; the other rows
    // report no number and a detail text instead.
    const SRow rows[] = {
        {m_dir.File("missing.png"), ENOENT, ""}, {m_dir.File("folder.png"), EISDIR, ""},
        {strSpecial, 0, "not a regular file"},   {m_dir.File("text.png"), 0, "not an image this program reads"},
        {m_dir.File("empty.png"), 0, "empty"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.strPath);
        CRunError error;
        EXPECT_EQ(m_project.ProbeImage(row.strPath, &error), 0);
        EXPECT_EQ(error.eKind, ERunError::NotAnImage);
        EXPECT_EQ(error.strPath, row.strPath);
        EXPECT_EQ(error.nSystemError, row.nSystemError);
        EXPECT_EQ(error.strDetail, row.szDetail);
    }
    // Probe failures are returned through CRunError only; none may also show a message box.
    EXPECT_TRUE(m_messages.Messages().empty());
}

// The probe reads only the image's own bytes and checks for a payload without reading gibibytes of
// junk in between.
TEST_F(ProbeImageTest, ASmallImageBeforeGibibytesOfJunkIsProbedWithAndWithoutAPayload) {
    // a sparse file: the junk takes no disk, and the probe must not read it
    constexpr int64_t nImageLength = int64_t{3} << 30;
    const std::string strPath = m_dir.File("junk.png");
    WriteFileBytes(strPath, ReadFileBytes(TestDataPath("image.png")));
    std::filesystem::resize_file(strPath, nImageLength);
    // Without a payload, the probe still returns 1 with the image's type and size.
    ASSERT_EQ(m_project.ProbeImage(strPath), 1);
    EXPECT_EQ(m_project.m_nImageType, 4);
    EXPECT_EQ(m_project.m_nWidth, 40);
    EXPECT_EQ(m_project.m_nHeight, 30);
    EXPECT_EQ(m_project.m_bPayloadFound, 0);

    CPayloadWriter writer;
    writer.AddFile("hidden.txt", "hidden");
    // Append mode keeps the image and the sparse junk and adds the payload after them.
    std::ofstream(strPath, std::ios::binary | std::ios::app) << writer.BuildPayload();
    // A fresh project keeps fields set by the first probe from satisfying the checks below.
    CQuelmProject project;
    ASSERT_EQ(project.ProbeImage(strPath), 1);
    EXPECT_EQ(project.m_nWidth, 40);
    EXPECT_EQ(project.m_bPayloadFound, 1);
    // Everything before the payload counts as the image, junk included: 3 << 30 = 3,221,225,472
    // bytes.
    EXPECT_EQ(project.m_nImageLength, nImageLength);
}

TEST_F(ProbeImageTest, APayloadAfterBytesThatDoNotDecodeIsStillFound) {
    // The writer's image part is 4000 filler bytes, which no decoder accepts.
    CPayloadWriter writer(std::string(4000, '\x5A'));
    writer.AddFile("hidden.txt", "hidden");
    const std::string strPath = m_dir.File("broken.png");
    writer.WriteTo(strPath);
    CRunError error;
    // The probe fails because the image does not decode, but LoadPayload must still find the
    // payload behind those bytes.
    EXPECT_EQ(m_project.ProbeImage(strPath, &error), 0);
    EXPECT_EQ(error.eKind, ERunError::NotAnImage);
    ASSERT_EQ(m_project.LoadPayload(strPath), 1);
    ASSERT_EQ(m_project.m_arrPayloadFiles.size(), 1u);
    EXPECT_EQ(m_project.m_arrPayloadFiles[0]->m_strName, "hidden.txt");
    // The image length is still measured up to the payload: all 4000 filler bytes.
    EXPECT_EQ(m_project.m_nImageLength, 4000);
}

} // namespace

namespace {

// The two rows cover a module path that does not exist and a file that exists but is not a shared
// object.
TEST(ImageCodecLoaderTest, AModuleThatCannotBeLoadedMakesEveryReadFailAsNoImage) {
    CTempDir dir;
    // the module's own file name on this system (unquelm-imaging.so, unquelm-imaging.dll)
    const std::string strModule = UNQUELM_IMAGING_MODULE_NAME;
    WriteFileBytes(dir.File(strModule), "not a shared object\n");
    const std::string strMissing = "the image library cannot be loaded: " + strModule + " is missing";
    const std::pair<std::string, const char*> rows[] = {
        {dir.File("missing/" + strModule), strMissing.c_str()},
        {dir.File(strModule), nullptr},
    };
    for (const auto& [strModule, szDetail] : rows) {
        // The loader is built from this one path, and the decoder reads through it rather than
        // through the default module.
        CImageCodecLoader loader({strModule});
        CImageDecoder decoder(loader);
        const std::string strImage = TestDataPath("image.png");
        CRunError error;
        EXPECT_FALSE(decoder.Ping(strImage, &error)) << strModule;
        EXPECT_EQ(error.eKind, ERunError::NotAnImage);
        EXPECT_EQ(error.strPath, strImage);
        // The failure concerns the library, not the image file, so no system error number is
        // recorded for the image.
        EXPECT_EQ(error.nSystemError, 0);
        if (szDetail != nullptr)
            EXPECT_EQ(error.strDetail, szDetail);
        else
            EXPECT_EQ(error.strDetail.rfind("the image library cannot be loaded: ", 0), 0u) << error.strDetail;
        // Every entry point must fail the same way: ping and load, from a file and from memory.
        EXPECT_FALSE(decoder.Load(strImage));
        EXPECT_FALSE(decoder.IsValid());
        const std::string strBytes = ReadFileBytes(strImage);
        EXPECT_FALSE(decoder.PingFromMemory(strBytes.data(), strBytes.size()));
        EXPECT_FALSE(decoder.LoadFromMemory(strBytes.data(), strBytes.size()));
        EXPECT_TRUE(decoder.GetRgba().empty());
    }
}

// Four threads each read four images at once; every read must succeed even though all of the
// threads start at the same moment.
TEST(ImageCodecLoaderTest, ThreadsReadingTheirFirstImagesAtOnceAllSucceed) {
    // the first read loads the module and starts the library: every thread waits for that to finish
    constexpr int nThreads = 4;
    // Each thread writes only its own element, so the counts need no lock, and join makes them
    // visible before they are checked.
    std::vector<int> arrSucceeded(nThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < nThreads; ++i) {
        threads.emplace_back([i, &arrSucceeded] {
            for (const char* szFile : {"image.png", "image.jpg", "image.tif", "image.tga"}) {
                CImageDecoder decoder;
                // A read counts only when the ping, the load and a full 40 x 30 RGBA buffer of
                // 4800 bytes all succeed.
                if (decoder.Ping(TestDataPath(szFile)) && decoder.Load(TestDataPath(szFile)) &&
                    decoder.GetRgba().size() == 40u * 30u * 4u)
                    ++arrSucceeded[i];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < nThreads; ++i)
        EXPECT_EQ(arrSucceeded[i], 4) << "thread " << i;
}

} // namespace
