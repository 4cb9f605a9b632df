// SPDX-License-Identifier: MIT
#include "dlg_welcome.h"

#include "caption_banner.h"
#include "dialog_template.h"
#include "link_label.h"
#include "page_banner.h"
#include "program_info.h"
#include "quelm_project.h"
#include "resource_ids.h"

CDlgWelcome::CDlgWelcome(QWidget* pParent) : CDlgWizardPage(IDD_WELCOME, pParent) {}

// Only the caption and the link get widgets of this page's own; any other template item returns
// null, so the builder makes its standard control. OnInitDialog uses both pointers, so the
// template must hold both ids.
QWidget* CDlgWelcome::CreateControl(const SDlgItem& item, QWidget* pParent) {
    if (item.nId == IDC_CAPTION) {
        m_pBanner = new CCaptionBanner(pParent);
        return m_pBanner;
    }
    if (item.nId == IDC_LINK) {
        m_pLink = new CLinkLabel(QString::fromStdString(item.strText), pParent);
        return m_pLink;
    }
    return nullptr;
}

void CDlgWelcome::OnInitDialog() {
    SetupPageBanner(m_pBanner);
    m_pBanner->SetTitle(tr("Select Operation Mode"));
    setAccessibleName(m_pBanner->Title());
    m_pLink->SetTarget(g_szWebAddress);
    m_pLink->setAccessibleDescription(tr("Opens the program's web site in the browser"));
}

// Clears the project and sets the operation to 1, so every pass through the wizard starts fresh
// from here. It always returns true, so this page never holds the wizard back.
bool CDlgWelcome::OnWizardNext() {
    theProject.Reset();
    theProject.m_nOperation = 1;
    return true;
}

bool CDlgWelcome::OnWizardBack() {
    return false; // there is no page before this one
}

void CDlgWelcome::OnSetActive() {}
