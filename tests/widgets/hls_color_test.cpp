// SPDX-License-Identifier: MIT
#include "hls_color.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct SRgb {
    int nRed, nGreen, nBlue;
};

// Unpacks a colour into a tuple, so a failed EXPECT_EQ prints all three channels at once.
std::tuple<int, int, int> Channels(uint32_t cr) {
    return {ColorRefRed(cr), ColorRefGreen(cr), ColorRefBlue(cr)};
}

TEST(HlsColorTest, ConvertsTheReferenceColoursBothWays) {
    const uint32_t red = ColorToHls(MakeColorRef(255, 0, 0));
    EXPECT_EQ(std::make_tuple(HlsHue(red), HlsLightness(red), HlsSaturation(red)), std::make_tuple(255, 127, 255));
    // Going back from hue 255, lightness 127, saturation 255 gives red 254, not 255: the round
    // trip is not exact, and the test holds that.
    EXPECT_EQ(Channels(HlsToColor(255, 127, 255)), std::make_tuple(254, 0, 0));

    const uint32_t white = ColorToHls(MakeColorRef(255, 255, 255));
    EXPECT_EQ(std::make_tuple(HlsHue(white), HlsLightness(white), HlsSaturation(white)), std::make_tuple(0, 255, 0));
    EXPECT_EQ(Channels(HlsToColor(0, 255, 0)), std::make_tuple(255, 255, 255));
}

// Lightness and saturation changes are percentages, as the grey case below shows; each expected
// colour is pinned channel for channel.
TEST(HlsColorTest, MenuShadesOfTheClassicPaletteComeOutExactly) {
    const uint32_t face = MakeColorRef(212, 208, 200);
    const uint32_t highlight = MakeColorRef(10, 36, 106);
    struct SCase {
        const char* pszUse;
        uint32_t cr;
        int nLight, nSat;
        SRgb expected;
    } cases[] = {
        {"icon band", face, 20, 0, {219, 216, 210}},
        {"text area", face, 95, -40, {252, 252, 251}},
        {"separator", face, -18, 0, {178, 171, 157}},
        {"selection fill", highlight, 70, -57, {173, 185, 216}},
        {"selected check square", highlight, 50, -50, {115, 138, 196}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszUse);
        EXPECT_EQ(Channels(AdjustHls(c.cr, c.nLight, c.nSat)),
                  std::make_tuple(c.expected.nRed, c.expected.nGreen, c.expected.nBlue));
    }
}

TEST(HlsColorTest, GreysKeepNoHueAndAdjustOnlyTheirLightness) {
    const uint32_t hls = ColorToHls(MakeColorRef(128, 128, 128));
    EXPECT_EQ(HlsHue(hls), 0);
    EXPECT_EQ(HlsSaturation(hls), 0);
    EXPECT_EQ(HlsLightness(hls), 128);
    // 128 + (127 * 50) / 100 = 191, a grey again
    EXPECT_EQ(Channels(AdjustHls(MakeColorRef(128, 128, 128), 50, 0)), std::make_tuple(191, 191, 191));
    // -100 takes the lightness all the way to black, and 100 takes it all the way to white.
    EXPECT_EQ(Channels(AdjustHls(MakeColorRef(128, 128, 128), -100, 0)), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Channels(AdjustHls(MakeColorRef(128, 128, 128), 100, 0)), std::make_tuple(255, 255, 255));
}

// 390 - 360 and -330 + 360 both give 30, so all three calls must agree.
TEST(HlsColorTest, HueWrapsIntoTheCircleBeforeTheChannelIsTaken) {
    // a hue above 360 or below 0 is moved by one turn; both ends of the rising slope
    EXPECT_EQ(HueToChannel(0.0f, 1.0f, 390.0f), HueToChannel(0.0f, 1.0f, 30.0f));
    EXPECT_EQ(HueToChannel(0.0f, 1.0f, -330.0f), HueToChannel(0.0f, 1.0f, 30.0f));
    // At 120 the hue lies on the plateau, so the channel is the upper value 1.0, which scales to
    // 255.
    EXPECT_EQ(HueToChannel(0.0f, 1.0f, 120.0f), 255);
    // At 300 the hue is past the falling slope, so the channel is the lower value: 0.25 * 255 =
    // 63.75, which comes out as 63.
    EXPECT_EQ(HueToChannel(0.25f, 1.0f, 300.0f), 63);
}

} // namespace
