// SPDX-License-Identifier: MIT
#include "dlg_extract.h"

#include "caption_banner.h"
#include "code_page.h"
#include "dialog_template.h"
#include "folder_browser.h"
#include "icon_button.h"
#include "message_box.h"
#include "page_banner.h"
#include "path_text.h"
#include "qt_window_port.h"
#include "quelm_project.h"
#include "resource_ids.h"
#include "run_error.h"
#include "windows_keys_button.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>

namespace {

// Paths are split and rebuilt on forward slashes; a lone leading separator is the root.
constexpr char g_cSeparator = '/';
// Only marked for translation; the same success text closes both the clean and the extract branch
// of a run.
const char* const g_szSuccessText = QT_TRANSLATE_NOOP("Messages", "File Unquelm/Cleaned Successfully!");

// Bar positions of the progress messages; a count of 0 leaves the bar where a run begins.
int FilePosition(uintptr_t nIndex, uintptr_t nCount) {
    // The file index becomes 0 to 100. For example, file 3 of 12 gives 3 * 100 / 12 = 25, and an
    // index past the count is held at 100.
    return nCount == 0 ? 0 : static_cast<int>(std::min<uintptr_t>(nIndex * 100 / nCount, 100));
}

int UnzipPosition(uintptr_t nIndex, uintptr_t nCount) {
    // Unpacking fills the bar's second half. For example, file 3 of 12 gives 50 + 3 * 50 / 12 =
    // 62, and a count of 0 gives the midpoint, 50.
    return nCount == 0 ? 50 : static_cast<int>(50 + std::min<uintptr_t>(nIndex * 50 / nCount, 50));
}

// A run the person stopped (by closing the wizard) needs no message; every other failure is shown as
// before.
class CQuietStopScope {
public:
    CQuietStopScope() {
        // The new sink drops Interrupted errors and hands every other error to the sink that was
        // set before. The lambda keeps `this`, which is why copying is deleted.
        m_previous = SetRunErrorSink([this](const CRunError& error) {
            if (error.eKind != ERunError::Interrupted && m_previous) {
                m_previous(error);
            }
        });
    }
    // Putting the earlier sink back ends the filter with the scope, so it covers one run of
    // `OnWizardNext` only.
    ~CQuietStopScope() { SetRunErrorSink(std::move(m_previous)); }
    CQuietStopScope(const CQuietStopScope&) = delete;
    CQuietStopScope& operator=(const CQuietStopScope&) = delete;

private:
    RunErrorSink m_previous;
};

} // namespace

CDlgExtract::CDlgExtract(QWidget* pParent) : CDlgWizardPage(IDD_EXTRACT, pParent) {}

// Only the caption and the browse button get custom widgets, whose pointers are kept. Null lets
// the builder make the standard control.
QWidget* CDlgExtract::CreateControl(const SDlgItem& item, QWidget* pParent) {
    switch (item.nId) {
    case IDC_CAPTION:
        return m_pBanner = new CCaptionBanner(pParent);
    case IDC_BROWSE:
        return m_pBrowse = new CIconButton(QString::fromStdString(item.strText), pParent);
    default:
        return nullptr;
    }
}

// The `Item` lookups need the controls the builder has already made. The later `UpdateData(false)`
// pushes the still-empty members into them.
void CDlgExtract::OnInitDialog() {
    m_pPassword = Item<QLineEdit>(IDC_PASSWORD);
    m_pPasswordPrompt = Item<QLabel>(IDC_PASSWORD_PROMPT);
    m_pTargetBox = Item<QLineEdit>(IDC_TARGET);
    m_pStatus = Item<QLabel>(IDC_STATUS);
    m_pProgress = Item<QProgressBar>(IDC_PROGRESS);
    m_pCleanBox = Item<QCheckBox>(IDC_CLEAN);
    m_pStatus->setWordWrap(false);
    m_pWindowsKeys = new CWindowsKeysButton(m_pPassword);
    UpdateData(false);

    SetupPageBanner(m_pBanner);
    m_pBanner->SetTitle(tr("Target Directory"));
    setAccessibleName(m_pBanner->Title());
    m_pTargetBox->setAccessibleName(tr("Target folder"));
    m_pTargetBox->setAccessibleDescription(tr("The folder the hidden files are written to; Enter starts"));
    m_pBrowse->setAccessibleDescription(tr("Chooses the target folder"));
    m_pCleanBox->setAccessibleDescription(tr("Removes the hidden files from the image instead of extracting them"));
    m_pPassword->setAccessibleName(tr("Password"));
    m_pPassword->setAccessibleDescription(tr("The password of the hidden files; Enter starts"));
    m_pStatus->setAccessibleDescription(tr("Progress of the run"));
    m_pProgress->setAccessibleName(tr("Progress"));
    m_pProgress->setAccessibleDescription(tr("Progress of the run"));
    m_pBrowse->LoadIcons(IDI_FOLDER, 0);
    // The 0 to 100 range matches the positions computed by the progress handlers.
    m_pProgress->setRange(0, 100);
    connect(m_pBrowse, &QPushButton::clicked, this, &CDlgExtract::OnBrowse);
    connect(m_pCleanBox, &QCheckBox::clicked, this, &CDlgExtract::OnCleanClicked);
}

