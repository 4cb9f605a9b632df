// SPDX-License-Identifier: MIT
// The wizard driven end to end, offscreen, on carrier images made by the payload writer; message
// boxes, file and folder choosers and the shell are answered through their seams.
#include "chooser_seam.h"
#include "data_protection_service.h"
#include "dlg_extract.h"
#include "dlg_file_list.h"
#include "dlg_image.h"
#include "dlg_wizard.h"
#include "dlg_wizard_page.h"
#include "icon_button.h"
#include "icon_menu_popup.h"
#include "image_preview.h"
#include "path_text.h"
#include "payload_writer.h"
#include "protector.h"
#include "qt_window_port.h"
#include "quelm_project.h"
#include "recording_message_box.h"
#include "recording_shell.h"
#include "resource_ids.h"
#include "run_messages.h"
#include "temp_dir.h"
#include "unquelm_app.h"
#include "window_port.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>

namespace {

// These are the exact texts the wizard shows; the tests compare whole strings, so any change to
// them in the program must be made here too.
const char* const g_szSuccess = "File Unquelm/Cleaned Successfully!";
const char* const g_szNoTarget = "The target directory isn't exist";
const char* const g_szSelectImage = "Please select a valid image file first!";
const char* const g_szNoPayload = "There is no file quelmed in this image file, please select another one.";
// The stop question asked when the wizard is closed during a run; its Yes and No answers are set
// per test.
const char* const g_szStopQuestion = "Stop the run and close UnQuelm? The files not finished yet are removed; the "
                                     "files already finished are kept.";

// Calls a function for each progress message the page receives, before the page handles it.
class CMessageSpy : public QObject {
public:
    // Optional callback run inside the filter before the page handles the message, so it sees what
    // the previous message left on the page.
    std::function<void(unsigned, intptr_t, intptr_t)> m_fnOnMessage;
    // Every progress message seen, in order of arrival, with its wParam and lParam.
    std::vector<std::tuple<unsigned, intptr_t, intptr_t>> m_messages;

protected:
    // Watches the page's events; installed on the extract page only for the run under test.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        const auto nType = static_cast<unsigned>(pEvent->type());
        // Only these three message types are recorded; WM_EXTRACT_BYTES and every other event pass
        // through unrecorded.
        if (nType == WM_EXTRACT_BEGIN || nType == WM_EXTRACT_FILE || nType == WM_UNZIP_FILE) {
            // The cast relies on these three event types arriving only as CPortMessageEvent.
            const auto* pMessage = static_cast<CPortMessageEvent*>(pEvent);
            m_messages.emplace_back(nType, pMessage->WParam(), pMessage->LParam());
            if (m_fnOnMessage) {
                m_fnOnMessage(nType, pMessage->WParam(), pMessage->LParam());
            }
        }
        // Handing the event on to the base lets the page still receive and handle every message.
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// Each test gets a reset document, no queued chooser answer, recording message box and shell, and
// a freshly shown wizard; tear-down clears the preview's decode hook and the chooser too.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        theProject.Reset();
        // Cleared before the wizard exists, so no answer left from earlier can be taken during
        // construction.
        CChooserSeam::ClearNextAnswer();
        m_pWizard = std::make_unique<CDlgWizard>();
        m_pWizard->show();
    }
    void TearDown() override {
        m_pWizard.reset();
        // The decode-start hook is static; left set, a held decode would stall the previews of
        // later tests.
        CImagePreview::SetDecodeStartHook({});
        CChooserSeam::ClearNextAnswer();
        theProject.Reset();
    }

    // Frame controls are found by the object name "dlgItem<id>" the dialog builder gives them.
    CIconButton* FrameButton(int nId) const {
        return m_pWizard->findChild<CIconButton*>(QStringLiteral("dlgItem%1").arg(nId));
    }
    void ClickNext() { QTest::mouseClick(FrameButton(IDC_NEXT), Qt::LeftButton); }
    void ClickBack() { QTest::mouseClick(FrameButton(IDC_BACK), Qt::LeftButton); }
    CDlgImage* ImagePage() const { return static_cast<CDlgImage*>(m_pWizard->Page(1)); }
    CImagePreview* Preview() const { return ImagePage()->findChild<CImagePreview*>(); }
    // Whether the preview shows an image once the decode under way, if any, has ended.
    bool PreviewShowsAnImage() const {
        return QTest::qWaitFor([this] { return !Preview()->IsDecoding(); }, 20000) && Preview()->HasImage();
    }
    CDlgFileList* FileListPage() const { return static_cast<CDlgFileList*>(m_pWizard->Page(2)); }
    CDlgExtract* ExtractPage() const { return static_cast<CDlgExtract*>(m_pWizard->Page(3)); }

    // Opens the file through the Open button, the chooser answered with strPath.
    void OpenImage(const std::string& strPath) {
        // The queued answer must be taken by the Open button's chooser call, which the assertion
        // below confirms.
        CChooserSeam::SetNextAnswer(strPath);
        QTest::mouseClick(ImagePage()->GetDlgItem(IDC_OPEN), Qt::LeftButton);
        ASSERT_FALSE(CChooserSeam::HasNextAnswer());
    }
    // From the welcome page to the extract page with the image opened.
    void GoToExtractPage(const std::string& strImage) {
        // Each step asserts the page it reached, so a refused Next stops the test at that step.
        ClickNext();
        ASSERT_EQ(m_pWizard->CurrentPage(), 1);
        OpenImage(strImage);
        ClickNext();
        ASSERT_EQ(m_pWizard->CurrentPage(), 2);
        ClickNext();
        ASSERT_EQ(m_pWizard->CurrentPage(), 3);
    }
    // Sets both extract boxes as typing would; nothing runs until Next is clicked.
    void SetExtractFields(const std::string& strTarget, const std::string& strPassword) {
        ExtractPage()->Item<QLineEdit>(IDC_TARGET)->setText(QString::fromStdString(strTarget));
        ExtractPage()->Item<QLineEdit>(IDC_PASSWORD)->setText(QString::fromStdString(strPassword));
    }

    // The default name is shared, so a second call with it overwrites the earlier carrier.
    std::string WriteCarrier(const CPayloadWriter& writer, const std::string& strName = "carrier.png") {
        const std::string strPath = m_dir.File(strName);
        writer.WriteTo(strPath);
        return strPath;
    }
    // Every carrier here is built on the same PNG test image.
    static CPayloadWriter PngWriter() { return CPayloadWriter::FromImageFile(TestDataPath("image.png")); }

    CTempDir m_dir;
    CRecordingMessageBox m_messages;
    CRecordingShell m_shell;
    std::unique_ptr<CDlgWizard> m_pWizard;
};

// A new wizard shows the welcome page, hides Back, labels Next "Next" and Close "&Close", and the
// document's operation starts at 1.
TEST_F(WizardTest, StartsOnTheWelcomePageWithBackHiddenAndNextReadingNext) {
    EXPECT_EQ(m_pWizard->CurrentPage(), 0);
    EXPECT_TRUE(m_pWizard->Page(0)->isVisible());
    EXPECT_FALSE(FrameButton(IDC_BACK)->isVisible());
    EXPECT_EQ(FrameButton(IDC_NEXT)->text(), "Next");
    EXPECT_EQ(FrameButton(IDOK_BUTTON)->text(), "&Close");
    EXPECT_EQ(theProject.m_nOperation, 1);
    EXPECT_EQ(m_pWizard->windowTitle(), "UnQuelm Wizard");
}

