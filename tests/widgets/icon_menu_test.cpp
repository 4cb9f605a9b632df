// SPDX-License-Identifier: MIT
#include "hls_color.h"
#include "icon_menu.h"
#include "icon_menu_entry.h"
#include "icon_menu_popup.h"
#include "system_colors.h"
#include "widget_test_env.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace widget_test;

namespace {

const QColor kBand(219, 216, 210);
const QColor kTextArea(252, 252, 251);
const QColor kSeparator(178, 171, 157);
const QColor kSelection(173, 185, 216);
const QColor kSelectedCheck(115, 138, 196);
const QColor kRed(255, 0, 0);

// A font whose cell is 13 pixels tall, as the classic default GUI font.
std::optional<QFont> ThirteenPixelFont() {
    // Tries pixel sizes from 8 to 16 and returns the first whose line height is 13. If none fits,
    // the fixture skips the test instead of checking sizes against another height.
    for (int nPixels = 8; nPixels <= 16; ++nPixels) {
        QFont font("DejaVu Sans");
        font.setPixelSize(nPixels);
        // glyphs without smoothing, so that text pixels have exactly the text colour
        font.setStyleStrategy(QFont::NoAntialias);
        if (QFontMetrics(font).height() == 13)
            return font;
    }
    return std::nullopt;
}

// The tool bar of the wizard frame: four 16 x 16 images for 239, 271, 240 and 272, on the mask grey.
CMenuToolBar FrameToolBar() {
    // The strip is 64 x 16, so the width of 16 given below yields four images. The ids 239, 271,
    // 240 and 272 take indices 0 to 3 in that order.
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    const QColor colours[] = {Qt::yellow, kRed, Qt::cyan, Qt::magenta};
    QPainter painter(&strip);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(i * 16 + 1, 1, 14, 14), colours[i]);
    painter.end();
    return CMenuToolBar(strip, 16, {239, 271, 240, 272});
}

// Serves as a menu owner whose tool bars are the pointers in m_arrToolBars. The tool bars they
// point to must outlive every PreparePopup that reads them.
class CHostWindow : public QWidget, public CToolBarHost {
public:
    std::vector<const CMenuToolBar*> MenuToolBars() const override { return m_arrToolBars; }
    std::vector<const CMenuToolBar*> m_arrToolBars;
};

// Each test uses its own command ids: the text and image tables live as long as the process.
class IconMenuTest : public testing::Test {
protected:
    // The font is set on CIconMenu as a whole, not on one menu. TearDown therefore resets it to
    // nullopt, so that a later test does not inherit it.
    void SetUp() override {
        m_font = ThirteenPixelFont();
        if (!m_font)
            GTEST_SKIP() << "no font with a 13-pixel cell";
        CIconMenu::SetGuiFont(m_font);
    }
    void TearDown() override { CIconMenu::SetGuiFont(std::nullopt); }

    // The help menu's shape with ids from nBase on: Help, Support, a separator, About.
    void BuildHelpMenu(CIconMenuPopup& menu, uint32_t nBase) {
        // The ids are nBase, nBase + 1 and nBase + 4, not consecutive, and the separator between
        // them carries no command id.
        menu.AddCommand(nBase + 0, "&Help");
        menu.AddCommand(nBase + 1, "&Support");
        menu.addSeparator();
        menu.AddCommand(nBase + 4, "&About");
    }

    QImage PaintItem(const QMenu& menu, uint32_t nId, const QRect& rcItem, bool bSelected) {
        // The image is sized to hold the item rectangle at its own offset, so an rcItem that
        // starts at y = 20 leaves the rows above it untouched.
        QImage image(rcItem.right() + 1, rcItem.bottom() + 1, QImage::Format_RGB32);
        // Magenta marks every pixel that DrawEntry leaves unpainted, which lets tests check that
        // an item rectangle is fully covered.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        CIconMenu::DrawEntry(painter, &menu, nId, rcItem, bSelected);
        return image;
    }

    std::optional<QFont> m_font;
};

