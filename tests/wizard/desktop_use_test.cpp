// SPDX-License-Identifier: MIT
// The wizard used from the keyboard, by assistive technology and under a dark palette, offscreen: the
// focus chain, Enter in the input boxes, the accessible names, and the contrast of the page titles.
#include "caption_banner.h"
#include "chooser_seam.h"
#include "dlg_extract.h"
#include "dlg_image.h"
#include "dlg_wizard.h"
#include "icon_button.h"
#include "icon_menu_popup.h"
#include "link_label.h"
#include "payload_writer.h"
#include "quelm_project.h"
#include "recording_message_box.h"
#include "recording_shell.h"
#include "resource_ids.h"
#include "system_colors.h"
#include "temp_dir.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Each test starts with the shared project state and the chooser's queued answer cleared, and with
// a shown, active wizard. TearDown destroys the wizard before clearing that state again.
class DesktopUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        theProject.Reset();
        CChooserSeam::ClearNextAnswer();
        MakeWizard();
    }
    void TearDown() override {
        m_pWizard.reset();
        CChooserSeam::ClearNextAnswer();
        theProject.Reset();
    }
    void MakeWizard() {
        m_pWizard = std::make_unique<CDlgWizard>();
        m_pWizard->show();
        m_pWizard->activateWindow();
        // A failed fatal assertion here returns only from MakeWizard; the calling test keeps
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWizard.get()));
    }

    QWidget* Control(int nPage, int nId) const { return m_pWizard->Page(nPage)->GetDlgItem(nId); }
    QWidget* FrameControl(int nId) const {
        // Only the wizard's direct children are searched, so the frame's buttons are found by
        // their "dlgItem<id>" name and the pages' controls are not.
        return m_pWizard->findChild<QWidget*>(QStringLiteral("dlgItem%1").arg(nId), Qt::FindDirectChildrenOnly);
    }
    std::string Carrier() {
        const std::string strPath = m_dir.File("carrier.png");
        // Writes a PNG carrying a one-file payload, "a.txt" holding "A", to the same temporary
        // path on every call. Queued as the chooser's answer, it lets the image page accept an
        // image.
        CPayloadWriter::FromImageFile(TestDataPath("image.png")).AddFile("a.txt", "A").WriteTo(strPath);
        return strPath;
    }
    // What holds the focus, for a failure's message.
    static std::string FocusName() {
        const QWidget* pFocus = QApplication::focusWidget();
        return pFocus == nullptr
                   ? "nothing"
                   : std::string(pFocus->metaObject()->className()) + " " + pFocus->objectName().toStdString() +
                         " in " + (pFocus->parentWidget() ? pFocus->parentWidget()->metaObject()->className() : "");
    }
    // The widgets that hold the focus, one Tab after the other, starting from pStart.
    std::vector<QWidget*> TabWalk(QWidget* pStart, int nSteps) {
        pStart->setFocus(Qt::OtherFocusReason);
        std::vector<QWidget*> arrVisited;
        for (int i = 0; i < nSteps; ++i) {
            // Each Tab goes to whatever holds the focus now. The start widget shows up in the list
            // only if the ring comes back to it; for example, TabWalk(pHelp, 4) ending at pHelp
            // shows a ring of four.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            arrVisited.push_back(QApplication::focusWidget());
        }
        return arrVisited;
    }

    CTempDir m_dir;
    CRecordingMessageBox m_messages;
    CRecordingShell m_shell;
    std::unique_ptr<CDlgWizard> m_pWizard;
};