// One protected payload opened, listed, run and written, then the wizard returns to a welcome page
// with the document emptied.
TEST_F(WizardTest, ExtractsAProtectedPayloadEndToEndAndReturnsToAResetWelcomePage) {
    // CreateProtector can return null, so it is asserted before its use.
    std::unique_ptr<CProtector> pDes(CreateProtector(1));
    ASSERT_NE(pDes, nullptr);
    const std::string strData(1536, 'x');
    // With chunk size 1000 the 1536-byte file spans two chunks.
    const std::string strImage = WriteCarrier(PngWriter()
                                                  .SetMode(1)
                                                  .SetProtector(pDes.get(), "secret")
                                                  .SetChunkSizes({1000})
                                                  .AddFile("docs\\a.txt", strData)
                                                  .AddFile("b.bin", "0123456789"));
    const std::filesystem::path target = m_dir.Path() / "out";
    std::filesystem::create_directory(target);

    ClickNext();
    ASSERT_EQ(m_pWizard->CurrentPage(), 1);
    EXPECT_TRUE(FrameButton(IDC_BACK)->isVisible());
    OpenImage(strImage);
    EXPECT_EQ(ImagePage()->Item<QLineEdit>(IDC_PATH)->text(), PathToQString(strImage));
    // The preview is decoded in the background, so it is waited for before the check.
    EXPECT_TRUE(PreviewShowsAnImage());
    EXPECT_EQ(ImagePage()->Item<QLabel>(IDC_INFO)->text().toStdString(), theProject.GetInfoText());
    // The information text names the encryption for a protected payload.
    EXPECT_NE(theProject.GetInfoText().find("Encrypt"), std::string::npos) << theProject.GetInfoText();

    ClickNext();
    ASSERT_EQ(m_pWizard->CurrentPage(), 2);
    QTreeWidget* pList = FileListPage()->FileList();
    ASSERT_EQ(pList->topLevelItemCount(), 2);
    EXPECT_EQ(pList->topLevelItem(0)->text(0), "docs\\a.txt");
    // 1536 bytes shows as 1.50KB and the 10-byte file as 0.01KB, matching FormatFileSize.
    EXPECT_EQ(pList->topLevelItem(0)->text(1), "1.50KB");
    EXPECT_EQ(pList->topLevelItem(1)->text(0), "b.bin");
    EXPECT_EQ(pList->topLevelItem(1)->text(1), "0.01KB");
    EXPECT_EQ(pList->headerItem()->text(0), "File Name");
    EXPECT_EQ(pList->headerItem()->text(1), "File Size");

    ClickNext();
    ASSERT_EQ(m_pWizard->CurrentPage(), 3);
    // On the extract page Next reads "Done".
    EXPECT_EQ(FrameButton(IDC_NEXT)->text(), "Done");
    EXPECT_TRUE(ExtractPage()->GetDlgItem(IDC_PASSWORD)->isVisible());
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_PASSWORD)->echoMode(), QLineEdit::Password);
    SetExtractFields(target.string(), "secret");

    // Installed only now, so the spy records the run's messages and nothing from the page
    // switches.
    CMessageSpy spy;
    ExtractPage()->installEventFilter(&spy);
    // By the time the click returns, the run has ended and its success message was shown.
    ClickNext();

    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSuccess});
    EXPECT_EQ(m_messages.Messages().at(0).eIcon, EMessageIcon::None);
    EXPECT_EQ(ReadFileBytes((target / "a.txt").string()), strData);
    EXPECT_EQ(ReadFileBytes((target / "b.bin").string()), "0123456789");
    const std::vector<std::tuple<unsigned, intptr_t, intptr_t>> expected = {
        {WM_EXTRACT_BEGIN, 0, 0}, {WM_EXTRACT_FILE, 1, 2}, {WM_EXTRACT_FILE, 2, 2}};
    EXPECT_EQ(spy.m_messages, expected);

    // After success the wizard goes back to page 0 and every field of the document is emptied.
    EXPECT_EQ(m_pWizard->CurrentPage(), 0);
    EXPECT_EQ(theProject.m_nOperation, 1);
    EXPECT_TRUE(theProject.m_strSourcePath.empty());
    EXPECT_TRUE(theProject.m_strTargetPath.empty());
    EXPECT_TRUE(theProject.m_strPassword.empty());
    EXPECT_TRUE(theProject.m_arrFiles.empty());
    // The status line and bar are hidden again for the next run.
    EXPECT_FALSE(ExtractPage()->GetDlgItem(IDC_STATUS)->isVisible());
    EXPECT_FALSE(ExtractPage()->GetDlgItem(IDC_PROGRESS)->isVisible());
    EXPECT_TRUE(FrameButton(IDC_NEXT)->isEnabled());
    EXPECT_EQ(FrameButton(IDC_NEXT)->text(), "Next");
}

// Windows' ANSI code pages hold neither name (1252 no kanji, 932 no accented Latin): the wizard keeps
// paths in UTF-8 from the boxes to the run.
TEST_F(WizardTest, AnImageAndATargetNamedOutsideTheAnsiCodePageAreReadAndWritten) {
    // Both the image name and the target name below are UTF-8 byte strings, written here as
    // escapes.
    const std::string strImage =
        WriteCarrier(PngWriter().AddFile("a.txt", "A"), "\xe7\x94\xbb\xe5\x83\x8f caf\xc3\xa9.png");
    const std::string strTarget = m_dir.File("\xe5\x87\xba\xe5\x8a\x9b \xc3\xbc");
    // The directory is made through a u8string path so its name is read as UTF-8 whatever narrow
    // encoding the platform uses.
    std::filesystem::create_directory(std::filesystem::path(std::u8string(strTarget.begin(), strTarget.end())));

    GoToExtractPage(strImage);
    // The document keeps the path as the same UTF-8 bytes it was given.
    EXPECT_EQ(theProject.m_strSourcePath, strImage);
    SetExtractFields(strTarget, "");
    ClickNext();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSuccess});
    EXPECT_EQ(ReadFileBytes(strTarget + "/a.txt"), "A");
}

// A wrong password stops the run with one message, writes nothing, keeps the typed values and
// leaves the page usable for a second, right try.
TEST_F(WizardTest, AWrongPasswordStaysOnTheExtractPageAndWritesNothing) {
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    const std::string strImage =
        WriteCarrier(PngWriter().SetMode(2).SetProtector(pAes.get(), "right").AddFile("a.txt", "hidden"));
    GoToExtractPage(strImage);
    SetExtractFields(m_dir.Path().string(), "wrong");
    // The window is made active and focus put on Next so the test can check where focus is after
    // the run.
    m_pWizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWizard.get()));
    FrameButton(IDC_NEXT)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), FrameButton(IDC_NEXT));
    ClickNext();

    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Incorrect password, further action is stopped!"});
    EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "a.txt"));
    // The target kept in the document gains a trailing separator even though the run failed.
    EXPECT_EQ(theProject.m_strTargetPath, m_dir.WithSeparator());
    EXPECT_FALSE(ExtractPage()->GetDlgItem(IDC_STATUS)->isVisible());
    EXPECT_TRUE(ExtractPage()->isEnabled());
    EXPECT_TRUE(FrameButton(IDC_NEXT)->isEnabled());
    EXPECT_TRUE(FrameButton(IDC_BACK)->isEnabled());
    // the keyboard focus is where it was before the run disabled the buttons
    EXPECT_EQ(QApplication::focusWidget(), FrameButton(IDC_NEXT));
    // the typed values stay, and come back when the page is shown again
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_PASSWORD)->text(), "wrong");
    // Leaving the page and returning shows the values kept in the document.
    ClickBack();
    ClickNext();
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_TARGET)->text(), PathToQString(m_dir.WithSeparator()));
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_PASSWORD)->text(), "wrong");

    m_messages.Clear();
    // A second try in the same wizard with the right password succeeds.
    SetExtractFields(m_dir.Path().string(), "right");
    ClickNext();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSuccess});
    EXPECT_EQ(ReadFileBytes(m_dir.File("a.txt")), "hidden");
}

