// SPDX-License-Identifier: MIT
// The extract page's "Windows keys…" button and dialog, offscreen: payloads of modes 3 and 4 opened
// with a machine's copied keys, the dialog answered through its hook, messages recorded.
#include "chooser_seam.h"
#include "dlg_extract.h"
#include "dlg_image.h"
#include "dlg_wizard.h"
#include "dpapi_algorithms.h"
#include "icon_button.h"
#include "payload_writer.h"
#include "quelm_project.h"
#include "recording_message_box.h"
#include "resource_ids.h"
#include "temp_dir.h"
#include "windows_keys.h"
#include "windows_keys_button.h"
#include "windows_keys_dialog.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Each test gets a reset document and a freshly shown wizard; tear-down clears the static dialog
// hook and any chooser answer before the document is reset again.
class WindowsKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // theProject is the one document shared by all the pages, so state from an earlier test
        // would leak in without this reset.
        theProject.Reset();
        m_pWizard = std::make_unique<CDlgWizard>();
        m_pWizard->show();
    }
    void TearDown() override {
        // The dialog hook is static; left set, it would answer the keys dialog in later tests. It
        // is cleared before the wizard goes because Answer captures this fixture.
        CWindowsKeysButton::SetDialogHook({});
        m_pWizard.reset();
        // An answer left unconsumed would be taken by the next test's first Open.
        CChooserSeam::ClearNextAnswer();
        theProject.Reset();
    }

    // Page 3 is the extract page; the static_cast does not check the type.
    CDlgExtract* ExtractPage() const { return static_cast<CDlgExtract*>(m_pWizard->Page(3)); }
    // Gives the first CWindowsKeysButton under the extract page, or null when the page has none.
    CWindowsKeysButton* KeysButton() const { return ExtractPage()->findChild<CWindowsKeysButton*>(); }
    void ClickNext() {
        QTest::mouseClick(m_pWizard->findChild<CIconButton*>(QStringLiteral("dlgItem%1").arg(IDC_NEXT)),
                          Qt::LeftButton);
    }
    // Goes welcome, image (the file opened through the chooser answer), file list, extract,
    // clicking Next as a user would.
    void GoToExtractPage(const std::string& strImage) {
        ClickNext();
        CChooserSeam::SetNextAnswer(strImage);
        QTest::mouseClick(static_cast<CDlgImage*>(m_pWizard->Page(1))->GetDlgItem(IDC_OPEN), Qt::LeftButton);
        ClickNext();
        ClickNext();
        ASSERT_EQ(m_pWizard->CurrentPage(), 3);
    }
    // Writes one file protected under nMode with the copied keys and the payload password "pw";
    // every call overwrites the same carrier.png.
    std::string Carrier(int nMode) {
        CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
        writer.AddFile("a.txt", "hidden by profile");
        const std::string strPath = m_dir.File("carrier.png");
        // BuildCarrier takes the writer and returns the carrier's bytes, which are written out as
        // they are.
        WriteFileBytes(strPath, m_keys.BuildCarrier(writer, nMode, "pw"));
        return strPath;
    }
    // Fills the dialog with the keys of the mode and presses OK.
    CWindowsKeysButton::DialogHook Answer(int nMode, const std::string& strAccountPassword) {
        // The returned hook captures this, so it must not outlive the fixture; TearDown clears it.
        return [this, nMode, strAccountPassword](CWindowsKeysDialog& dialog) {
            dialog.FolderBox()->setText(QString::fromStdString(m_keys.ProtectFolder()));
            // Mode 3 is answered with the account password; any other mode (4 here) with a file
            // holding the DPAPI_SYSTEM value, whose path goes into the box.
            if (nMode == 3) {
                dialog.AccountPasswordBox()->setText(QString::fromStdString(strAccountPassword));
            } else {
                // This file holds the value as hex text, whereas the raw-value case below writes
                // decoded bytes.
                WriteFileBytes(m_dir.File("dpapi_system.txt"), m_keys.DpapiSystemHex());
                dialog.DpapiSystemBox()->setText(QString::fromStdString(m_dir.File("dpapi_system.txt")));
            }
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            // The hook reports whether OK left the dialog accepted; the button binds the keys only
            // when this is true, as the failing cases below show.
            return dialog.result() == QDialog::Accepted;
        };
    }

    CTempDir m_dir;
    CWindowsKeys m_keys;
    CRecordingMessageBox m_messages;
    std::unique_ptr<CDlgWizard> m_pWizard;
};