TEST_F(DesktopUseTest, TabRunsThroughThePageThenBackNextCloseAndHelp) {
    QWidget* pBack = FrameControl(IDC_BACK);
    QWidget* pNext = FrameControl(IDC_NEXT);
    QWidget* pClose = FrameControl(IDOK_BUTTON);
    QWidget* pHelp = FrameControl(IDC_HELP_BUTTON);
    // the welcome page: the link, then the frame (Back is hidden there)
    QWidget* pLink = Control(0, IDC_LINK);
    // On the welcome page, Tab from Help wraps to the page's link and then to the frame buttons,
    // skipping the hidden Back.
    EXPECT_EQ(TabWalk(pHelp, 4), (std::vector<QWidget*>{pLink, pNext, pClose, pHelp}));

    m_pWizard->OnNext();
    QWidget* pPath = Control(1, IDC_PATH);
    QWidget* pOpen = Control(1, IDC_OPEN);
    EXPECT_EQ(TabWalk(pHelp, 6), (std::vector<QWidget*>{pPath, pOpen, pBack, pNext, pClose, pHelp}));

    // With an image chosen, the first Next leaves the image page and the second goes on from the
    // file list to the extract page.
    CChooserSeam::SetNextAnswer(Carrier());
    static_cast<CDlgImage*>(m_pWizard->Page(1))->OnOpen();
    m_pWizard->OnNext();
    m_pWizard->OnNext();
    ASSERT_EQ(m_pWizard->CurrentPage(), 3);
    const std::vector<QWidget*> arrExpected = {
        Control(3, IDC_TARGET), Control(3, IDC_BROWSE), Control(3, IDC_CLEAN), pBack, pNext, pClose, pHelp};
    EXPECT_EQ(TabWalk(pHelp, 7), arrExpected) << "the password box is hidden for an unprotected payload";
    // Backtab walks the same ring the other way
    pBack->setFocus(Qt::OtherFocusReason);
    // Backtab from the first frame button lands on the page's last control.
    QTest::keyClick(pBack, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Control(3, IDC_CLEAN));
    // the frame button reached with Tab shows its focus mark
    TabWalk(Control(3, IDC_CLEAN), 1);
    EXPECT_TRUE(static_cast<CIconButton*>(pBack)->HasKeyboardFocus());
}

TEST_F(DesktopUseTest, EnterInAnInputBoxActsAsNextOrDone) {
    m_pWizard->OnNext();
    // without an image Enter asks as Next does
    QTest::keyClick(Control(1, IDC_PATH), Qt::Key_Return);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Please select a valid image file first!"});
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);

    CChooserSeam::SetNextAnswer(Carrier());
    static_cast<CDlgImage*>(m_pWizard->Page(1))->OnOpen();
    QTest::keyClick(Control(1, IDC_PATH), Qt::Key_Enter);
    EXPECT_EQ(m_pWizard->CurrentPage(), 2);
    m_pWizard->OnNext();
    ASSERT_EQ(m_pWizard->CurrentPage(), 3);

    // Enter on the check box does not go on
    m_messages.Clear();
    // On the check box, Return neither advances nor shows a message.
    QTest::keyClick(Control(3, IDC_CLEAN), Qt::Key_Return);
    EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    EXPECT_TRUE(m_messages.Texts().empty());

    // Done from the target box: the folder is checked and the run starts
    auto* pTarget = static_cast<QLineEdit*>(Control(3, IDC_TARGET));
    pTarget->setText(QString::fromStdString(m_dir.File("missing")));
    // A folder that does not exist is refused with a message, and the page stays.
    QTest::keyClick(pTarget, Qt::Key_Return);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"The target directory isn't exist"});
    EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    pTarget->setText(QString::fromStdString(m_dir.Path().string()));
    // With an existing folder the extraction runs, the wizard returns to the welcome page, and the
    // payload file is written into that folder.
    QTest::keyClick(pTarget, Qt::Key_Return);
    EXPECT_EQ(m_pWizard->CurrentPage(), 0);
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("a.txt")));
}