// A mode 3 payload without a bound data-protection service reports the missing service with an
// error icon, stays on the page and writes nothing.
TEST_F(WizardTest, AProfilePayloadWithoutTheServiceSaysSoInsteadOfBlamingThePassword) {
    // no data-protection service is bound here, so nothing the user types can open the files
    const std::string strImage = WriteCarrier(PngWriter().SetMode(3).SetVerifier("00").AddFile("a.txt", "hidden"));
    GoToExtractPage(strImage);
    SetExtractFields(m_dir.Path().string(), "anything");
    ClickNext();

    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szProtectionUnavailableText});
    EXPECT_EQ(m_messages.Messages().at(0).eIcon, EMessageIcon::Error);
    EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "a.txt"));
}

// A file stored with a declared size of 10 but only 3 bytes of data is reported by name; the other
// file is written normally.
TEST_F(WizardTest, AShortFileIsNamedInsteadOfSuccessAndTheOthersAreWritten) {
    const std::string strImage =
        WriteCarrier(PngWriter().AddFile(SPayloadFile{"short.txt", "abc", 10, {}}).AddFile("b.txt", "b"));
    GoToExtractPage(strImage);
    SetExtractFields(m_dir.Path().string(), "");
    ClickNext();

    // the bytes that came are kept only under the damaged name
    const std::string strDamaged = (m_dir.Path() / "short.txt.damaged").string();
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    // The message is the damaged-files text followed by a line per file: its name, the bytes
    // received of those declared, and the path kept.
    EXPECT_EQ(m_messages.Texts()[0],
              std::string(g_szFilesDamagedText) + "\nshort.txt (3 of 10 bytes), kept as " + strDamaged);
    // A damaged file keeps the wizard on the extract page, unlike a plain success.
    EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    EXPECT_EQ(ReadFileBytes((m_dir.Path() / "b.txt").string()), "b");
    // The three bytes that arrived are kept under the ".damaged" name, and no file under the plain
    // name is left.
    EXPECT_EQ(ReadFileBytes(strDamaged), "abc");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "short.txt"));
}

// The zip entries are name, content and whether stored as a link; a path leading out of the target
// and a link are both refused and named.
TEST_F(WizardTest, FilesLeftOutAreNamedWithTheSuccessMessage) {
    const std::string strImage =
        WriteCarrier(PngWriter()
                         .AddFile("ok.txt", "")
                         .SetZipStream(MakeZip(
                             {{"../up.txt", "x", false}, {"ok.txt", "ok", false}, {"stored-link", "/tmp", true}})));
    std::filesystem::create_directory(m_dir.Path() / "out");
    GoToExtractPage(strImage);
    SetExtractFields((m_dir.Path() / "out").string(), "");
    ClickNext();

    ASSERT_EQ(m_messages.Texts().size(), 1u);
    // Refused entries follow the success text after a blank line, one line each with its reason.
    EXPECT_EQ(m_messages.Texts()[0], std::string(g_szSuccess) +
                                         "\n\nThese hidden files were not written:\n"
                                         "../up.txt: its stored path leads outside the target folder\n"
                                         "stored-link: it is stored as a link, and links are never made");
    // The icon is a warning here, whereas a success with nothing refused shows none.
    EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Warning);
    EXPECT_EQ(ReadFileBytes((m_dir.Path() / "out" / "ok.txt").string()), "ok");
    // Refused entries do not stop the return to the welcome page.
    EXPECT_EQ(m_pWizard->CurrentPage(), 0);
}

// Cleaning writes the carrier back as the bare image, sends no progress messages, extracts
// nothing, and returns to the welcome page.
TEST_F(WizardTest, CleaningCutsThePayloadOffTheImageAndReturnsToTheWelcomePage) {
    const CPayloadWriter writer = PngWriter().AddFile("a.txt", "hidden");
    const std::string strImage = WriteCarrier(writer);
    GoToExtractPage(strImage);
    // This payload has no password, so the password prompt and box are hidden.
    EXPECT_FALSE(ExtractPage()->GetDlgItem(IDC_PASSWORD)->isVisible());
    EXPECT_FALSE(ExtractPage()->GetDlgItem(IDC_PASSWORD_PROMPT)->isVisible());

    // The click is placed near the checkbox's top-left corner, where its check mark is drawn, so
    // it lands on the part that toggles.
    QTest::mouseClick(ExtractPage()->GetDlgItem(IDC_CLEAN), Qt::LeftButton, {}, QPoint(5, 5));
    // While cleaning, the target box is disabled and set to the image's folder, but Browse stays
    // enabled.
    EXPECT_FALSE(ExtractPage()->GetDlgItem(IDC_TARGET)->isEnabled());
    EXPECT_TRUE(ExtractPage()->GetDlgItem(IDC_BROWSE)->isEnabled());
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_TARGET)->text(), PathToQString(m_dir.Path().string()));

    CMessageSpy spy;
    ExtractPage()->installEventFilter(&spy);
    ClickNext();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSuccess});
    // The image bytes equal the writer's image alone, so the payload was cut off and the picture
    // left unchanged.
    EXPECT_EQ(ReadFileBytes(strImage), writer.Image());
    EXPECT_TRUE(spy.m_messages.empty());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "a.txt"));
    EXPECT_EQ(m_pWizard->CurrentPage(), 0);
}

// A zipped payload is copied out and then unpacked, with status texts and bar values for each
// stage.
TEST_F(WizardTest, ACompressedPayloadIsUnpackedWithItsProgressTexts) {
    const std::string strImage = WriteCarrier(PngWriter()
                                                  .AddFile("one.txt", "first")
                                                  .AddFile("two.txt", "second")
                                                  .AddFile("three.txt", "third")
                                                  .SetZipStream());
    GoToExtractPage(strImage);
    // The target is given with a trailing separator, the form the document keeps it in.
    SetExtractFields(m_dir.WithSeparator(), "");

    CMessageSpy spy;
    std::vector<QString> texts;
    std::vector<int> positions;
    auto* pStatus = ExtractPage()->Item<QLabel>(IDC_STATUS);
    auto* pBar = ExtractPage()->Item<QProgressBar>(IDC_PROGRESS);
    // Runs before the page handles each message, so it records the text and bar position the
    // previous message left.
    spy.m_fnOnMessage = [&](unsigned, intptr_t, intptr_t) {
        // the status line shows the pre-check text or the previous message's text
        texts.push_back(pStatus->text());
        positions.push_back(pBar->value());
        EXPECT_TRUE(pStatus->isVisible());
    };
    ExtractPage()->installEventFilter(&spy);
    ClickNext();

    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSuccess});
    EXPECT_EQ(ReadFileBytes(m_dir.File("one.txt")), "first");
    EXPECT_EQ(ReadFileBytes(m_dir.File("two.txt")), "second");
    EXPECT_EQ(ReadFileBytes(m_dir.File("three.txt")), "third");
    // At least a begin, a file message and a final unzip message must arrive.
    ASSERT_GE(spy.m_messages.size(), 3u);
    EXPECT_EQ(std::get<0>(spy.m_messages[1]), WM_EXTRACT_FILE);
    EXPECT_EQ(std::get<0>(spy.m_messages.back()), WM_UNZIP_FILE);
    // The last unzip message carries 3 of 3 for the three files in the archive.
    EXPECT_EQ(std::get<1>(spy.m_messages.back()), 3);
    EXPECT_EQ(std::get<2>(spy.m_messages.back()), 3);
    ASSERT_GE(texts.size(), 3u);
    // The first recorded text is the one shown before any message, during the pre-check.
    EXPECT_EQ(texts[0], "Pre-UnQuelming/Cleaning requirement Checking");
    EXPECT_EQ(texts[1], "UnQuelming Starting");
    EXPECT_EQ(texts[2], "UnQuelming 1 file of 3 files");
    // the bar follows the bytes: the archive's copy fills its first half
    EXPECT_EQ(positions[2], 50);
}