// For modes 3 and 4: the keys button shows on the extract page, the dialog binds the copied keys
// without a message, and the run then writes the hidden file.
TEST_F(WindowsKeysTest, CopiedKeysOpenProfilePayloadsFromTheExtractPage) {
    for (int nMode : {3, 4}) {
        SCOPED_TRACE(nMode);
        // A fresh wizard for each mode, so the second pass starts on the welcome page again;
        // assigning destroys the previous one.
        m_pWizard = std::make_unique<CDlgWizard>();
        m_pWizard->show();
        // The recorder keeps messages across passes, so it is cleared before each mode.
        m_messages.Clear();
        GoToExtractPage(Carrier(nMode));
        ASSERT_NE(KeysButton(), nullptr);
        EXPECT_TRUE(KeysButton()->isVisible());
        // The password box stays beside the keys button because the payload's own password, "pw",
        // is still typed after the keys are bound.
        EXPECT_TRUE(ExtractPage()->GetDlgItem(IDC_PASSWORD)->isVisible());

        CWindowsKeysButton::SetDialogHook(Answer(nMode, CWindowsKeys::g_szAccountPassword));
        QTest::mouseClick(KeysButton(), Qt::LeftButton);
        // IsBound becomes true only after the dialog was accepted through the hook.
        EXPECT_TRUE(KeysButton()->IsBound());
        // Binding keys that open the payload shows no message at all.
        EXPECT_TRUE(m_messages.Texts().empty());

        const std::filesystem::path target = m_dir.Path() / ("out" + std::to_string(nMode));
        std::filesystem::create_directories(target);
        ExtractPage()->Item<QLineEdit>(IDC_TARGET)->setText(QString::fromStdString(target.string()));
        ExtractPage()->Item<QLineEdit>(IDC_PASSWORD)->setText(QStringLiteral("pw"));
        ClickNext();
        // The run ends with the one success message and nothing else.
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"File Unquelm/Cleaned Successfully!"});
        EXPECT_EQ(ReadFileBytes((target / "a.txt").string()), "hidden by profile");
    }
}

// For each bad input the dialog is not accepted, gives no keys, and shows exactly one message
// naming the reason; afterwards a refused hook leaves the button unbound.
TEST_F(WindowsKeysTest, TheDialogStaysOpenAndSaysWhyWhenTheKeysDoNotOpenThePayload) {
    GoToExtractPage(Carrier(3));
    // The GUID of the master key the mode 3 payload needs; two of the messages below name it.
    const std::string strGuid = m_keys.MasterKeyGuid(3);
    struct SCase {
        const char* szName;
        std::string strFolder;
        std::string strPassword;
        std::string strMessage;
    };
    // An existing folder with no master key in it, to tell that case apart from a wrong password.
    const std::string strEmpty = m_dir.File("empty");
    std::filesystem::create_directories(strEmpty);
    const SCase cases[] = {
        {"wrong account password", m_keys.ProtectFolder(), "Summer", "Master key " + strGuid + " does not open"},
        {"no master key there", strEmpty, CWindowsKeys::g_szAccountPassword, "no master key " + strGuid},
        {"no folder", "", CWindowsKeys::g_szAccountPassword, "Choose the folder"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_messages.Clear();
        // The dialog is made directly, with the document's verifier, so its result and Keys can be
        // read without going through the button.
        CWindowsKeysDialog dialog(theProject.m_strVerifier, ExtractPage());
        dialog.FolderBox()->setText(QString::fromStdString(c.strFolder));
        dialog.AccountPasswordBox()->setText(QString::fromStdString(c.strPassword));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Keys(), nullptr);
        ASSERT_EQ(m_messages.Texts().size(), 1u);
        // A substring match: each message has to contain the reason, and may carry more text
        // around it.
        EXPECT_NE(m_messages.Texts()[0].find(c.strMessage), std::string::npos) << m_messages.Texts()[0];
    }
    // a dialog that was not accepted binds nothing: the run still says the keys are missing
    CWindowsKeysButton::SetDialogHook(Answer(3, "Summer"));
    // The hook types the wrong account password "Summer", so the dialog is not accepted and the
    // hook returns false.
    QTest::mouseClick(KeysButton(), Qt::LeftButton);
    EXPECT_FALSE(KeysButton()->IsBound());
}