TEST_F(DesktopUseTest, EnterPressesTheFocusedButtonOfTheFrameOrThePage) {
    // Enter on a button reached with Tab does what Space does
    m_pWizard->OnNext();
    struct SCase {
        QWidget* pButton;
        int nPageAfter;
    };
    // No image has been chosen, so Next's check fails and the wizard stays on page 1, while Back
    // returns to page 0. Page 1 is shown again before each case.
    const SCase cases[] = {{FrameControl(IDC_BACK), 0}, {FrameControl(IDC_NEXT), 1}};
    for (Qt::Key eKey : {Qt::Key_Return, Qt::Key_Enter}) {
        for (const SCase& c : cases) {
            m_pWizard->ShowPage(1);
            c.pButton->setFocus(Qt::TabFocusReason);
            QTest::keyClick(c.pButton, eKey);
            EXPECT_EQ(m_pWizard->CurrentPage(), c.nPageAfter) << c.pButton->objectName().toStdString();
        }
    }

    // a page's own button: Open asks for the image
    m_pWizard->ShowPage(1);
    CChooserSeam::SetNextAnswer(Carrier());
    Control(1, IDC_OPEN)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control(1, IDC_OPEN), Qt::Key_Return);
    // Pressing Open consumed the queued answer, and the chosen carrier made the image valid.
    EXPECT_FALSE(CChooserSeam::HasNextAnswer());
    EXPECT_TRUE(static_cast<CDlgImage*>(m_pWizard->Page(1))->IsImageValid());

    FrameControl(IDC_HELP_BUTTON)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FrameControl(IDC_HELP_BUTTON), Qt::Key_Return);
    ASSERT_NE(m_pWizard->HelpMenu(), nullptr);
    EXPECT_TRUE(m_pWizard->HelpMenu()->isVisible());
    m_pWizard->HelpMenu()->hide();

    FrameControl(IDOK_BUTTON)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FrameControl(IDOK_BUTTON), Qt::Key_Return);
    EXPECT_FALSE(m_pWizard->isVisible());
    // Enter on Close hides the wizard with an Accepted result.
    EXPECT_EQ(m_pWizard->result(), QDialog::Accepted);
}

TEST_F(DesktopUseTest, TheFileListsFocusMarkStandsOutFromItsRow) {
    CChooserSeam::SetNextAnswer(Carrier());
    m_pWizard->OnNext();
    static_cast<CDlgImage*>(m_pWizard->Page(1))->OnOpen();
    m_pWizard->OnNext();
    ASSERT_EQ(m_pWizard->CurrentPage(), 2);
    QTreeWidget* pList = static_cast<QTreeWidget*>(Control(2, IDC_FILELIST));
    pList->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(pList->hasFocus());
    // the mark on the cell's edge against the row it is drawn on, unselected and selected
    for (bool bSelected : {false, true}) {
        SCOPED_TRACE(bSelected ? "selected" : "not selected");
        pList->setCurrentItem(pList->topLevelItem(0), 0,
                              bSelected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
        const QImage shot = pList->viewport()->grab().toImage();
        const QRect cell = pList->visualRect(pList->model()->index(0, 0));
        const QColor crRow = pList->palette().color(QPalette::Active, bSelected ? QPalette::Highlight : QPalette::Base);
        // Starts at 21, so the first measured ratio replaces it unless a ratio is higher.
        double dLowest = 21;
        for (int nX = cell.left(); nX <= cell.right(); ++nX) {
            for (int nY : {cell.top(), cell.bottom()})
                dLowest = std::min(dLowest, ContrastRatio(QColor(shot.pixel(nX, nY)), crRow));
        }
        for (int nY = cell.top(); nY <= cell.bottom(); ++nY) {
            for (int nX : {cell.left(), cell.right()})
                dLowest = std::min(dLowest, ContrastRatio(QColor(shot.pixel(nX, nY)), crRow));
        }
        EXPECT_GE(dLowest, 3.0);
    }
}

TEST_F(DesktopUseTest, AfterAPageChangeTheFocusIsOnTheNewPageOrOnNext) {
    // Enter in the image page's path box: the file list, not a frame button the focus fell to
    m_pWizard->OnNext();
    CChooserSeam::SetNextAnswer(Carrier());
    static_cast<CDlgImage*>(m_pWizard->Page(1))->OnOpen();
    Control(1, IDC_PATH)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control(1, IDC_PATH), Qt::Key_Return);
    ASSERT_EQ(m_pWizard->CurrentPage(), 2);
    // After Enter in the path box, the focus goes into the new page's file list and not to a frame
    // button.
    EXPECT_EQ(QApplication::focusWidget(), Control(2, IDC_FILELIST)) << FocusName();

    // Next keeps the focus it had; Back, hidden on the welcome page, hands it to Next
    FrameControl(IDC_NEXT)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FrameControl(IDC_NEXT), Qt::Key_Return);
    ASSERT_EQ(m_pWizard->CurrentPage(), 3);
    // Next stays visible after the page change, so it keeps the focus.
    EXPECT_EQ(QApplication::focusWidget(), FrameControl(IDC_NEXT));
    m_pWizard->ShowPage(1);
    FrameControl(IDC_BACK)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(FrameControl(IDC_BACK), Qt::Key_Return);
    ASSERT_EQ(m_pWizard->CurrentPage(), 0);
    // Back is hidden on the welcome page, so its focus is handed to Next.
    EXPECT_EQ(QApplication::focusWidget(), FrameControl(IDC_NEXT));
}