// Each progress message sets its status text and bar value, and a total of zero gives a fixed
// value instead of a division.
TEST_F(WizardTest, ProgressHandlersShowTheirTextsAndBarPositionsWithoutDividingByZero) {
    struct SCase {
        unsigned nMessage;
        intptr_t wParam, lParam;
        const char* szText;
        int nPosition;
    };
    // Worked values: extract 1 of 4 gives 25; unzip 1 of 2 gives 50 + 50 * 1 / 2 = 75; extract 1
    // of 0 gives 0; unzip 1 of 0 gives the half already reached, 50.
    const SCase cases[] = {
        {WM_EXTRACT_BEGIN, 0, 0, "UnQuelming Starting", 0},
        {WM_EXTRACT_FILE, 1, 4, "UnQuelming 1 file of 4 files", 25},
        {WM_EXTRACT_FILE, 3, 4, "UnQuelming 3 file of 4 files", 75},
        {WM_EXTRACT_FILE, 4, 4, "UnQuelming 4 file of 4 files", 100},
        {WM_EXTRACT_FILE, 1, 0, "UnQuelming 1 file of 0 files", 0},
        {WM_UNZIP_FILE, 1, 2, "UnCompressing 1 file of 2 files", 75},
        {WM_UNZIP_FILE, 2, 2, "UnCompressing 2 file of 2 files", 100},
        {WM_UNZIP_FILE, 1, 0, "UnCompressing 1 file of 0 files", 50},
    };
    auto* pStatus = ExtractPage()->Item<QLabel>(IDC_STATUS);
    auto* pBar = ExtractPage()->Item<QProgressBar>(IDC_PROGRESS);
    for (const SCase& c : cases) {
        // A port made for the page posts the message to it; PumpMessages then delivers it before
        // the checks.
        CQtWindowPort port(ExtractPage());
        port.PostMessage(c.nMessage, c.wParam, c.lParam);
        PumpMessages();
        EXPECT_EQ(pStatus->text().toStdString(), c.szText);
        EXPECT_EQ(pBar->value(), c.nPosition) << c.szText;
    }

    // once a run reports its bytes, the bar follows them and the file messages change only the text,
    // until the next run begins
    const SCase run[] = {
        {WM_EXTRACT_BEGIN, 0, 0, "UnQuelming Starting", 0},
        {WM_EXTRACT_BYTES, 0, 10000, "UnQuelming Starting", 0},
        {WM_EXTRACT_FILE, 1, 1, "UnQuelming 1 file of 1 files", 0},
        {WM_EXTRACT_BYTES, 4999, 10000, "UnQuelming 1 file of 1 files", 49},
        {WM_EXTRACT_BYTES, 10000, 10000, "UnQuelming 1 file of 1 files", 100},
        {WM_EXTRACT_BYTES, 1, 0, "UnQuelming 1 file of 1 files", 0},
        {WM_EXTRACT_BEGIN, 0, 0, "UnQuelming Starting", 0},
        {WM_EXTRACT_FILE, 1, 4, "UnQuelming 1 file of 4 files", 25},
    };
    // After a bytes message the bar follows bytes only: 4999 of 10000 truncates to 49, a file
    // message 1 of 1 no longer sets 100, a zero total gives 0, and the next begin goes back to
    // file-based positions (1 of 4 gives 25).
    for (const SCase& c : run) {
        CQtWindowPort port(ExtractPage());
        port.PostMessage(c.nMessage, c.wParam, c.lParam);
        PumpMessages();
        EXPECT_EQ(pStatus->text().toStdString(), c.szText);
        EXPECT_EQ(pBar->value(), c.nPosition) << c.szText << " " << c.wParam;
    }
}

// Next on the image page refuses with no image, with an image that holds no payload, and with a
// file that is no image; a cancelled Open changes nothing.
TEST_F(WizardTest, TheImagePageRefusesToGoOnWithoutAnImageThatHoldsAPayload) {
    ClickNext();
    ClickNext();
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    // No image at all is an error; an image without a payload shows its message with no icon.
    EXPECT_EQ(m_messages.Messages()[0].strText, g_szSelectImage);
    EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Error);

    // an image without a payload opens and shows itself; only Next refuses
    const std::string strPlain = m_dir.File("plain.png");
    // A copy of the plain test image, so it opens and shows but holds no payload.
    std::filesystem::copy_file(TestDataPath("image.png"), strPlain);
    m_messages.Clear();
    OpenImage(strPlain);
    EXPECT_TRUE(m_messages.Texts().empty());
    EXPECT_TRUE(PreviewShowsAnImage());
    const QString strInfo = ImagePage()->Item<QLabel>(IDC_INFO)->text();
    EXPECT_FALSE(strInfo.isEmpty());
    ClickNext();
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, g_szNoPayload);
    EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::None);

    // a file that is no image shows nothing at Open and keeps the old image; Next reports string 107
    const std::string strText = m_dir.File("notes.png");
    WriteFileBytes(strText, "this is no image at all");
    m_messages.Clear();
    OpenImage(strText);
    EXPECT_TRUE(m_messages.Texts().empty());
    // A file that is no image is not taken: the path box and information text still show the
    // earlier image.
    EXPECT_EQ(ImagePage()->Item<QLineEdit>(IDC_PATH)->text(), PathToQString(strPlain));
    EXPECT_EQ(ImagePage()->Item<QLabel>(IDC_INFO)->text(), strInfo);
    EXPECT_TRUE(PreviewShowsAnImage());
    ClickNext();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSelectImage});

    // a cancelled Open changes nothing
    CChooserSeam::SetNextCancel();
    QTest::mouseClick(ImagePage()->GetDlgItem(IDC_OPEN), Qt::LeftButton);
    EXPECT_EQ(ImagePage()->Item<QLineEdit>(IDC_PATH)->text(), PathToQString(strPlain));
    EXPECT_EQ(FrameButton(IDC_NEXT)->text(), "Next");
}