// The dialog reads the DPAPI_SYSTEM file as the command-line tool does: the stored value as it is, and
// nothing that is not a small regular file.
TEST_F(WindowsKeysTest, DpapiSystemFileIsTakenRawAndRefusedWhenNoSmallRegularFile) {
    // Mode 4 is opened with the DPAPI_SYSTEM value, so each case below fills the DPAPI_SYSTEM box.
    GoToExtractPage(Carrier(4));
    std::string strRaw;
    // DecodeHex turns the hex text into the stored bytes; the file written next holds those bytes,
    // not the hex.
    ASSERT_TRUE(DecodeHex(m_keys.DpapiSystemHex(), strRaw));
    WriteFileBytes(m_dir.File("raw"), strRaw);
    struct SCase {
        const char* szName;
        std::string strFile;
        std::string strMessage; // empty when the keys open the payload
    };
    const SCase cases[] = {
        {"raw value", m_dir.File("raw"), ""},
        {"a device", "/dev/zero", "Cannot read the DPAPI_SYSTEM file: /dev/zero is no regular file"},
        {"missing", m_dir.File("missing"), "Cannot read the DPAPI_SYSTEM file: "},
    };
    // /dev/zero is a device that gives zero bytes without end, so it is refused by its type; the
    // missing file is matched by its prefix only.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        m_messages.Clear();
        CWindowsKeysDialog dialog(theProject.m_strVerifier, ExtractPage());
        dialog.FolderBox()->setText(QString::fromStdString(m_keys.ProtectFolder()));
        dialog.DpapiSystemBox()->setText(QString::fromStdString(c.strFile));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // An empty expected message marks the one case that must succeed.
        if (c.strMessage.empty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_NE(dialog.Keys(), nullptr);
            EXPECT_TRUE(m_messages.Texts().empty());
            continue;
        }
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(m_messages.Texts().size(), 1u);
        EXPECT_NE(m_messages.Texts()[0].find(c.strMessage), std::string::npos) << m_messages.Texts()[0];
    }
}

// Each of the four boxes has exactly one label naming it as buddy, its Alt letter moves focus
// there without typing into it, and it has an accessible name without "&".
TEST_F(WindowsKeysTest, EachBoxHasALabelWhoseAltLetterFocusesItAndAnAccessibleName) {
    // An empty verifier is enough: this test never presses OK.
    CWindowsKeysDialog dialog("", m_pWizard.get());
    dialog.show();
    dialog.activateWindow();
    // Alt shortcuts reach only an active window, so activation is waited for before any key is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const std::pair<Qt::Key, QLineEdit*> cases[] = {{Qt::Key_K, dialog.FolderBox()},
                                                    {Qt::Key_S, dialog.SidBox()},
                                                    {Qt::Key_A, dialog.AccountPasswordBox()},
                                                    {Qt::Key_D, dialog.DpapiSystemBox()}};
    // Focus starts on OK; each later shortcut is sent from the box the previous one focused.
    dialog.OkButton()->setFocus();
    for (auto [eKey, pBox] : cases) {
        SCOPED_TRACE(QKeySequence(eKey).toString().toStdString());
        // a label with a buddy shows its marked letter underlined instead of a literal "&"
        const auto arrLabels = dialog.findChildren<QLabel*>();
        EXPECT_EQ(std::count_if(arrLabels.begin(), arrLabels.end(),
                                [pBox](QLabel* pLabel) { return pLabel->buddy() == pBox; }),
                  1);
        // The key goes to whatever widget holds focus, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), eKey, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), pBox);
        // The Alt and letter press must only move focus, not also put the letter into the box.
        EXPECT_TRUE(pBox->text().isEmpty()) << "Alt and the letter typed into a box";
        const QString strName = QAccessible::queryAccessibleInterface(pBox)->text(QAccessible::Name);
        EXPECT_FALSE(strName.isEmpty());
        // The accessible name comes from the label without the "&" that marks its letter.
        EXPECT_FALSE(strName.contains(QLatin1Char('&'))) << strName.toStdString();
    }
}

// A payload written without a mode leaves the keys button hidden on the extract page.
TEST_F(WindowsKeysTest, TheButtonIsOnlyForProfilePayloads) {
    CPayloadWriter writer = CPayloadWriter::FromImageFile(TestDataPath("image.png"));
    writer.AddFile("a.txt", "plain");
    WriteFileBytes(m_dir.File("plain.png"), writer.Build());
    GoToExtractPage(m_dir.File("plain.png"));
    EXPECT_FALSE(KeysButton()->isVisible());
}

} // namespace
