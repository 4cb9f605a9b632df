// SPDX-License-Identifier: MIT
#include "link_label.h"
#include "recording_shell.h"
#include "system_colors.h"
#include "widget_test_env.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

const QColor kBlue(0, 0, 255);
const char* const kSite = "https://www.example.com/";

// Sends the move synchronously with no button held, so the label's cursor can be checked on the
// very next line without running an event loop.
void SendMove(QWidget& widget, const QPoint& at) {
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Sends a press and then a release at the same point. The release reports no buttons still held,
// because the one that was pressed has just gone up.
void SendClick(QWidget& widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// A bare Leave event, as when the pointer exits the label. The hover test relies on it to disarm
// the hand cursor.
void SendLeave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// A welcome-page-like parent with a known font, and the link on it, painted once so its font exists.
struct SLinkOnPage {
    // Owns the link through Qt's parent-child link, so the label is deleted along with the page
    // and never separately.
    QWidget page;
    CLinkLabel* pLink;
    // The underlined text's width and line height in the page font. The tests treat it as both the
    // drawn extent and the clickable area, starting at the label's top-left corner.
    QSize textSize;
    SLinkOnPage() {
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        // Without antialiasing, glyph and underline pixels are not blended with the background, so
        // the exact colour comparisons below can match them.
        font.setStyleStrategy(QFont::NoAntialias);
        page.setFont(font);
        pLink = new CLinkLabel("www.example.com", &page);
        pLink->SetTarget(kSite);
        pLink->setGeometry(0, 0, 200, 40);
        // Measured with the underline on, to match the font the link draws with.
        font.setUnderline(true);
        const QFontMetrics metrics(font);
        textSize = QSize(metrics.horizontalAdvance("www.example.com"), metrics.height());
        Render(*pLink);
    }
};

// The blue bounds must start within a pixel of the left edge and end within the text's line
// height. That shows the text sits at the top of the 40-pixel-high label rather than centred in
// it.
TEST(LinkLabelTest, DrawsBlueUnderlinedTextFromTheTopLeftCorner) {
    SLinkOnPage link;
    const QImage image = Render(*link.pLink);
    const QRect blue = BoundsOf(image, kBlue);
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_LE(blue.left(), 1);
    EXPECT_LE(blue.bottom(), link.textSize.height());
    // the underline: one row blue across nearly the whole text width
    int nLongestRun = 0;
    for (int nY = blue.top(); nY <= blue.bottom(); ++nY) {
        int nRun = 0;
        for (int nX = 0; nX < link.textSize.width(); ++nX)
            nRun += Pixel(image, nX, nY) == kBlue ? 1 : 0;
        nLongestRun = std::max(nLongestRun, nRun);
    }
    EXPECT_GE(nLongestRun, link.textSize.width() - 2);
}

TEST(LinkLabelTest, HandShowsFromTheSecondMoveOverTheText) {
    SLinkOnPage link;
    CLinkLabel& label = *link.pLink;
    const QPoint onText(5, 5);
    const QPoint besideText(link.textSize.width() + 5, 5);

    // After construction, the first move over the text only arms the leave notice, so the cursor
    // stays an arrow. The hand appears only from the second move on.
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor) << "the first move only arms the leave notice";
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    // Still inside the 200-pixel label but five pixels past the measured text, so it counts as off
    // the link.
    SendMove(label, besideText);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);

    // Leave both restores the arrow and disarms, so the next entry again needs two moves before
    // the hand appears.
    SendLeave(label);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor) << "back again, the first move re-arms only";
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(LinkLabelTest, OnlyALeftClickOnTheTextOpensTheTarget) {
    SLinkOnPage link;
    // Collects every target the link asks to open; they are read back through Targets().
    CRecordingShell shell;
    const int nW = link.textSize.width();
    const int nH = link.textSize.height();
    // The hit area is half-open. x equal to the text width and y equal to its height lie just
    // outside it, and the last pixel inside is (nW - 1, nH - 1), tried below.
    SendClick(*link.pLink, QPoint(nW, 2)); // just right of the text
    SendClick(*link.pLink, QPoint(2, nH)); // just below it
    SendClick(*link.pLink, QPoint(2, 2), Qt::RightButton);
    EXPECT_TRUE(shell.Targets().empty());
    SendClick(*link.pLink, QPoint(nW - 1, nH - 1));
    SendClick(*link.pLink, QPoint(0, 0));
    // Two left clicks inside the text, at opposite corners, each record the target once, in click
    // order.
    EXPECT_EQ(shell.Targets(), (std::vector<std::string>{kSite, kSite}));
}

TEST(LinkLabelTest, TextIsReadOnceAtAttach) {
    SLinkOnPage link;
    const QImage before = Render(*link.pLink);
    // Changing the label text after construction changes neither LinkText() nor the drawing.
    link.pLink->setText("something else entirely");
    EXPECT_EQ(link.pLink->LinkText(), "www.example.com");
    EXPECT_EQ(Render(*link.pLink), before);
}

