// SPDX-License-Identifier: MIT
// Page 3: the target folder, the password and the clean choice; Done starts the run and shows its
// progress in a status line and a bar.
#pragma once

#include "dlg_wizard_page.h"

#include <cstdint>
#include <string>

class CCaptionBanner;
class CIconButton;
class CWindowsKeysButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

class CDlgExtract : public CDlgWizardPage {
    Q_OBJECT
public:
    explicit CDlgExtract(QWidget* pParent);

    bool OnWizardNext() override;
    bool OnWizardBack() override;
    void OnSetActive() override;

    void OnBrowse();
    void OnCleanClicked();

    int OnExtractBegin(intptr_t wParam, intptr_t lParam);
    int OnExtractFile(intptr_t wParam, intptr_t lParam);
    int OnUnzipFile(intptr_t wParam, intptr_t lParam);
    // The share of the run's bytes done (wParam of lParam): from the first of these in a run on, the
    // bar follows the bytes and the file messages only change the status text.
    int OnExtractBytes(intptr_t wParam, intptr_t lParam);

    // The folder the clean box shows for an image path: the image's folder, "/" for the root.
    static std::string ImageFolder(const std::string& strSourcePath);

protected:
    QWidget* CreateControl(const SDlgItem& item, QWidget* pParent) override;
    void OnInitDialog() override;
    bool event(QEvent* pEvent) override;

private:
    void UpdateData(bool bSaveAndValidate);
    void SetProgress(const QString& strText, int nPosition);
    // The status text, and the file message's bar position unless the bar follows the bytes.
    void SetFileProgress(const QString& strText, int nPosition);

    QLineEdit* m_pPassword = nullptr;
    QLabel* m_pPasswordPrompt = nullptr;
    QLineEdit* m_pTargetBox = nullptr;
    CIconButton* m_pBrowse = nullptr;
    std::string m_strTarget;   // in the file system's encoding
    std::string m_strPassword; // as typed, UTF-8; converted to the ANSI code page for the run
    int m_nClean = 0;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QCheckBox* m_pCleanBox = nullptr;
    CCaptionBanner* m_pBanner = nullptr;
    CWindowsKeysButton* m_pWindowsKeys = nullptr; // opens payloads of modes 3 and 4 with copied keys
    bool m_bBarFollowsBytes = false;
};