TEST_F(IconMenuTest, PreparedItemsMeasureTwentyAndSeparatorsEight) {
    CIconMenuPopup menu(nullptr);
    BuildHelpMenu(menu, 1000);
    menu.AddCommand(1005, "E&xit\tAlt+F4");
    EXPECT_FALSE(CIconMenu::IsOwnerDrawn(&menu));
    // Preparation is what makes the popup owner drawn; before this call IsOwnerDrawn is false.
    // Passing a null widget gives it no tool bars to take images from.
    CIconMenu::PreparePopup(&menu, static_cast<QWidget*>(nullptr));
    EXPECT_TRUE(CIconMenu::IsOwnerDrawn(&menu));

    const QFontMetrics metrics(*m_font);
    // Each item is as wide as the widest label plus the widest shortcut plus 42, not its own text
    // width. Separators still measure 42 x 8.
    const int nWidest = std::max({metrics.horizontalAdvance("Help"), metrics.horizontalAdvance("Support"),
                                  metrics.horizontalAdvance("About"), metrics.horizontalAdvance("Exit")});
    const int nShortcut = metrics.horizontalAdvance("Alt+F4");
    const QList<QAction*> actions = menu.actions();
    for (QAction* pAction : actions) {
        if (pAction->isSeparator())
            EXPECT_EQ(CIconMenu::MeasureEntry(pAction), QSize(42, 8));
        else
            EXPECT_EQ(CIconMenu::MeasureEntry(pAction), QSize(nWidest + nShortcut + 42, 20));
    }
    // The captured text keeps both the mnemonic ampersand and the tab before the shortcut.
    EXPECT_EQ(CIconMenu::TextTable().at(1005), "E&xit\tAlt+F4");
}

TEST_F(IconMenuTest, PackedWidthsKeepOnlyTheirLowBits) {
    CIconMenuPopup menu(nullptr);
    const QString strLong(300, u'W');
    menu.AddCommand(1100, "A\t" + strLong);
    CIconMenu::PreparePopup(&menu, static_cast<QWidget*>(nullptr));
    const QFontMetrics metrics(*m_font);
    const int nShortcut = metrics.horizontalAdvance(strLong);
    // The shortcut must be at least 256 pixels wide for the modulo to show. For example, a
    // shortcut 300 pixels wide contributes 300 % 256 = 44 to the width.
    ASSERT_GT(nShortcut, 255);
    EXPECT_EQ(CIconMenu::MeasureEntry(menu.actions().first()).width(),
              metrics.horizontalAdvance("A") + nShortcut % 256 + 42);

    // texts are captured cut to 255 characters
    CIconMenuPopup longMenu(nullptr);
    longMenu.AddCommand(1101, QString(300, u'x'));
    CIconMenu::PreparePopup(&longMenu, static_cast<QWidget*>(nullptr));
    EXPECT_EQ(CIconMenu::TextTable().at(1101).size(), 255);
}

TEST_F(IconMenuTest, ImagesComeFromTheOwnersToolBarByCommand) {
    const CMenuToolBar toolBar = FrameToolBar();
    CHostWindow owner;
    owner.m_arrToolBars = {&toolBar};
    CIconMenuPopup menu(&owner);
    menu.AddCommand(271, "&Help");
    menu.AddCommand(272, "&Support");
    menu.addSeparator();
    menu.AddCommand(275, "&About");
    CIconMenu::PreparePopup(&menu, &owner);
    // Lookup goes by command id across the owner's tool bars, so 271 and 272 find indices 1 and 3
    // of the strip. 275 is not on the bar and gets no table entry.
    EXPECT_EQ(CIconMenu::ImageTable().at(271).nImageIndex, 1);
    EXPECT_EQ(CIconMenu::ImageTable().at(272).nImageIndex, 3);
    EXPECT_EQ(CIconMenu::ImageTable().count(275), 0u);
    EXPECT_TRUE(CIconMenu::EntryFor(&menu, 271).HasImage());
    EXPECT_FALSE(CIconMenu::EntryFor(&menu, 275).HasImage());

    // an owner without tool bars lends its window's
    QWidget child(&owner);
    // The child is not a CToolBarHost, so the images come from the tool bars of its top-level
    // window, the owner.
    CIconMenuPopup childMenu(&child);
    childMenu.AddCommand(240, "Other");
    CIconMenu::PreparePopup(&childMenu, &child);
    EXPECT_EQ(CIconMenu::ImageTable().at(240).nImageIndex, 2);
}

TEST_F(IconMenuTest, SecondPreparationNeitherRereadsTextsNorLooksForImages) {
    CIconMenuPopup menu(nullptr);
    menu.AddCommand(1200, "&First");
    menu.AddCommand(239, "&Second");
    // The first preparation captures the texts against an empty tool bar list.
    CIconMenu::PreparePopup(&menu, std::vector<const CMenuToolBar*>{});
    menu.actions().at(0)->setText("Changed");
    const CMenuToolBar toolBar = FrameToolBar();
    // This second pass over an already prepared popup does not reread the changed action text. It
    // also adds no entry for 239, even though 239 is index 0 of this bar.
    CIconMenu::PreparePopup(&menu, {&toolBar});
    EXPECT_EQ(CIconMenu::EntryAt(&menu, 0).Text(), "&First");
    EXPECT_EQ(CIconMenu::ImageTable().count(239), 0u);
}

