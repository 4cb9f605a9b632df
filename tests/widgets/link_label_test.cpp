#include "link_label.h"
#include "recording_shell.h"
#include "widget_test_env.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace widget_test;

namespace {

const QColor kBlue(0, 0, 255);
const char* const kSite = "https://www.example.com/";

void SendMove(QWidget& widget, const QPoint& at) {
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void SendClick(QWidget& widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

void SendLeave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// A welcome-page-like parent with a known font, and the link on it, painted once so its font exists.
struct SLinkOnPage {
    QWidget page;
    CLinkLabel* pLink;
    QSize textSize;
    SLinkOnPage() {
        QFont font("DejaVu Sans");
        font.setPixelSize(12);
        font.setStyleStrategy(QFont::NoAntialias);
        page.setFont(font);
        pLink = new CLinkLabel("www.example.com", &page);
        pLink->SetTarget(kSite);
        pLink->setGeometry(0, 0, 200, 40);
        font.setUnderline(true);
        const QFontMetrics metrics(font);
        textSize = QSize(metrics.horizontalAdvance("www.example.com"), metrics.height());
        Render(*pLink);
    }
};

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

    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor) << "the first move only arms the leave notice";
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    SendMove(label, besideText);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);

    SendLeave(label);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor) << "back again, the first move re-arms only";
    SendMove(label, onText);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(LinkLabelTest, OnlyALeftClickOnTheTextOpensTheTarget) {
    SLinkOnPage link;
    CRecordingShell shell;
    const int nW = link.textSize.width();
    const int nH = link.textSize.height();
    SendClick(*link.pLink, QPoint(nW, 2)); // just right of the text
    SendClick(*link.pLink, QPoint(2, nH)); // just below it
    SendClick(*link.pLink, QPoint(2, 2), Qt::RightButton);
    EXPECT_TRUE(shell.Targets().empty());
    SendClick(*link.pLink, QPoint(nW - 1, nH - 1));
    SendClick(*link.pLink, QPoint(0, 0));
    EXPECT_EQ(shell.Targets(), (std::vector<std::string>{kSite, kSite}));
}

TEST(LinkLabelTest, TextIsReadOnceAtAttach) {
    SLinkOnPage link;
    const QImage before = Render(*link.pLink);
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
    SendMove(label, QPoint(2, 2));
    SendMove(label, QPoint(2, 2));
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    SendClick(label, QPoint(2, 2));
    EXPECT_TRUE(shell.Targets().empty());
}

} // namespace
