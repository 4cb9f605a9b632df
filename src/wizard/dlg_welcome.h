// SPDX-License-Identifier: MIT
// Page 0: introduces the program and links to its web site. Leaving it forward starts a fresh pass.
#pragma once

#include "dlg_wizard_page.h"

class CCaptionBanner;
class CLinkLabel;

class CDlgWelcome : public CDlgWizardPage {
    Q_OBJECT
public:
    explicit CDlgWelcome(QWidget* pParent);

    bool OnWizardNext() override;
    bool OnWizardBack() override;
    void OnSetActive() override;

protected:
    QWidget* CreateControl(const SDlgItem& item, QWidget* pParent) override;
    void OnInitDialog() override;

private:
    CCaptionBanner* m_pBanner = nullptr;
    CLinkLabel* m_pLink = nullptr;
};