TEST_F(DesktopUseTest, StartedWithAnImageTheImagePageHasTheFocus) {
    const std::string strImage = Carrier();
    // Replaces the wizard from SetUp, because the image must be given before the window is shown.
    m_pWizard = std::make_unique<CDlgWizard>();
    m_pWizard->StartWithImage(strImage);
    m_pWizard->show();
    m_pWizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWizard.get()));
    ASSERT_EQ(m_pWizard->CurrentPage(), 1);
    EXPECT_EQ(QApplication::focusWidget(), Control(1, IDC_PATH)) << FocusName();
}

TEST_F(DesktopUseTest, TheLinkOpensTheWebSiteFromTheKeyboard) {
    TabWalk(FrameControl(IDC_HELP_BUTTON), 1);
    ASSERT_EQ(QApplication::focusWidget(), Control(0, IDC_LINK));
    // Space and Return both open the link, so two entries are recorded, and neither moves to the
    // next page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(m_shell.Targets(), (std::vector<std::string>(2, "https://unquelm.example.org")));
    EXPECT_EQ(m_pWizard->CurrentPage(), 0) << "Enter on the link opens it and does not go on";
}

struct SAccessibleControl {
    // A page index selects Control(); -1 selects FrameControl() instead.
    int nPage; // -1 for the frame
    int nId;
    QAccessible::Role eRole;
    const char* szName;
};

TEST_F(DesktopUseTest, EveryControlHasAnAccessibleNameAndDescription) {
    const SAccessibleControl controls[] = {
        {-1, IDC_BACK, QAccessible::Button, "Back"},
        {-1, IDC_NEXT, QAccessible::Button, "Next"},
        {-1, IDOK_BUTTON, QAccessible::Button, "Close"},
        {-1, IDC_HELP_BUTTON, QAccessible::ButtonMenu, "Help"},
        {0, IDC_LINK, QAccessible::Link, "https://unquelm.example.org"},
        {1, IDC_PATH, QAccessible::EditableText, "Image file"},
        {1, IDC_OPEN, QAccessible::Button, "Open"},
        {1, IDC_PREVIEW, QAccessible::Client, "Image preview"},
        {2, IDC_FILELIST, QAccessible::Tree, "Files in the image"},
        {3, IDC_TARGET, QAccessible::EditableText, "Target folder"},
        {3, IDC_BROWSE, QAccessible::Button, "Browse"},
        {3, IDC_CLEAN, QAccessible::CheckBox, "Clean the file"},
        {3, IDC_PASSWORD, QAccessible::EditableText, "Password"},
        {3, IDC_PROGRESS, QAccessible::ProgressBar, "Progress"},
    };
    for (const SAccessibleControl& control : controls) {
        QWidget* pWidget = control.nPage < 0 ? FrameControl(control.nId) : Control(control.nPage, control.nId);
        ASSERT_NE(pWidget, nullptr) << control.szName;
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pWidget);
        ASSERT_NE(pAccessible, nullptr) << control.szName;
        EXPECT_EQ(pAccessible->text(QAccessible::Name), control.szName);
        EXPECT_EQ(pAccessible->role(), control.eRole) << control.szName;
        // The check box is the only control the test excuses from having a description.
        if (control.nId != IDC_CLEAN) {
            EXPECT_FALSE(pAccessible->text(QAccessible::Description).isEmpty()) << control.szName;
        }
    }
    // the password box tells the characters it holds to nobody
    m_pWizard->Page(3)->Item<QLineEdit>(IDC_PASSWORD)->setText("secret");
    // The box holds "secret", but its accessible value must not report those characters.
    EXPECT_NE(QAccessible::queryAccessibleInterface(Control(3, IDC_PASSWORD))->text(QAccessible::Value), "secret");
}