// `true` copies the controls into the members, and `false` copies the members into the controls.
void CDlgExtract::UpdateData(bool bSaveAndValidate) {
    if (bSaveAndValidate) {
        m_strTarget = QStringToPath(m_pTargetBox->text());
        m_strPassword = m_pPassword->text().toStdString();
        m_nClean = m_pCleanBox->isChecked() ? 1 : 0;
    } else {
        m_pTargetBox->setText(PathToQString(m_strTarget));
        m_pPassword->setText(QString::fromStdString(m_strPassword));
        m_pCleanBox->setChecked(m_nClean != 0);
    }
}

// Each showing starts again from the project. Clean is cleared, the stored password is turned from
// the ANSI code page into UTF-8, and the password prompt shows only when the mode is above 0.
void CDlgExtract::OnSetActive() {
    m_strTarget = theProject.m_strTargetPath;
    m_nClean = 0;
    m_strPassword = AnsiToUtf8(theProject.m_strPassword, AnsiCodePage());
    const bool bProtected = theProject.m_nMode > 0;
    m_pPasswordPrompt->setVisible(bProtected);
    m_pPassword->setVisible(bProtected);
    m_pWindowsKeys->Update(theProject.m_nMode, theProject.m_strSourcePath);
    UpdateData(false);
    // A clean choice made on an earlier showing may have disabled the target box, so it is enabled
    // again here.
    m_pTargetBox->setEnabled(true);
    m_pBrowse->setEnabled(true);
}

// For example, "/a/b/img.png" gives "/a/b", "/img.png" gives "/", and "img.png" (no separator)
// gives an empty string.
std::string CDlgExtract::ImageFolder(const std::string& strSourcePath) {
    const std::string::size_type nLast = strSourcePath.rfind(g_cSeparator);
    if (nLast == std::string::npos) {
        return {};
    }
    if (nLast == 0) {
        return std::string(1, g_cSeparator); // the root plays the part of a bare drive
    }
    return strSourcePath.substr(0, nLast);
}

// The checkbox is read first. While clean is on, the target box is locked and shows the image's
// folder, because a clean run writes back to the source path. Unchecking it leaves that text in
// the box.
void CDlgExtract::OnCleanClicked() {
    UpdateData(true);
    m_pTargetBox->setEnabled(m_nClean == 0);
    if (m_nClean != 0) {
        m_pTargetBox->setText(PathToQString(ImageFolder(theProject.m_strSourcePath)));
    }
}

void CDlgExtract::OnBrowse() {
    CFolderBrowser browser;
    browser.SetTitle(tr("Please select the output directory for this video file:").toStdString());
    // what was typed since is kept: only the target box takes the chosen folder
    UpdateData(true);
    std::string strChosen;
    // Only a `Browse` result of 2 replaces the target; any other result keeps the box as it was
    // typed.
    if (browser.Browse(this, &strChosen) == 2) {
        m_strTarget = strChosen;
        UpdateData(false);
    }
}

// The page is left only when the run's `Execute` returns 1. Before the run starts, the clean flag
// and the password, turned back into the ANSI code page, go to the project.
bool CDlgExtract::OnWizardNext() {
    UpdateData(true);
    theProject.m_bClean = m_nClean;
    theProject.m_strPassword = Utf8ToAnsi(m_strPassword, AnsiCodePage());

    SetProgress(tr("Pre-UnQuelming/Cleaning requirement Checking"), 0);
    m_pStatus->show();
    m_pProgress->show();

    // The port is given this page, whose `event` turns the run's progress messages into status and
    // bar updates. `quietStop` is declared after it, so the filter goes away first.
    CQtWindowPort window(this);
    CQuietStopScope quietStop;
    bool bResult = false;
    if (m_nClean != 0) {
        // Cleaning works on the image in place, so the target is the source path itself.
        theProject.m_strTargetPath = theProject.m_strSourcePath;
        bResult = theProject.Execute(&window) == 1;
        if (bResult) {
            QuelmMessageBox(g_szSuccessText, EMessageIcon::None);
        }
    } else {
        std::string strTarget = m_strTarget;
        // one trailing separator is dropped before the check and put back after it; the root stays
        if (strTarget.size() > 1 && strTarget.back() == g_cSeparator) {
            strTarget.pop_back();
        }
        // The folder is checked without its trailing slash and stored with one. For example,
        // "/out/" is checked as "/out" and stored as "/out/"; "/" stays "/".
        if (!PathIsPresent(strTarget)) {
            QuelmMessageBox(QT_TRANSLATE_NOOP("Messages", "The target directory isn't exist"), EMessageIcon::Error);
        } else {
            if (strTarget.back() != g_cSeparator) {
                strTarget += g_cSeparator;
            }
            theProject.m_strTargetPath = strTarget;
            if (theProject.Execute(&window) == 1) {
                // files left out on purpose are named below the success text, with a warning
                const std::string strSkipped = SkippedFilesText(theProject.m_arrRunFiles);
                if (strSkipped.empty())
                    QuelmMessageBox(g_szSuccessText, EMessageIcon::None);
                else
                    QuelmMessageBox(std::string(g_szSuccessText) + "\n\n" + strSkipped, EMessageIcon::Warning);
                bResult = true;
            }
        }
    }
    // The status line and the bar are hidden whatever the outcome.
    m_pStatus->hide();
    m_pProgress->hide();
    return bResult;
}