// Open fills in the path and facts at once while the preview decodes in the background, and Next
// is allowed before the decode ends.
TEST_F(WizardTest, OpenShowsThePathAndFactsAtOnceAndThePreviewWhenItIsDecoded) {
    const std::string strImage = WriteCarrier(PngWriter().AddFile("a.txt", "A"));
    // every decode waits until the test lets it go (or gives up after a while)
    std::promise<void> release;
    // The hook runs at the start of every decode; it waits at most 10 seconds, so a test that
    // never releases it does not hang.
    CImagePreview::SetDecodeStartHook(
        [released = release.get_future().share()] { released.wait_for(std::chrono::seconds(10)); });
    ClickNext();
    OpenImage(strImage);
    // Open came back with the decode held: the page is usable while a large image decodes
    EXPECT_EQ(ImagePage()->Item<QLineEdit>(IDC_PATH)->text(), PathToQString(strImage));
    EXPECT_EQ(ImagePage()->Item<QLabel>(IDC_INFO)->text().toStdString(), theProject.GetInfoText());
    // The image counts as valid before its preview exists: validity does not wait for the decode.
    EXPECT_TRUE(ImagePage()->IsImageValid());
    EXPECT_TRUE(Preview()->IsDecoding());
    EXPECT_FALSE(Preview()->HasImage());
    // Letting the held decode go, after which the preview gets its image.
    release.set_value();
    EXPECT_TRUE(PreviewShowsAnImage());
    ClickNext();
    EXPECT_EQ(m_pWizard->CurrentPage(), 2);
}

// Back from the file list keeps the image page, a new image replaces the list, typed text is not
// what goes on, and returning to the welcome page starts a fresh document.
TEST_F(WizardTest, BackAndNextKeepOrClearThePagesAsTheDocumentSays) {
    const std::string strFirst = WriteCarrier(PngWriter().AddFile("first.txt", "1"), "first.png");
    const std::string strSecond =
        WriteCarrier(PngWriter().AddFile("second.txt", "22").AddFile("third.txt", "333"), "second.png");
    ClickNext();
    OpenImage(strFirst);
    ClickNext();
    ASSERT_EQ(FileListPage()->FileList()->topLevelItemCount(), 1);

    // back from the file list keeps the image page as it was
    ClickBack();
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
    EXPECT_EQ(ImagePage()->Item<QLineEdit>(IDC_PATH)->text(), PathToQString(strFirst));
    EXPECT_TRUE(ImagePage()->IsImageValid());

    // a second image replaces the file list at once, and the rows are rebuilt
    OpenImage(strSecond);
    // Opening the second image replaces the document's file list at once, before Next.
    ASSERT_EQ(theProject.m_arrFiles.size(), 2u);
    ClickNext();
    ASSERT_EQ(FileListPage()->FileList()->topLevelItemCount(), 2);
    EXPECT_EQ(FileListPage()->FileList()->topLevelItem(0)->text(0), "second.txt");

    // typed text in the path box is not what goes on: the loaded image does
    ClickBack();
    // A path typed but not opened is ignored: the loaded image stays the source.
    ImagePage()->Item<QLineEdit>(IDC_PATH)->setText("/nowhere/typed.png");
    ClickNext();
    EXPECT_EQ(m_pWizard->CurrentPage(), 2);
    EXPECT_EQ(theProject.m_strSourcePath, strSecond);

    // back to the welcome page and forward again: a fresh document and an empty image page
    ClickBack();
    ClickBack();
    EXPECT_EQ(m_pWizard->CurrentPage(), 0);
    EXPECT_FALSE(FrameButton(IDC_BACK)->isVisible());
    ClickNext();
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
    EXPECT_EQ(theProject.m_nOperation, 1);
    EXPECT_TRUE(theProject.m_strSourcePath.empty());
    EXPECT_TRUE(ImagePage()->Item<QLineEdit>(IDC_PATH)->text().isEmpty());
    EXPECT_TRUE(ImagePage()->Item<QLabel>(IDC_INFO)->text().isEmpty());
    // With nothing opened there is no decode and no image, so this is false.
    EXPECT_FALSE(PreviewShowsAnImage());
    ClickNext();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSelectImage});
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
}

// An empty or missing target is refused with an error and the page stays; an existing folder typed
// with or without a trailing separator is kept with exactly one.
TEST_F(WizardTest, TheExtractPageChecksTheTargetFolderAndHandsItOnWithOneSeparator) {
    const std::string strImage = WriteCarrier(PngWriter().AddFile("a.txt", "A"));
    GoToExtractPage(strImage);

    SetExtractFields("", "");
    ClickNext();
    SetExtractFields(m_dir.File("missing"), "");
    ClickNext();
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{g_szNoTarget, g_szNoTarget}));
    EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Error);
    EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    EXPECT_EQ(FrameButton(IDC_NEXT)->text(), "Done");

    // The first pass returns to page 0 after success, so the second pass goes to the extract page
    // again first.
    for (const std::string& strTyped : {m_dir.Path().string(), m_dir.WithSeparator()}) {
        // each pass goes back to the extract page with the same image
        if (m_pWizard->CurrentPage() != 3) {
            GoToExtractPage(strImage);
        }
        m_messages.Clear();
        SetExtractFields(strTyped, "");
        // OnWizardNext is called directly, the handler Next runs on this page.
        ExtractPage()->OnWizardNext();
        EXPECT_EQ(theProject.m_strTargetPath, m_dir.WithSeparator()) << strTyped;
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSuccess});
    }
}

// ImageFolder drops the file name: "/x.png" keeps the root "/", "/home/me/x.png" gives "/home/me"
// without a trailing separator, and a bare name gives "".
TEST_F(WizardTest, TheCleanBoxShowsTheImagesFolderAndIsUncheckedOnEveryVisit) {
    EXPECT_EQ(CDlgExtract::ImageFolder("/x.png"), "/");
    EXPECT_EQ(CDlgExtract::ImageFolder("/home/me/x.png"), "/home/me");
    EXPECT_EQ(CDlgExtract::ImageFolder("x.png"), "");

    GoToExtractPage(WriteCarrier(PngWriter().AddFile("a.txt", "A")));
    auto* pClean = ExtractPage()->Item<QCheckBox>(IDC_CLEAN);
    auto* pTarget = ExtractPage()->Item<QLineEdit>(IDC_TARGET);
    // Checking Clean disables the target; unchecking enables it again with the image's folder left
    // in it.
    QTest::mouseClick(pClean, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(pClean->isChecked());
    EXPECT_FALSE(pTarget->isEnabled());
    QTest::mouseClick(pClean, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(pTarget->isEnabled());
    EXPECT_EQ(pTarget->text().toStdString(), m_dir.Path().string());

    // Checked again, then the page is left and shown again: the box comes back unchecked and the
    // target and Browse enabled.
    QTest::mouseClick(pClean, Qt::LeftButton, {}, QPoint(5, 5));
    ClickBack();
    ClickNext();
    EXPECT_FALSE(pClean->isChecked());
    EXPECT_TRUE(pTarget->isEnabled());
    EXPECT_TRUE(ExtractPage()->GetDlgItem(IDC_BROWSE)->isEnabled());
}

// A cancelled Browse keeps the typed target, a chosen folder replaces it without touching the
// password, and a chosen path that is no folder is ignored.
TEST_F(WizardTest, BrowseTakesTheChosenFolderAndKeepsWhatWasTyped) {
    GoToExtractPage(WriteCarrier(PngWriter().SetMode(2).AddFile("a.txt", "A")));
    SetExtractFields("typed", "pass");
    const std::filesystem::path chosen = m_dir.Path() / "chosen";
    std::filesystem::create_directory(chosen);

    CChooserSeam::SetNextCancel();
    QTest::mouseClick(ExtractPage()->GetDlgItem(IDC_BROWSE), Qt::LeftButton);
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_TARGET)->text(), "typed");

    CChooserSeam::SetNextAnswer(chosen.string());
    QTest::mouseClick(ExtractPage()->GetDlgItem(IDC_BROWSE), Qt::LeftButton);
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_TARGET)->text(), PathToQString(chosen.string()));
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_PASSWORD)->text(), "pass");

    // a choice that is no folder of the file system leaves the target as it was
    CChooserSeam::SetNextAnswer(m_dir.File("carrier.png"));
    QTest::mouseClick(ExtractPage()->GetDlgItem(IDC_BROWSE), Qt::LeftButton);
    EXPECT_EQ(ExtractPage()->Item<QLineEdit>(IDC_TARGET)->text(), PathToQString(chosen.string()));
}

