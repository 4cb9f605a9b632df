// SPDX-License-Identifier: MIT
#include "icon_button.h"
#include "widget_test_env.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QIconEngine>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

// These colours are used only for icons, so BoundsOf finds exactly the icon's pixels.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// A single pixmap, so the icon has exactly one size, nSize by nSize.
QIcon SolidIcon(int nSize, const QColor& color) {
    return QIcon(QPixmap::fromImage(Solid(nSize, nSize, color)));
}

// Glyphs drawn without smoothing, so that text pixels have exactly the colour they are drawn in.
void UseSharpFont(QWidget& widget) {
    QFont font = widget.font();
    font.setStyleStrategy(QFont::NoAntialias);
    widget.setFont(font);
}

// buttons are the ones held during the move; the event's own button is NoButton, as it is for any
// move. sendEvent delivers the event at once, with no real cursor involved.
void SendMove(QWidget& widget, const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void SendButton(QWidget& widget, QEvent::Type type, const QPoint& at) {
    // A press or double click reports the left button as held, and a release reports nothing held.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void SendLeave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// A shown, active window holding the button, so that hover can light up.
struct SActiveWindow {
    QWidget window;
    CIconButton* pButton;
    // The fatal ASSERT macros cannot be used in a constructor, so a window that fails to become
    // active only marks the test as failed.
    explicit SActiveWindow(const QString& strCaption = QString()) {
        auto* pLayout = new QVBoxLayout(&window);
        // The button is owned by the window and deleted along with it.
        pButton = new CIconButton(strCaption, &window);
        pLayout->addWidget(pButton);
        window.resize(120, 60);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

enum class EBorder { None, Raised, Sunken };

// Checks the one-pixel border: top row and left column but their last pixels in one colour, the right
// column and bottom row in the other; the inside stays the face.
void ExpectBorder(const QImage& image, EBorder border) {
    const int nW = image.width();
    const int nH = image.height();
    // With EBorder::None both colours stay the face, so there is no visible border.
    QColor crTopLeft = kFace;
    QColor crBottomRight = kFace;
    if (border == EBorder::Raised) {
        crTopLeft = kLight;
        crBottomRight = kShadow;
    } else if (border == EBorder::Sunken) {
        crTopLeft = kShadow;
        crBottomRight = kLight;
    }
    // The loop stops one short of the width, because the top-right pixel belongs to the right
    // column's colour.
    for (int nX = 0; nX < nW - 1; ++nX)
        ASSERT_EQ(Pixel(image, nX, 0), crTopLeft) << "top row x=" << nX;
    for (int nY = 0; nY < nH - 1; ++nY)
        ASSERT_EQ(Pixel(image, 0, nY), crTopLeft) << "left column y=" << nY;
    for (int nY = 0; nY < nH; ++nY)
        ASSERT_EQ(Pixel(image, nW - 1, nY), crBottomRight) << "right column y=" << nY;
    for (int nX = 0; nX < nW; ++nX)
        ASSERT_EQ(Pixel(image, nX, nH - 1), crBottomRight) << "bottom row x=" << nX;
    ASSERT_EQ(Pixel(image, 1, 1), kFace);
    ASSERT_EQ(Pixel(image, nW - 2, nH - 2), kFace);
}

TEST(IconButtonTest, BorderFollowsHoverAndPressWhileFocusChangesNothing) {
    SActiveWindow shown;
    CIconButton& button = *shown.pButton;
    button.setFixedSize(40, 24);
    // Lets the fixed size take effect in the layout before the first render.
    QApplication::processEvents();

    ExpectBorder(Render(button), EBorder::None);
    const QImage unfocused = Render(button);
    button.setFocus();
    ASSERT_TRUE(button.hasFocus());
    EXPECT_EQ(Render(button), unfocused) << "a focused button looks like an unfocused one, no focus rectangle";

    SendMove(button, QPoint(10, 10));
    ASSERT_TRUE(button.IsHover());
    ExpectBorder(Render(button), EBorder::Raised);

    // A press inside the button makes it down and sunken; a release over it goes back to raised,
    // because it is still hovered.
    SendButton(button, QEvent::MouseButtonPress, QPoint(10, 10));
    ASSERT_TRUE(button.isDown());
    ExpectBorder(Render(button), EBorder::Sunken);
    SendButton(button, QEvent::MouseButtonRelease, QPoint(10, 10));
    ExpectBorder(Render(button), EBorder::Raised);

    SendLeave(button);
    EXPECT_FALSE(button.IsHover());
    ExpectBorder(Render(button), EBorder::None);
}

TEST(IconButtonTest, EnteredWithTheLeftButtonHeldDoesNotLightUpUntilReleased) {
    SActiveWindow shown;
    CIconButton& button = *shown.pButton;
    // Entering with the left button held starts no hover, and neither does a second move that
    // still has it held.
    SendMove(button, QPoint(5, 5), Qt::LeftButton);
    EXPECT_FALSE(button.IsHover());
    SendMove(button, QPoint(6, 5), Qt::LeftButton);
    EXPECT_FALSE(button.IsHover());
    // The first move with no button held lights it.
    SendMove(button, QPoint(7, 5));
    EXPECT_TRUE(button.IsHover());
    // once lit, a move with the button held keeps the light while over the button, and a move off it ends it
    SendMove(button, QPoint(8, 5), Qt::LeftButton);
    EXPECT_TRUE(button.IsHover());
    SendMove(button, QPoint(-5, 5), Qt::LeftButton);
    EXPECT_FALSE(button.IsHover());
}

TEST(IconButtonTest, HoverEndsOnFocusLossDeactivationAndDisabling) {
    SActiveWindow shown;
    CIconButton& button = *shown.pButton;
    auto* pOther = new QLineEdit(&shown.window);
    shown.window.layout()->addWidget(pOther);
    pOther->show();

    // Each of the three cases starts from a fresh hover, so each one shows on its own that it ends
    // the hover.
    button.setFocus();
    SendMove(button, QPoint(5, 5));
    ASSERT_TRUE(button.IsHover());
    pOther->setFocus();
    EXPECT_FALSE(button.IsHover()) << "focus loss";

    SendMove(button, QPoint(5, 5));
    ASSERT_TRUE(button.IsHover());
    QWidget otherWindow;
    otherWindow.show();
    otherWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
    EXPECT_FALSE(button.IsHover()) << "deactivation";

    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    SendMove(button, QPoint(5, 5));
    ASSERT_TRUE(button.IsHover());
    button.setEnabled(false);
    EXPECT_FALSE(button.IsHover()) << "disabling";
}

TEST(IconButtonTest, NoHoverWithoutAnActiveWindow) {
    CIconButton button("Open");
    button.resize(40, 20);
    // The button is never shown and no window is active, so a move over it must not light it.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    SendMove(button, QPoint(5, 5));
    EXPECT_FALSE(button.IsHover());
}

TEST(IconButtonTest, DisablingHandsTheFocusToTheNextTabStopEvenWithoutHavingIt) {
    QDialog dialog;
    auto* pLayout = new QVBoxLayout(&dialog);
    auto* pFirst = new QLineEdit(&dialog);
    auto* pButton = new CIconButton("Remove", &dialog);
    auto* pAfter = new QLineEdit(&dialog);
    pLayout->addWidget(pFirst);
    pLayout->addWidget(pButton);
    pLayout->addWidget(pAfter);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    // The focus is on the first edit, not on the button, when the button is disabled.
    pFirst->setFocus();
    pButton->setEnabled(false);
    EXPECT_TRUE(pAfter->hasFocus());

    // the search wraps round to the first tab stop of the parent
    pButton->setEnabled(true);
    // With the order First, After, Button, the stop after the button wraps round to pFirst.
    QWidget::setTabOrder(pAfter, pButton);
    QWidget::setTabOrder(pFirst, pAfter);
    pButton->setEnabled(false);
    EXPECT_TRUE(pFirst->hasFocus());
}

TEST(IconButtonTest, DisablingTheOnlyTabStopGivesTheFocusToTheParent) {
    QWidget window;
    auto* pPanel = new QWidget(&window);
    // The panel takes no tab focus, so the button is the only tab stop and the focus can only go
    // up to its parent.
    pPanel->setFocusPolicy(Qt::ClickFocus);
    auto* pButton = new CIconButton("Browse", pPanel);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pButton->setFocus();
    pButton->setEnabled(false);
    EXPECT_TRUE(pPanel->hasFocus());
}

TEST(IconButtonTest, DoubleClickGivesTwoClicks) {
    CIconButton button("Next");
    button.resize(50, 20);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    const QPoint at(10, 10);
    SendButton(button, QEvent::MouseButtonPress, at);
    SendButton(button, QEvent::MouseButtonRelease, at);
    SendButton(button, QEvent::MouseButtonPress, at);
    // In this sequence the double click follows its own press, and it must not count as a third
    // click.
    SendButton(button, QEvent::MouseButtonDblClick, at);
    SendButton(button, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(clicks.count(), 2);

    // also when the second press arrives only as the double click
    clicks.clear();
    SendButton(button, QEvent::MouseButtonPress, at);
    SendButton(button, QEvent::MouseButtonRelease, at);
    // Here no second press arrives, so the double click itself stands as the press of the second
    // click.
    SendButton(button, QEvent::MouseButtonDblClick, at);
    SendButton(button, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(IconButtonTest, EnterInTheDialogPressesTheDefaultButton) {
    QDialog dialog;
    auto* pLayout = new QVBoxLayout(&dialog);
    auto* pEdit = new QLineEdit(&dialog);
    auto* pNext = new CIconButton("&Next", &dialog);
    auto* pClose = new CIconButton("&Close", &dialog);
    pLayout->addWidget(pEdit);
    pLayout->addWidget(pNext);
    pLayout->addWidget(pClose);
    pNext->setDefault(true);
    EXPECT_TRUE(pNext->IsDefault());
    EXPECT_FALSE(pClose->IsDefault());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    pEdit->setFocus();
    QSignalSpy nextClicks(pNext, &QAbstractButton::clicked);
    QSignalSpy closeClicks(pClose, &QAbstractButton::clicked);
    // Return in the line edit clicks only the default button.
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(nextClicks.count(), 1);
    EXPECT_EQ(closeClicks.count(), 0);
}

struct SIconCase {
    const char* pszName;
    QSize buttonSize;
    int nIconSize;
    QString strCaption;
    bool bPressed;
    // expected is clipped to the button, so an icon bigger than the button shows only its visible
    // part.
    QRect expected; // where the icon's pixels end up, clipped to the button
};

TEST(IconButtonTest, IconIsPlacedWithSignedHalvesTruncatedTowardZero) {
    // Worked numbers: (40 - 16) / 2 = 12 and (30 - 16) / 2 = 7; (41 - 16) / 2 = 12; (31 - 32) / 2
    // = 0; with a caption, x is 3 and y is (24 - 16) / 2 = 4; pressed adds 1 to both.
    const SIconCase cases[] = {
        {"empty caption centres", QSize(40, 30), 16, QString(), false, QRect(12, 7, 16, 16)},
        {"odd spare pixel goes right", QSize(41, 31), 16, QString(), false, QRect(12, 7, 16, 16)},
        {"32 on 31 rows starts at the top and loses its last row", QSize(50, 31), 32, QString(), false,
         QRect(9, 0, 32, 31)},
        {"wider than the button", QSize(31, 40), 32, QString(), false, QRect(0, 4, 31, 32)},
        {"caption puts it 3 in", QSize(80, 24), 16, "Open", false, QRect(3, 4, 16, 16)},
        {"pressed moves it by one", QSize(80, 24), 16, "Open", true, QRect(4, 5, 16, 16)},
        {"pressed without caption", QSize(40, 30), 16, QString(), true, QRect(13, 8, 16, 16)},
    };
    for (const SIconCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CIconButton button(c.strCaption);
        button.setFixedSize(c.buttonSize);
        // AttachIcons returns 0 when the icon is taken, as LoadIcons does below.
        EXPECT_EQ(button.AttachIcons(SolidIcon(c.nIconSize, kRed)), 0);
        // setDown draws the pressed state without any mouse event.
        button.setDown(c.bPressed);
        EXPECT_EQ(BoundsOf(Render(button), kRed), c.expected);
    }
}

// A red square icon whose first row and first column are blue, so that a test sees which edges were cut off.
QIcon EdgeMarkedIcon(int nSize) {
    // The blue row and column overwrite the red at row 0 and column 0.
    QImage image = Solid(nSize, nSize, kRed);
    for (int i = 0; i < nSize; ++i) {
        image.setPixelColor(i, 0, kBlue);
        image.setPixelColor(0, i, kBlue);
    }
    return QIcon(QPixmap::fromImage(image));
}

TEST(IconButtonTest, IconLargerThanTheButtonKeepsItsFirstRowAndColumn) {
    // (31 - 32) / 2 is 0, not -1: the icon starts at the edge and loses its last row or column, not its first
    const struct {
        const char* pszName;
        QSize buttonSize;
        // The blue row spans x 9 to 40 and the blue column y 0 to 30, so their joint bounds show
        // that both kept their first line.
        QRect expectedMarks;
    } cases[] = {
        {"31 rows", QSize(50, 31), QRect(9, 0, 32, 31)},
        {"31 columns", QSize(31, 40), QRect(0, 4, 31, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CIconButton button;
        button.setFixedSize(c.buttonSize);
        button.AttachIcons(EdgeMarkedIcon(32));
        EXPECT_EQ(BoundsOf(Render(button), kBlue), c.expectedMarks);
    }
}

// The icon sits at x 3 and is 16 wide, so the caption's space begins at x 19 and runs to the right
// edge.
TEST(IconButtonTest, CaptionIsCentredInTheSpaceRightOfTheIcon) {
    CIconButton button("Open");
    button.setFixedSize(100, 24);
    UseSharpFont(button);
    button.AttachIcons(SolidIcon(16, kRed));
    const QRect text = BoundsOf(Render(button), Qt::black);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), 19);
    // centred in x from 19 to 100 within the glyphs' side bearings
    EXPECT_LE(std::abs((text.left() - 19) - (100 - 1 - text.right())), 4);
    EXPECT_LE(std::abs(text.top() - (23 - text.bottom())), 4);
}

TEST(IconButtonTest, SecondIconShowsOnlyWhileNeitherHoveredNorPressed) {
    SActiveWindow shown;
    CIconButton& button = *shown.pButton;
    button.setFixedSize(40, 30);
    button.AttachIcons(SolidIcon(16, kRed), SolidIcon(16, kBlue));
    QApplication::processEvents();
    // At rest only the second icon, blue, shows.
    EXPECT_TRUE(BoundsOf(Render(button), kRed).isEmpty());
    EXPECT_FALSE(BoundsOf(Render(button), kBlue).isEmpty());
    SendMove(button, QPoint(5, 5));
    EXPECT_FALSE(BoundsOf(Render(button), kRed).isEmpty());
    EXPECT_TRUE(BoundsOf(Render(button), kBlue).isEmpty());
    // Leave ends the hover; setDown then shows that a press alone also brings back the first icon.
    SendLeave(button);
    button.setDown(true);
    EXPECT_FALSE(BoundsOf(Render(button), kRed).isEmpty());
}

// An engine that reports no sizes, giving an icon that is not null but whose size cannot be read.
class CSizelessIconEngine : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QIconEngine* clone() const override { return new CSizelessIconEngine; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
};

TEST(IconButtonTest, LoadIconsByIdAndAnUnreadableIconLeavesNone) {
    // SetIconProvider returns the provider it replaces, which is put back at the end of the test.
    const auto previous = CIconButton::SetIconProvider([](int nId) {
        if (nId == 137)
            return SolidIcon(32, kRed);
        if (nId == 99)
            return QIcon(new CSizelessIconEngine);
        return QIcon();
    });
    CIconButton button;
    button.setFixedSize(40, 40);
    EXPECT_EQ(button.LoadIcons(137, 0), 0);
    // With no caption, the 32-pixel icon is centred in 40 by 40 at (40 - 32) / 2 = 4.
    EXPECT_EQ(BoundsOf(Render(button), kRed), QRect(4, 4, 32, 32));
    EXPECT_EQ(button.LoadIcons(500, 0), 0) << "an unknown id gives no icon, and no failure";
    EXPECT_TRUE(BoundsOf(Render(button), kRed).isEmpty());
    button.LoadIcons(137, 0);
    // The first icon loads, but the second one's size cannot be read, so the call gives 1.
    EXPECT_EQ(button.LoadIcons(137, 99), 1) << "an icon whose size cannot be read";
    EXPECT_TRUE(BoundsOf(Render(button), kRed).isEmpty()) << "both icons are dropped";
    // Puts the earlier provider back, so that later tests do not see this one.
    CIconButton::SetIconProvider(previous);
}

TEST(IconButtonTest, DisabledButtonIsEmbossed) {
    CIconButton button("Del All");
    button.setFixedSize(90, 24);
    UseSharpFont(button);
    button.AttachIcons(SolidIcon(16, Qt::black));
    button.setEnabled(false);
    const QImage image = Render(button);
    EXPECT_TRUE(BoundsOf(image, Qt::black).isEmpty()) << "neither icon nor caption in its own colour";
    // the icon's shape in shadow at its place, the light copy showing one pixel right and down of it
    EXPECT_EQ(BoundsOf(image.copy(0, 0, 21, 24), kShadow), QRect(3, 4, 16, 16));
    // (19, 20) is covered only by the light copy, shifted one pixel right and down; (3, 20) is
    // below the shadow and left of the light copy, so it stays the face.
    EXPECT_EQ(Pixel(image, 19, 20), kLight);
    EXPECT_EQ(Pixel(image, 3, 20), kFace);
    // The caption lies right of column 21; its light copy's corner is one pixel right of and one
    // pixel below the shadow's corner.
    const QRect shadowText = BoundsOf(image.copy(21, 0, 69, 24), kShadow);
    const QRect lightText = BoundsOf(image.copy(21, 0, 69, 24), kLight);
    ASSERT_FALSE(shadowText.isEmpty());
    EXPECT_EQ(lightText.bottomRight(), shadowText.bottomRight() + QPoint(1, 1));
}

TEST(IconButtonTest, FaceAndTextColoursAreThoseAtConstruction) {
    CIconButton button("Help");
    button.setFixedSize(50, 20);
    UseSharpFont(button);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    QApplication::setPalette(palette);
    const QImage image = Render(button);
    // The shared palette is restored before the checks, so a failure does not carry the changed
    // palette into other tests.
    ApplyTestPalette();
    // The palette was changed after construction, so the button still draws in the test palette's
    // face and black text.
    EXPECT_EQ(Pixel(image, 2, 2), kFace);
    EXPECT_FALSE(BoundsOf(image, Qt::black).isEmpty());
    EXPECT_TRUE(BoundsOf(image, QColor(200, 0, 0)).isEmpty());
}

// Tab shows where the focus is; the same focus taken with the mouse keeps the button as drawn.
TEST(IconButtonTest, AFocusMarkShowsOnlyForAFocusThatCameFromTheKeyboard) {
    QDialog window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pEdit = new QLineEdit(&window);
    auto* pButton = new CIconButton("Next", &window);
    pButton->setFixedSize(80, 30);
    pLayout->addWidget(pEdit);
    pLayout->addWidget(pButton);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // OtherFocusReason keeps this focus from counting as keyboard focus anywhere.
    pEdit->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = Render(*pButton);

    // A click gives the button the focus by mouse, which must leave it looking as it did before.
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_TRUE(pButton->hasFocus());
    EXPECT_FALSE(pButton->HasKeyboardFocus());
    EXPECT_EQ(Render(*pButton), unfocused) << "the mouse look stays as drawn";

    pEdit->setFocus(Qt::OtherFocusReason);
    // Tab from the edit brings the focus from the keyboard, which shows the mark.
    QTest::keyClick(pEdit, Qt::Key_Tab);
    ASSERT_TRUE(pButton->hasFocus());
    EXPECT_TRUE(pButton->HasKeyboardFocus());
    const QImage marked = Render(*pButton);
    EXPECT_NE(marked, unfocused);
    // the mark is a dotted frame two pixels inside the edge, in the caption's colour; the edge stays
    int nDots = 0;
    for (int nX = 0; nX < marked.width(); ++nX) {
        nDots += Pixel(marked, nX, 2) == Qt::black ? 1 : 0;
        EXPECT_EQ(Pixel(marked, nX, 0), kFace);
    }
    // The mark on row 2 is dotted, not solid: it covers at least a quarter of the width but stays
    // well short of all of it.
    EXPECT_GE(nDots, marked.width() / 4);
    EXPECT_LT(nDots, marked.width() - 4);

    // the window left and entered again keeps the mark
    QFocusEvent leaving(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // Focus going out and coming back with ActiveWindowFocusReason, as when the window is left and
    // entered again, keeps the keyboard mark.
    QApplication::sendEvent(pButton, &leaving);
    QFocusEvent returning(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(pButton, &returning);
    EXPECT_EQ(Render(*pButton), marked);

    // Shift+Tab moves the focus back to the edit, and the button is drawn as before.
    QTest::keyClick(pButton, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(pEdit->hasFocus());
    EXPECT_EQ(Render(*pButton), unfocused) << "the mark goes with the focus";
}

} // namespace