TEST_F(IconMenuTest, ColoursOfEachLookWithTheClassicPalette) {
    const CMenuToolBar toolBar = FrameToolBar();
    CIconMenuPopup menu(nullptr);
    menu.AddCommand(1300, "&About");
    menu.addSeparator();
    QAction* pChecked = menu.AddCommand(1302, "&Checked");
    pChecked->setCheckable(true);
    pChecked->setChecked(true);
    QAction* pDisabled = menu.AddCommand(1303, "&Disabled");
    pDisabled->setEnabled(false);
    CIconMenu::PreparePopup(&menu, {&toolBar});
    const QRect rcItem(0, 0, 120, 20);

    // Unselected, the band covers x = 0 to 21 over the full height and the text area starts at x =
    // 22. Black text then starts between x = 30 and 32.
    const QImage plain = PaintItem(menu, 1300, rcItem, false);
    EXPECT_EQ(Pixel(plain, 0, 0), kBand);
    EXPECT_EQ(Pixel(plain, 21, 19), kBand);
    EXPECT_EQ(Pixel(plain, 22, 0), kTextArea);
    EXPECT_EQ(Pixel(plain, 119, 19), kTextArea);
    const QRect text = BoundsOf(plain, Qt::black);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), 30);
    EXPECT_LE(text.left(), 32);

    // Selected, the whole rectangle has a one-pixel kHighlight border and a kSelection fill. The
    // corners and the pixels just inside them check both.
    const QImage selected = PaintItem(menu, 1300, rcItem, true);
    EXPECT_EQ(Pixel(selected, 0, 0), kHighlight);
    EXPECT_EQ(Pixel(selected, 119, 19), kHighlight);
    EXPECT_EQ(Pixel(selected, 1, 1), kSelection);
    EXPECT_EQ(Pixel(selected, 118, 18), kSelection);

    // a separator is a line at half height from x = 30 to the last pixel but one
    CIconMenuPopup separatorOnly(nullptr);
    separatorOnly.addSeparator();
    CIconMenu::PreparePopup(&separatorOnly, std::vector<const CMenuToolBar*>{});
    const QImage separator = PaintItem(separatorOnly, 0, QRect(0, 0, 120, 8), false);
    // The line sits at y = 4 of an 8-pixel item and runs from x = 30 to x = 118, which gives a
    // width of 89.
    EXPECT_EQ(BoundsOf(separator, kSeparator), QRect(30, 4, 89, 1));

    const QImage checked = PaintItem(menu, 1302, rcItem, false);
    // A checked item gets a highlight-bordered box from (1, 1) to (19, 18) inside the band, and
    // the band shows again at x = 20. The box's inside is kSelection, or kSelectedCheck when the
    // item is selected.
    EXPECT_EQ(Pixel(checked, 1, 1), kHighlight);
    EXPECT_EQ(Pixel(checked, 19, 18), kHighlight);
    EXPECT_EQ(Pixel(checked, 20, 10), kBand);
    EXPECT_EQ(Pixel(checked, 17, 3), kSelection);
    EXPECT_EQ(Pixel(PaintItem(menu, 1302, rcItem, true), 17, 3), kSelectedCheck);

    const QImage disabled = PaintItem(menu, 1303, rcItem, true);
    // A disabled item shows no selection even though bSelected is true. Its band is the face
    // colour lightened by AdjustHls(73, 0), and its text uses a darker face shade instead of
    // black.
    const QColor crPale = FromColorRef(AdjustHls(ToColorRef(kFace), 73, 0));
    EXPECT_EQ(Pixel(disabled, 5, 5), crPale);
    EXPECT_FALSE(BoundsOf(disabled, FromColorRef(AdjustHls(ToColorRef(kFace), -18, 0))).isEmpty())
        << "disabled text in the separator grey";
    EXPECT_TRUE(BoundsOf(disabled, Qt::black).isEmpty());
}