// While a run is going, Next, Back, Help and the inputs are disabled, and none of the page
// switches or close attempts ends or moves the wizard; the progress stays enabled.
TEST_F(WizardTest, DuringARunNoSecondRunPageSwitchOrCloseHappens) {
    const std::string strImage = WriteCarrier(PngWriter().AddFile("a.txt", "A").AddFile("b.txt", "B"));
    GoToExtractPage(strImage);
    SetExtractFields(m_dir.Path().string(), "");

    CMessageSpy spy;
    int nChecks = 0;
    // Runs once per progress message and tries every way to leave or go on.
    spy.m_fnOnMessage = [&](unsigned, intptr_t, intptr_t) {
        ++nChecks;
        EXPECT_TRUE(m_pWizard->IsBusy());
        EXPECT_FALSE(FrameButton(IDC_NEXT)->isEnabled());
        EXPECT_FALSE(FrameButton(IDC_BACK)->isEnabled());
        EXPECT_TRUE(FrameButton(IDOK_BUTTON)->isEnabled()) << "Close offers to stop the run";
        EXPECT_FALSE(FrameButton(IDC_HELP_BUTTON)->isEnabled());
        for (int nInput : {IDC_TARGET, IDC_BROWSE, IDC_CLEAN, IDC_PASSWORD}) {
            EXPECT_FALSE(ExtractPage()->GetDlgItem(nInput)->isEnabled()) << nInput;
        }
        // the progress is what the person watches: it is not drawn as disabled
        EXPECT_TRUE(ExtractPage()->GetDlgItem(IDC_STATUS)->isEnabled());
        EXPECT_TRUE(ExtractPage()->GetDlgItem(IDC_PROGRESS)->isEnabled());
        // Each of these attempts is made while busy; across the whole run they produce exactly
        // three stop questions, one per callback, checked below.
        m_pWizard->OnNext();
        m_pWizard->OnBack();
        m_pWizard->close();
        m_pWizard->accept();
        QTest::keyClick(m_pWizard.get(), Qt::Key_Escape);
        EXPECT_TRUE(m_pWizard->isVisible());
        EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    };
    ExtractPage()->installEventFilter(&spy);
    // The recorder answers No to every question, so the run goes on each time.
    m_messages.SetAnswer(IDNO); // the run is not to be stopped
    ClickNext();

    // One begin plus one message for each of the two files.
    EXPECT_EQ(nChecks, 3);
    std::vector<std::string> arrExpected(3, g_szStopQuestion);
    arrExpected.push_back(g_szSuccess);
    EXPECT_EQ(m_messages.Texts(), arrExpected);
    EXPECT_EQ(m_pWizard->CurrentPage(), 0);
    EXPECT_TRUE(m_pWizard->isVisible());
    EXPECT_FALSE(m_pWizard->IsBusy());
    EXPECT_TRUE(FrameButton(IDOK_BUTTON)->isEnabled());
    EXPECT_TRUE(FrameButton(IDC_HELP_BUTTON)->isEnabled());
    EXPECT_TRUE(ExtractPage()->GetDlgItem(IDC_TARGET)->isEnabled());
}

// Both the Close button and a close event ask the stop question; Yes ends the run, the wizard
// hides, and only the file finished before the close remains.
TEST_F(WizardTest, ClosingDuringARunAsksAndStopsItLeavingOnlyTheFinishedFiles) {
    // the Close button, and the close box or Alt+F4 (a close event)
    const std::vector<std::function<void(CDlgWizard&)>> arrCloses = {
        [this](CDlgWizard&) { QTest::mouseClick(FrameButton(IDOK_BUTTON), Qt::LeftButton); },
        [](CDlgWizard& wizard) { wizard.close(); }};
    for (size_t i = 0; i < arrCloses.size(); ++i) {
        SCOPED_TRACE(i);
        const std::filesystem::path target = m_dir.Path() / ("out" + std::to_string(i));
        std::filesystem::create_directories(target);
        m_pWizard = std::make_unique<CDlgWizard>();
        m_pWizard->show();
        m_messages.Clear();
        // Yes stops the run when the stop question is asked.
        m_messages.SetAnswer(IDYES);
        // With chunk size 1000, the 20000-byte file still has chunks to write when the close
        // comes.
        GoToExtractPage(WriteCarrier(PngWriter()
                                         .SetChunkSizes({1000})
                                         .AddFile("first.txt", "done")
                                         .AddFile("big.bin", std::string(20000, 'b'))));
        SetExtractFields(target.string(), "");

        // closed as the second file starts
        CMessageSpy spy;
        spy.m_fnOnMessage = [&](unsigned nMessage, intptr_t wParam, intptr_t) {
            // Closes as the second file's message arrives, when the first file is finished.
            if (nMessage == WM_EXTRACT_FILE && wParam == 2) {
                arrCloses[i](*m_pWizard);
                // Closing only asks; the frame stays until the run has ended.
                EXPECT_TRUE(m_pWizard->isVisible()) << "the frame stays until the run has ended";
            }
        };
        ExtractPage()->installEventFilter(&spy);
        ClickNext();

        ASSERT_EQ(m_messages.Messages().size(), 1u) << "neither an error nor success follows the question";
        EXPECT_EQ(m_messages.Messages()[0].strText, g_szStopQuestion);
        EXPECT_EQ(m_messages.Messages()[0].eIcon, EMessageIcon::Question);
        EXPECT_EQ(m_messages.Messages()[0].eButtons, EMessageButtons::YesNo);
        // Once the run has ended after Yes, the frame hides.
        EXPECT_FALSE(m_pWizard->isVisible());
        std::vector<std::string> arrNames;
        for (const auto& entry : std::filesystem::directory_iterator(target))
            arrNames.push_back(entry.path().filename().string());
        // The unfinished big.bin is removed; only first.txt is left.
        EXPECT_EQ(arrNames, std::vector<std::string>{"first.txt"});
        EXPECT_EQ(ReadFileBytes((target / "first.txt").string()), "done");
    }
}