TEST_F(DesktopUseTest, TheOpenHelpMenuIsTheHelpButtonsAccessibleChild) {
    QAccessibleInterface* pHelp = QAccessible::queryAccessibleInterface(FrameControl(IDC_HELP_BUTTON));
    // The help button has no accessible children while its menu is closed, but its state already
    // announces a popup.
    EXPECT_EQ(pHelp->childCount(), 0);
    EXPECT_TRUE(pHelp->state().hasPopup);
    ASSERT_TRUE(pHelp->actionInterface() != nullptr);
    pHelp->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_NE(m_pWizard->HelpMenu(), nullptr);
    ASSERT_TRUE(m_pWizard->HelpMenu()->isVisible());
    ASSERT_EQ(pHelp->childCount(), 1);
    QAccessibleInterface* pMenu = pHelp->child(0);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(pMenu->text(QAccessible::Name), "Help menu");
    EXPECT_EQ(pHelp->indexOfChild(pMenu), 0);
    std::vector<QString> arrItems;
    for (int i = 0; i < pMenu->childCount(); ++i) {
        // Only MenuItem children are collected, so other children of the menu do not count toward
        // the three names.
        if (pMenu->child(i)->role() == QAccessible::MenuItem) {
            arrItems.push_back(pMenu->child(i)->text(QAccessible::Name));
        }
    }
    EXPECT_EQ(arrItems, (std::vector<QString>{"Help", "Support", "About"}));
    m_pWizard->HelpMenu()->hide();
    EXPECT_EQ(pHelp->childCount(), 0);
}

// The lowest contrast between a colour and the banner's background behind the title's glyphs.
double LowestTitleContrast(CCaptionBanner* pBanner) {
    // Builds the bare gradient at the banner's size with the button face colour, to compare
    // against the full drawing.
    const QImage background =
        CCaptionBanner::BuildBackground(pBanner->width(), pBanner->height(), CSystemColors::Get(COLOR_BTNFACE));
    QImage drawn(pBanner->size(), QImage::Format_RGB32);
    pBanner->render(&drawn);
    // the title's extent: the columns where the drawing differs from the bare gradient
    int nRight = -1;
    for (int nX = 0; nX < drawn.width(); ++nX) {
        for (int nY = 0; nY < drawn.height(); ++nY) {
            if (drawn.pixel(nX, nY) != background.pixel(nX, nY)) {
                nRight = nX;
            }
        }
    }
    EXPECT_GT(nRight, 20) << "no title drawn";
    double dLowest = 21;
    // For every column up to the title's right edge, compares the banner's text colour with the
    // gradient's pixel in row 0 of that column.
    for (int nX = 0; nX <= nRight; ++nX) {
        dLowest = std::min(dLowest, ContrastRatio(pBanner->m_crText, QColor(background.pixel(nX, 0))));
    }
    return dLowest;
}

