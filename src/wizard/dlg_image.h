// SPDX-License-Identifier: MIT
// Page 1: the person opens the carrier image; the page shows its preview and facts, and lets the
// wizard go on only when the image holds a payload.
#pragma once

#include "dlg_wizard_page.h"

#include <string>

class CCaptionBanner;
class CIconButton;
class CImagePreview;
class QLabel;
class QLineEdit;

// The Open dialog's filter, as pairs of display text and patterns.
extern const char* const g_szImageFilter;

class CDlgImage : public CDlgWizardPage {
    Q_OBJECT
public:
    explicit CDlgImage(QWidget* pParent);

    bool OnWizardNext() override;
    bool OnWizardBack() override;
    void OnSetActive() override;

    void OnOpen();
    // Opens the image as if it had been chosen in the Open dialog.
    void OpenImage(const std::string& strPath);

    bool IsImageValid() const { return m_bImageValid; }

protected:
    QWidget* CreateControl(const SDlgItem& item, QWidget* pParent) override;
    void OnInitDialog() override;

private:
    void UpdateData(bool bSaveAndValidate);
    void KeepInfoInsideItsBox();

    QLabel* m_pInfo = nullptr;
    CImagePreview* m_pPreview = nullptr;
    QLineEdit* m_pPathBox = nullptr;
    CIconButton* m_pOpen = nullptr;
    std::string m_strImagePath;
    bool m_bImageValid = false;
    CCaptionBanner* m_pBanner = nullptr;
};