// Escape on the frame, a button or a box, Return in the path box, Cancel and Ctrl+Pause all leave
// the wizard open on its page; only Close hides it, accepted.
TEST_F(WizardTest, EscAndCtrlBreakDoNotCloseTheWizardButCloseDoes) {
    QTest::keyClick(m_pWizard.get(), Qt::Key_Escape);
    QTest::keyClick(FrameButton(IDC_NEXT), Qt::Key_Escape);
    ClickNext();
    QTest::keyClick(ImagePage()->GetDlgItem(IDC_PATH), Qt::Key_Escape);
    QTest::keyClick(ImagePage()->GetDlgItem(IDC_PATH), Qt::Key_Return);
    // These keys are sent as raw key presses, since they are not typed through QTest here.
    for (auto [nKey, modifiers] : {std::pair{Qt::Key_Cancel, Qt::KeyboardModifiers()},
                                   std::pair{Qt::Key_Pause, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        QKeyEvent press(QEvent::KeyPress, nKey, modifiers);
        QApplication::sendEvent(FrameButton(IDC_NEXT), &press);
    }
    EXPECT_TRUE(m_pWizard->isVisible());
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);

    QTest::mouseClick(FrameButton(IDOK_BUTTON), Qt::LeftButton);
    EXPECT_FALSE(m_pWizard->isVisible());
    // Closing through the Close button ends the dialog as accepted.
    EXPECT_EQ(m_pWizard->result(), QDialog::Accepted);
}

// Help opens a menu one pixel below the Help button with Help, Support, a separator and About;
// Help and Support go to the shell, About opens modally.
TEST_F(WizardTest, HelpMenuOpensBelowTheHelpButtonAndRunsItsCommands) {
    CIconButton* pHelp = FrameButton(IDC_HELP_BUTTON);
    QTest::mouseClick(pHelp, Qt::LeftButton);
    CIconMenuPopup* pMenu = m_pWizard->HelpMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_TRUE(pMenu->isVisible());
    // The menu's top-left is one pixel below the button's bottom edge, in global coordinates.
    EXPECT_EQ(pMenu->pos(), pHelp->mapToGlobal(QPoint(0, pHelp->height() + 1)));
    const QList<QAction*> actions = pMenu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "&Help");
    EXPECT_EQ(actions[1]->text(), "&Support");
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "&About");

    // without a CHM viewer, Help shows the pages in the browser; Support their page of messages
    actions[0]->trigger();
    actions[1]->trigger();
    ASSERT_EQ(m_shell.Targets().size(), 2u);
    EXPECT_TRUE(m_shell.Targets()[0].ends_with("/help/index.html"));
    EXPECT_TRUE(m_shell.Targets()[1].ends_with("/help/troubleshooting.html"));
    // The pages handed to the shell must exist as files on disk.
    for (const std::string& strPage : m_shell.Targets())
        EXPECT_TRUE(std::filesystem::is_regular_file(strPage)) << strPage;

    // the About box is modal over the wizard; it closes with OK
    QString strAboutTitle;
    // The timer fires inside the modal loop trigger starts, since trigger returns only when the
    // About box has closed.
    QTimer::singleShot(0, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        ASSERT_NE(pModal, nullptr);
        strAboutTitle = pModal->windowTitle();
        // The control with id 1 is the OK button that closes the About box.
        QTest::mouseClick(pModal->findChild<QWidget*>(QStringLiteral("dlgItem1")), Qt::LeftButton);
    });
    actions[3]->trigger();
    EXPECT_EQ(strAboutTitle, "About UnQuelm");
    EXPECT_TRUE(m_messages.Texts().empty());
}

// Help opens the compiled help file only when it exists and the shell handles its type; otherwise
// it opens the index page.
TEST_F(WizardTest, HelpOpensTheCompiledHelpOnlyWhereItIsBuiltAndAViewerIsRegistered) {
    if (HasSystemShell())
        GTEST_SKIP() << "the system opens the compiled help in its own viewer (hh.exe), not through the shell";
    const std::filesystem::path helpFile = CDlgWizard::HelpFilePath();
    // The compiled help must not exist at the start, or the first call would find it.
    ASSERT_FALSE(std::filesystem::exists(helpFile)) << "no compiled help is built beside the tests";
    const std::string strIndex = CDlgWizard::HelpPagePath("index.html");

    // Three calls: type handled but no file gives the index page, file present gives the file,
    // type no longer handled gives the index page again.
    m_shell.SetHandledTypes({"application/vnd.ms-htmlhelp"});
    m_pWizard->OnHelpCommand();
    { std::ofstream compiled(helpFile); }
    m_pWizard->OnHelpCommand();
    m_shell.SetHandledTypes({});
    m_pWizard->OnHelpCommand();
    std::filesystem::remove(helpFile);

    EXPECT_EQ(m_shell.Targets(), (std::vector<std::string>{strIndex, helpFile.string(), strIndex}));
}

// When the shell fails to open the compiled help, the index page is opened next.
TEST_F(WizardTest, ACompiledHelpTheViewerCannotOpenGivesWayToTheHelpPages) {
    if (HasSystemShell())
        GTEST_SKIP() << "the system opens the compiled help in its own viewer (hh.exe), not through the shell";
    const std::filesystem::path helpFile = CDlgWizard::HelpFilePath();
    { std::ofstream compiled(helpFile); }
    // A shell that fails every open; the wizard's calls are recorded by it, as the check below
    // reads.
    CRecordingShell failing(false);
    failing.SetHandledTypes({"application/vnd.ms-htmlhelp"});
    m_pWizard->OnHelpCommand();
    std::filesystem::remove(helpFile);
    EXPECT_EQ(failing.Targets(), (std::vector<std::string>{helpFile.string(), CDlgWizard::HelpPagePath("index.html")}));
}

// Showing the current page again keeps its state; going on from a path typed in other letter case
// keeps both the typed text and the loaded image.
TEST_F(WizardTest, APageShownAgainWhileCurrentIsNotRefreshed) {
    const std::string strImage = WriteCarrier(PngWriter().AddFile("a.txt", "A"));
    GoToExtractPage(strImage);
    QTest::mouseClick(ExtractPage()->GetDlgItem(IDC_CLEAN), Qt::LeftButton, {}, QPoint(5, 5));
    // Showing page 3 while it is current keeps Clean checked and the target disabled.
    m_pWizard->ShowPage(3);
    EXPECT_TRUE(ExtractPage()->Item<QCheckBox>(IDC_CLEAN)->isChecked());
    EXPECT_FALSE(ExtractPage()->GetDlgItem(IDC_TARGET)->isEnabled());

    // the image page compares its path with the document's without regard to case: a path typed in
    // other letter case is taken for the loaded image and left in the box
    ClickBack();
    ClickBack();
    ASSERT_EQ(m_pWizard->CurrentPage(), 1);
    // The loaded image's path in upper case.
    const QString strUpper = QString::fromStdString(strImage).toUpper();
    ImagePage()->Item<QLineEdit>(IDC_PATH)->setText(strUpper);
    ClickNext();
    ASSERT_EQ(m_pWizard->CurrentPage(), 2);
    ClickBack();
    EXPECT_EQ(ImagePage()->Item<QLineEdit>(IDC_PATH)->text(), strUpper);
    EXPECT_TRUE(ImagePage()->IsImageValid());
    // The document still holds the path as opened, not the upper-case text.
    EXPECT_EQ(theProject.m_strSourcePath, strImage);
}

// A payload with no files lists nothing and can still reach the extract page, where Done reports
// there is nothing to release.
TEST_F(WizardTest, AnEmptyPayloadShowsAnEmptyListThatStillGoesOn) {
    GoToExtractPage(WriteCarrier(PngWriter()));
    EXPECT_EQ(FileListPage()->FileList()->topLevelItemCount(), 0);
    // Done says why nothing is released
    SetExtractFields(m_dir.Path().string(), "");
    ClickNext();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szNoPayloadText});
    EXPECT_EQ(m_pWizard->CurrentPage(), 3);
    ClickBack();
    EXPECT_EQ(m_pWizard->CurrentPage(), 2);
    EXPECT_EQ(FileListPage()->FileList()->columnCount(), 2);
    // the list reaches to 5 pixels above the page's bottom, over the hidden buttons
    const QRect list = FileListPage()->FileList()->geometry();
    // The list's bottom edge is 5 pixels above the page's bottom.
    EXPECT_EQ(list.y() + list.height(), FileListPage()->height() - 5);
    EXPECT_FALSE(FileListPage()->GetDlgItem(IDC_ADD)->isVisible());
    EXPECT_FALSE(FileListPage()->GetDlgItem(IDC_REMOVE)->isVisible());
    EXPECT_FALSE(FileListPage()->GetDlgItem(IDC_DELALL)->isVisible());
}