TEST_F(DesktopUseTest, UnderADarkPaletteTitlesLinkAndButtonsReadAndButtonsStayFlat) {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // Only the Active and Inactive groups are changed; the Disabled group keeps the test palette.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(49, 54, 59));
        dark.setColor(group, QPalette::WindowText, QColor(239, 240, 241));
        dark.setColor(group, QPalette::Base, QColor(35, 38, 41));
        dark.setColor(group, QPalette::Text, QColor(239, 240, 241));
        dark.setColor(group, QPalette::Button, QColor(70, 76, 82)); // push buttons differ from the window
        dark.setColor(group, QPalette::ButtonText, QColor(239, 240, 241));
        dark.setColor(group, QPalette::Light, QColor(90, 98, 106));
        dark.setColor(group, QPalette::Dark, QColor(20, 22, 24));
        dark.setColor(group, QPalette::Link, QColor(41, 128, 185)); // reads at 3.9:1 on the window
    }
    QApplication::setPalette(dark);
    // The wizard is rebuilt so that it is created under the dark palette.
    MakeWizard();
    for (int nPage = 0; nPage < 4; ++nPage) {
        m_pWizard->ShowPage(nPage);
        auto* pBanner = m_pWizard->Page(nPage)->Item<CCaptionBanner>(IDC_CAPTION);
        pBanner->SetTitle(QStringLiteral("Files In Quelmed Image")); // the longest title
        EXPECT_GE(LowestTitleContrast(pBanner), 4.5) << "page " << nPage;
    }

    // the link, drawn in the link colour made readable on the window
    m_pWizard->ShowPage(0);
    auto* pLink = m_pWizard->Page(0)->Item<CLinkLabel>(IDC_LINK);
    QImage link(pLink->size(), QImage::Format_RGB32);
    // The image is pre-filled with the window colour because render() with only DrawChildren does
    // not paint the window background.
    link.fill(dark.color(QPalette::Window));
    pLink->render(&link, QPoint(), QRegion(), QWidget::DrawChildren);
    // At least one pixel of the link must reach a contrast ratio of 4.5 against the window colour.
    double dBest = 1;
    for (int nY = 0; nY < link.height(); ++nY) {
        for (int nX = 0; nX < link.width(); ++nX) {
            dBest = std::max(dBest, ContrastRatio(QColor(link.pixel(nX, nY)), dark.color(QPalette::Window)));
        }
    }
    EXPECT_GE(dBest, 4.5);

    // a flat button is filled with the window colour, not the push button colour, and its caption reads
    QWidget* pClose = FrameControl(IDOK_BUTTON);
    QImage button(pClose->size(), QImage::Format_RGB32);
    pClose->render(&button);
    // The pixels one in from the top-left and bottom-right corners must equal the window colour
    // and not the Button colour, which the dark palette sets apart from the window.
    EXPECT_EQ(QColor(button.pixel(1, 1)), dark.color(QPalette::Window));
    EXPECT_EQ(QColor(button.pixel(button.width() - 2, button.height() - 2)), dark.color(QPalette::Window));

    // the help menu's pale fills keep a readable caption
    m_pWizard->OnHelpButton();
    CIconMenuPopup* pMenu = m_pWizard->HelpMenu();
    ASSERT_NE(pMenu, nullptr);
    const QImage menu = pMenu->grab().toImage();
    // The fill is sampled three pixels in from the right edge at half height. Caption pixels are
    // searched from column 30 to two columns short of the right edge.
    const QColor crFill(menu.pixel(menu.width() - 3, menu.height() / 2));
    double dCaption = 1;
    for (int nY = 0; nY < menu.height(); ++nY) {
        for (int nX = 30; nX < menu.width() - 2; ++nX) {
            dCaption = std::max(dCaption, ContrastRatio(QColor(menu.pixel(nX, nY)), crFill));
        }
    }
    EXPECT_GE(dCaption, 4.5);
    // and the menu follows the dark palette instead of staying light
    EXPECT_LT(ContrastRatio(crFill, dark.color(QPalette::Window)),
              ContrastRatio(crFill, dark.color(QPalette::WindowText)))
        << crFill.name().toStdString();
    pMenu->hide();

    // The wizard is destroyed before the starting palette is restored, so later tests draw with
    // the test palette.
    m_pWizard.reset();
    QApplication::setPalette(light);
}