TEST(LinkLabelTest, WithoutAParentFontNothingOpens) {
    CRecordingShell shell;
    CLinkLabel label("www.example.com");
    label.SetTarget(kSite);
    label.resize(200, 40);
    Render(label);
    // Two moves would show the hand on a label with a parent. Without a parent font, the cursor
    // stays an arrow and a click opens nothing.
    SendMove(label, QPoint(2, 2));
    SendMove(label, QPoint(2, 2));
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    SendClick(label, QPoint(2, 2));
    EXPECT_TRUE(shell.Targets().empty());
}

TEST(LinkLabelTest, TabReachesTheLinkAndEnterOrSpaceOpensItWithAFocusMark) {
    CRecordingShell shell;
    QWidget window;
    auto* pEdit = new QLineEdit(&window);
    pEdit->setGeometry(0, 0, 100, 20);
    auto* pLink = new CLinkLabel("www.example.com", &window);
    pLink->SetTarget(kSite);
    pLink->setGeometry(0, 30, 200, 20);
    // The window is shown and made active because Tab and key clicks only move focus inside an
    // active window.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pEdit->setFocus(Qt::OtherFocusReason);
    // Taken while the edit holds the focus; it is compared again at the end to show that no focus
    // mark is left.
    const QImage unfocused = Render(*pLink);

    QTest::keyClick(pEdit, Qt::Key_Tab);
    ASSERT_TRUE(pLink->hasFocus());
    EXPECT_TRUE(pLink->HasKeyboardFocus());
    EXPECT_NE(Render(*pLink), unfocused) << "a focus that came from the keyboard is marked";
    QTest::keyClick(pLink, Qt::Key_Return);
    QTest::keyClick(pLink, Qt::Key_Space);
    QTest::keyClick(pLink, Qt::Key_Enter);
    QTest::keyClick(pLink, Qt::Key_A);
    // Return, Space and keypad Enter each open the target once; the letter A is ignored, which
    // leaves exactly three entries.
    EXPECT_EQ(shell.Targets(), (std::vector<std::string>(3, kSite)));

    // a click opens the link without taking the focus
    pEdit->setFocus(Qt::OtherFocusReason);
    SendClick(*pLink, QPoint(2, 2));
    EXPECT_TRUE(pEdit->hasFocus());
    EXPECT_EQ(Render(*pLink), unfocused);
}

TEST(LinkLabelTest, TheLinkColourIsThePalettesAndReadsOnADarkWindow) {
    struct SCase {
        QColor crWindow;
        QColor crText;
        QColor crLink;
        bool bKeptAsIs;
    };
    // The first two cases keep the palette's link colour. In the third, pure blue on a near-black
    // window is not kept, and the test only requires the drawn colour to reach the contrast
    // threshold.
    const SCase cases[] = {
        {QColor(255, 255, 255), Qt::black, QColor(0, 0, 200), true},
        {QColor(49, 54, 59), QColor(239, 240, 241), QColor(61, 174, 233), true},
        // a theme link colour that reads poorly on its own window is moved toward the text colour
        {QColor(32, 35, 38), QColor(252, 252, 252), QColor(0, 0, 255), false},
    };
    for (const SCase& test : cases) {
        SLinkOnPage link;
        QPalette palette = link.pLink->palette();
        palette.setColor(QPalette::Window, test.crWindow);
        palette.setColor(QPalette::WindowText, test.crText);
        palette.setColor(QPalette::Link, test.crLink);
        link.pLink->setPalette(palette);
        const QImage image = Render(*link.pLink);
        // the colour of the underline, the longest run of one colour in the text's lowest rows
        QColor crDrawn;
        // Scans upward from the text's lowest row and takes the first row whose pixels at x = 1
        // and x = width - 3 agree. Render skips the window background, so rows the label leaves
        // unpainted stay magenta and are passed over.
        for (int nY = link.textSize.height() - 1; nY >= 0 && !crDrawn.isValid(); --nY) {
            const QColor crFirst = Pixel(image, 1, nY);
            if (crFirst == Qt::magenta || crFirst != Pixel(image, link.textSize.width() - 3, nY)) {
                continue;
            }
            crDrawn = crFirst;
        }
        ASSERT_TRUE(crDrawn.isValid());
        EXPECT_EQ(crDrawn == test.crLink, test.bKeptAsIs)
            << crDrawn.name().toStdString() << " for " << test.crLink.name().toStdString();
        // Whether the colour was kept or moved, the drawn underline must reach a contrast ratio of
        // at least 4.5 against the window.
        EXPECT_GE(ContrastRatio(crDrawn, test.crWindow), 4.5) << crDrawn.name().toStdString();
    }
}

} // namespace