TEST_F(IconMenuTest, ImageIsLiftedOverItsShadowWhenHotAndGreyWhenDisabled) {
    const CMenuToolBar toolBar = FrameToolBar();
    CIconMenuPopup menu(nullptr);
    menu.AddCommand(271, "&Help");
    QAction* pDisabled = menu.AddCommand(272, "&Support");
    pDisabled->setEnabled(false);
    CIconMenu::PreparePopup(&menu, {&toolBar});
    const QRect rcItem(0, 20, 120, 20);

    // the red image has a one-pixel mask border, so its colour covers 14 x 14 pixels inside the 16 x 16
    EXPECT_EQ(BoundsOf(PaintItem(menu, 271, rcItem, false), kRed), QRect(4, 24, 14, 14));
    const QImage hot = PaintItem(menu, 271, rcItem, true);
    // When hot, the image moves one pixel up and left. A shadow derived from the highlight colour
    // appears one pixel down and right of the resting place, at (5, 25).
    EXPECT_EQ(BoundsOf(hot, kRed), QRect(3, 23, 14, 14));
    const QColor crShadow = FromColorRef(AdjustHls(ToColorRef(kHighlight), 50, -66));
    EXPECT_EQ(BoundsOf(hot, crShadow), QRect(5, 25, 14, 14));

    const QImage disabled = PaintItem(menu, 272, rcItem, false);
    const QColor crGrey = FromColorRef(AdjustHls(ToColorRef(kFace), -27, 0));
    // A disabled image keeps its resting place but is drawn in a grey derived from the face colour
    // instead of its own colours.
    EXPECT_EQ(BoundsOf(disabled, crGrey), QRect(4, 24, 14, 14));
    // No magenta within the item rectangle means every pixel of the item was painted.
    EXPECT_TRUE(BoundsOf(disabled.copy(rcItem), Qt::magenta).isEmpty()) << "no image of its own";
}

TEST_F(IconMenuTest, MnemonicChoosesTheMarkedCharacterOnly) {
    CIconMenuPopup menu(nullptr);
    menu.AddCommand(1400, "&Open");
    menu.addSeparator();
    menu.AddCommand(1402, "E&xit");
    menu.AddCommand(1403, "A&&B");
    CIconMenu::PreparePopup(&menu, std::vector<const CMenuToolBar*>{});
    struct SCase {
        QChar ch;
        uint32_t nFlags;
        uint32_t nResult;
    } cases[] = {
        {u'x', CIconMenu::MF_POPUP, 2u << 16 | 2},
        {u'X', CIconMenu::MF_POPUP, 2u << 16 | 2},
        {u'o', CIconMenu::MF_POPUP, 2u << 16 | 0},
        {u'b', CIconMenu::MF_POPUP, 0},
        {u'e', CIconMenu::MF_POPUP, 0},
        {u'x', CIconMenu::MF_POPUP | CIconMenu::MF_SYSMENU, 0},
        {u'x', 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.ch.toLatin1() << " flags " << c.nFlags);
        EXPECT_EQ(CIconMenu::FindMnemonic(&menu, c.ch, c.nFlags), c.nResult);
    }
}

TEST_F(IconMenuTest, PopupIsLaidOutAndChosenThroughTheMenuOperations) {
    const CMenuToolBar toolBar = FrameToolBar();
    CHostWindow owner;
    owner.m_arrToolBars = {&toolBar};
    CIconMenuPopup menu(&owner);
    menu.AddCommand(271, "&Help");
    menu.AddCommand(272, "&Support");
    menu.addSeparator();
    QAction* pExit = menu.AddCommand(1500, "E&xit");
    menu.AddCommand(1501, "A&&B");
    QSignalSpy triggered(&menu, &QMenu::triggered);

    // Shows the popup through QMenu itself, so layout, painting and keys all go through the
    // overridden menu operations rather than direct CIconMenu calls.
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.actionGeometry(menu.actions().at(0)).height(), 20);
    EXPECT_EQ(menu.actionGeometry(menu.actions().at(2)).height(), 8);
    // Items start at x = 1, inside a one-pixel frame, which is why the menu is 2 pixels wider than
    // one item.
    EXPECT_EQ(menu.actionGeometry(menu.actions().at(0)).left(), 1);
    EXPECT_EQ(menu.width(), CIconMenu::MeasureEntry(pExit).width() + 2);

    const QImage shown = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Pixel(shown, 1, 1), kBand);
    // The Help item starts at (1, 1), its image cell at (4, 4), and the colour inside the mask
    // border at (5, 5).
    EXPECT_EQ(BoundsOf(shown, kRed), QRect(5, 5, 14, 14)) << "the Help image at (3, 3) inside the frame";

    // 'b' matches no item, so the menu neither triggers an action nor closes.
    QTest::keyClick(&menu, 'b');
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_TRUE(menu.isVisible());
    // Unlike 'b', an uppercase 'X' does match the marked x of Exit; this triggers Exit once and
    // closes the menu.
    QTest::keyClick(&menu, 'X');
    ASSERT_EQ(triggered.count(), 1);
    EXPECT_EQ(triggered.at(0).at(0).value<QAction*>(), pExit);
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