// An image given at start opens on the image page just as Open would, with the facts, preview and
// file list ready.
TEST_F(WizardTest, AnImageGivenAtStartOpensOnTheImagePageAsOpenWouldOpenIt) {
    const std::string strImage = WriteCarrier(PngWriter().AddFile("a.txt", "A"));
    m_pWizard->StartWithImage(strImage);
    EXPECT_EQ(m_pWizard->CurrentPage(), 1);
    EXPECT_EQ(ImagePage()->Item<QLineEdit>(IDC_PATH)->text(), PathToQString(strImage));
    EXPECT_EQ(ImagePage()->Item<QLabel>(IDC_INFO)->text().toStdString(), theProject.GetInfoText());
    EXPECT_TRUE(PreviewShowsAnImage());
    EXPECT_EQ(theProject.m_arrFiles.size(), 1u);
    EXPECT_EQ(FrameButton(IDC_NEXT)->text(), "Next");
    EXPECT_TRUE(FrameButton(IDC_BACK)->isVisible());
    ClickNext();
    EXPECT_EQ(m_pWizard->CurrentPage(), 2);
    EXPECT_TRUE(m_messages.Texts().empty());
}

// A missing or unreadable image given at start shows nothing and no message; the refusal comes
// only at Next, as with Open.
TEST_F(WizardTest, AnUnreadableImageGivenAtStartShowsNothingUntilNextAsOpenDoes) {
    const std::string strText = m_dir.File("notes.png");
    WriteFileBytes(strText, "this is no image at all");
    for (const std::string& strPath : {strText, m_dir.File("missing.png")}) {
        m_pWizard = std::make_unique<CDlgWizard>();
        m_pWizard->show();
        m_pWizard->StartWithImage(strPath);
        EXPECT_EQ(m_pWizard->CurrentPage(), 1);
        EXPECT_TRUE(m_messages.Texts().empty());
        EXPECT_TRUE(ImagePage()->Item<QLineEdit>(IDC_PATH)->text().isEmpty());
        EXPECT_FALSE(ImagePage()->IsImageValid());
        ClickNext();
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{g_szSelectImage});
        m_messages.Clear();
    }
}

// The image argument is the first non-option, with relative paths joined to the current folder and
// file URLs turned into paths.
TEST(UnQuelmAppTest, TheImageArgumentIsTheFirstNonOptionMadeAbsolute) {
    // encodeName gives the current folder in the local 8-bit encoding, the form relative arguments
    // are joined to.
    const std::string strCwd = QFile::encodeName(QDir::currentPath()).toStdString();
    struct SCase {
        QStringList arrArguments;
        std::optional<std::string> strExpected;
    };
    const SCase cases[] = {
        {{"unquelm"}, std::nullopt},
        {{"unquelm", "/pics/a.png"}, "/pics/a.png"},
        {{"unquelm", "a.png"}, strCwd + "/a.png"},
        {{"unquelm", "--style", "-x", "/pics/b.jpg", "/pics/c.jpg"}, "/pics/b.jpg"},
        {{"unquelm", "--", "-dash.png"}, strCwd + "/-dash.png"},
        {{"unquelm", "file:///pics/with%20space.png"}, "/pics/with space.png"},
        {{"unquelm", QString::fromUtf8("/pics/\xc3\xa4.png")}, "/pics/\xc3\xa4.png"},
    };
    // Options are skipped until the first non-option; "--" ends options, so "-dash.png" is taken;
    // a file URL's %20 becomes a space.
    for (const SCase& test : cases) {
        EXPECT_EQ(CUnQuelmApp::ImageArgument(test.arrArguments), test.strExpected)
            << test.arrArguments.join(' ').toStdString();
    }
}

// Start-up binds the data-protection service before the frame runs; exit releases it.
TEST(UnQuelmAppTest, HelpAndVersionAreAnsweredWithoutTheWizard) {
    // Help and version options are answered with an exit code; nullopt means no option was
    // answered and the wizard runs on.
    struct SCase {
        std::vector<std::string> arrArguments;
        std::optional<int> nExit;
        const char* szStart; // what the output starts with
    };
    const SCase cases[] = {
        {{"unquelm", "--help"}, 0, "Usage: unquelm [IMAGE]"},
        {{"unquelm", "-h"}, 0, "Usage: unquelm [IMAGE]"},
        {{"unquelm", "--version"}, 0, "unquelm "},
        {{"unquelm", "-platform", "offscreen", "-V"}, 0, "unquelm "},
        {{"unquelm", "picture.png"}, std::nullopt, ""},
        {{"unquelm", "--", "--help"}, std::nullopt, ""}, // an image of that name
        {{"unquelm"}, std::nullopt, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.arrArguments.back());
        std::ostringstream out;
        EXPECT_EQ(CUnQuelmApp::AnswerInformationOption(c.arrArguments, out), c.nExit);
        // rfind at position 0 tests "starts with"; an empty szStart always matches, so those cases
        // check only the exit value.
        EXPECT_EQ(out.str().rfind(c.szStart, 0), 0u) << out.str();
    }
    // an answer that cannot be written is a failure
    std::ostringstream closed;
    // With badbit set every write fails, so the answer cannot be written and the exit code is 1.
    closed.setstate(std::ios::badbit);
    EXPECT_EQ(CUnQuelmApp::AnswerInformationOption({"unquelm", "--version"}, closed), 1);
}

// InitInstance binds the service anew before the frame runs modally and returns false after it
// closes; ExitInstance unbinds it.
TEST(UnQuelmAppTest, BindsTheServiceRunsTheFrameModallyAndUnbindsOnExit) {
    // stands for a binding left from before start-up
    const PFN_CRYPT_PROTECT_DATA pfnStale = [](SDataBlob*, const char16_t*, SDataBlob*, void*,
                                               SCryptProtectPromptStruct*, uint32_t, SDataBlob*) { return 0; };
    // A stale binding, set so the check inside the frame can tell a new binding from it.
    g_pfnCryptProtectData = pfnStale;
    bool bSawFrame = false;
    // The timer fires inside the frame's modal loop, since InitInstance returns only after the
    // frame closes.
    QTimer::singleShot(0, [&] {
        auto* pWizard = qobject_cast<CDlgWizard*>(QApplication::activeModalWidget());
        ASSERT_NE(pWizard, nullptr);
        bSawFrame = true;
        EXPECT_NE(g_pfnCryptProtectData, pfnStale); // bound anew before the frame ran
        EXPECT_EQ(pWizard->CurrentPage(), 0);
        pWizard->accept();
    });
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(bSawFrame);
    // The stale pointer is set again so that ExitInstance clearing it shows as nullptr below.
    g_pfnCryptProtectData = pfnStale;
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_EQ(g_pfnCryptProtectData, nullptr);
    // InitInstance left state in the shared document, which later tests must not see.
    theProject.Reset();
}

} // namespace