// Going back is always allowed.
bool CDlgExtract::OnWizardBack() {
    return true;
}

void CDlgExtract::SetProgress(const QString& strText, int nPosition) {
    m_pStatus->setText(strText);
    m_pProgress->setValue(nPosition);
}

// Once byte messages arrive in a run, file messages change only the text.
void CDlgExtract::SetFileProgress(const QString& strText, int nPosition) {
    m_pStatus->setText(strText);
    if (!m_bBarFollowsBytes) {
        m_pProgress->setValue(nPosition);
    }
}

// A new run resets the byte flag, so file positions drive the bar again until the first byte
// message.
int CDlgExtract::OnExtractBegin(intptr_t /*wParam*/, intptr_t /*lParam*/) {
    m_bBarFollowsBytes = false;
    SetProgress(tr("UnQuelming Starting"), 0);
    return 0;
}

// For example, 300 of 1200 bytes gives 25. A total of 0 gives 0, and the flag stops file messages
// from moving the bar.
int CDlgExtract::OnExtractBytes(intptr_t wParam, intptr_t lParam) {
    m_bBarFollowsBytes = true;
    const auto nDone = static_cast<uintptr_t>(wParam);
    const auto nAll = static_cast<uintptr_t>(lParam);
    m_pProgress->setValue(nAll == 0 ? 0 : static_cast<int>(std::min<uintptr_t>(nDone * 100 / nAll, 100)));
    return 0;
}

// The index and count arrive in `wParam` and `lParam`; the text shows them as ints.
int CDlgExtract::OnExtractFile(intptr_t wParam, intptr_t lParam) {
    const auto nIndex = static_cast<unsigned>(wParam);
    const auto nCount = static_cast<unsigned>(lParam);
    SetFileProgress(tr("UnQuelming %1 file of %2 files").arg(static_cast<int>(wParam)).arg(static_cast<int>(lParam)),
                    FilePosition(nIndex, nCount));
    return 0;
}

int CDlgExtract::OnUnzipFile(intptr_t wParam, intptr_t lParam) {
    const auto nIndex = static_cast<unsigned>(wParam);
    const auto nCount = static_cast<unsigned>(lParam);
    SetFileProgress(tr("UnCompressing %1 file of %2 files").arg(static_cast<int>(wParam)).arg(static_cast<int>(lParam)),
                    UnzipPosition(nIndex, nCount));
    return 0;
}

// The four port message types are handled here and consumed by returning true; any other event
// goes to the base page.
bool CDlgExtract::event(QEvent* pEvent) {
    const auto nType = static_cast<unsigned>(pEvent->type());
    if (nType == WM_EXTRACT_BEGIN || nType == WM_EXTRACT_FILE || nType == WM_UNZIP_FILE || nType == WM_EXTRACT_BYTES) {
        // The cast relies on these types being sent only as `CPortMessageEvent`.
        const auto* pMessage = static_cast<CPortMessageEvent*>(pEvent);
        if (nType == WM_EXTRACT_BEGIN) {
            OnExtractBegin(pMessage->WParam(), pMessage->LParam());
        } else if (nType == WM_EXTRACT_BYTES) {
            OnExtractBytes(pMessage->WParam(), pMessage->LParam());
        } else if (nType == WM_EXTRACT_FILE) {
            OnExtractFile(pMessage->WParam(), pMessage->LParam());
        } else {
            OnUnzipFile(pMessage->WParam(), pMessage->LParam());
        }
        return true;
    }
    return CDlgWizardPage::event(pEvent);
}