// Stands for a translation: every text it is asked for comes back in capitals.
class CCapitalsTranslator : public QTranslator {
public:
    QString translate(const char* /*szContext*/, const char* szSource, const char* /*szDisambiguation*/,
                      int /*nCount*/) const override {
        // Ignores context, disambiguation and count, and returns the source text in capitals.
        return QString::fromUtf8(szSource).toUpper();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(DesktopUseTest, TheTextsOfTheFramePagesAndProgressGoThroughTheTranslator) {
    CCapitalsTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The wizard is rebuilt after the translator is installed, so its texts are looked up through
    // it.
    MakeWizard();
    std::vector<QString> arrTexts;
    for (const QLabel* pLabel : m_pWizard->findChildren<QLabel*>()) {
        arrTexts.push_back(pLabel->text());
    }
    for (const QAbstractButton* pButton : m_pWizard->findChildren<QAbstractButton*>()) {
        arrTexts.push_back(pButton->text());
    }
    for (const QGroupBox* pBox : m_pWizard->findChildren<QGroupBox*>()) {
        arrTexts.push_back(pBox->title());
    }
    auto* pList = m_pWizard->Page(2)->Item<QTreeWidget>(IDC_FILELIST);
    arrTexts.push_back(pList->headerItem()->text(0));
    arrTexts.push_back(pList->headerItem()->text(1));
    arrTexts.push_back(QAccessible::queryAccessibleInterface(Control(1, IDC_PATH))->text(QAccessible::Name));
    auto* pExtract = static_cast<CDlgExtract*>(m_pWizard->Page(3));
    // Progress for file 1 of 4. The status text is built through the translator too, so it comes
    // back in capitals.
    pExtract->OnExtractFile(1, 4);
    arrTexts.push_back(pExtract->Item<QLabel>(IDC_STATUS)->text());
    EXPECT_EQ(arrTexts.back(), "UNQUELMING 1 FILE OF 4 FILES");
    // Removed before the translator goes out of scope at the end of the test.
    QCoreApplication::removeTranslator(&translator);

    int nTranslated = 0;
    for (const QString& strText : arrTexts) {
        EXPECT_EQ(strText, strText.toUpper());
        // An empty text equals its own capitals, so only non-empty texts are counted, and more
        // than 20 must be present.
        nTranslated += strText.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(nTranslated, 20);
}

TEST_F(DesktopUseTest, TheOpenFilterOffersTiffAndEveryFile) {
    // The converted filter is a ";;"-separated list of at least three entries: the first includes
    // the TIFF patterns, one entry is TIFF alone, and the last matches every file.
    const QStringList entries = QString::fromStdString(CChooserSeam::ConvertFilter(g_szImageFilter)).split(";;");
    ASSERT_GE(entries.size(), 3);
    EXPECT_TRUE(entries.front().contains("*.tif *.TIF *.tiff *.TIFF")) << entries.front().toStdString();
    EXPECT_TRUE(entries.contains("TIFF Files (*.tif *.TIF *.tiff *.TIFF)"));
    EXPECT_EQ(entries.back(), "All files (*)");
}

TEST_F(DesktopUseTest, LargeSizesAreShownWholeWhenTheListHasRoom) {
    // Sizes run from zero to the largest 32-bit value.
    for (int32_t nSize : {0, 1536, 310442, 2147483647}) {
        theProject.m_arrFiles.push_back(std::make_unique<CFileEntry>("a file.txt", nSize));
    }
    m_pWizard->ShowPage(2);
    auto* pList = m_pWizard->Page(2)->Item<QTreeWidget>(IDC_FILELIST);
    ASSERT_EQ(pList->topLevelItemCount(), 4);
    // 2147483647 / 1024 is 2097151.999..., which shows as 2097152.00 with two decimals.
    EXPECT_EQ(pList->topLevelItem(3)->text(1), "2097152.00KB");
    EXPECT_GE(pList->columnWidth(1), static_cast<const QAbstractItemView*>(pList)->sizeHintForColumn(1))
        << "the largest size is not cut short";
    EXPECT_GE(pList->columnWidth(1), 69);
    // The two columns together may not exceed the larger of the viewport width and 250 + 69.
    EXPECT_LE(pList->columnWidth(0) + pList->columnWidth(1), std::max(pList->viewport()->width(), 250 + 69));
}

TEST_F(DesktopUseTest, TheFactsTextStartsInsideItsGroupBox) {
    QWidget* pInfo = Control(1, IDC_INFO);
    const QGroupBox* pBox = nullptr;
    for (const QGroupBox* pCandidate : m_pWizard->Page(1)->findChildren<QGroupBox*>()) {
        // Every intersecting group box overwrites the previous one, so the last match in
        // findChildren order is taken.
        pBox = pCandidate->geometry().intersects(pInfo->geometry()) ? pCandidate : pBox;
    }
    ASSERT_NE(pBox, nullptr);
    // The text's top must lie below the top of the box's contents, and its bottom above the box's
    // bottom edge.
    EXPECT_GT(pInfo->y(), pBox->y() + pBox->contentsRect().top());
    EXPECT_LT(pInfo->y() + pInfo->height(), pBox->y() + pBox->height());
}

} // namespace
