// SPDX-License-Identifier: MIT
// Page 2: the files hidden in the chosen image, one row per entry with its name and size.
#pragma once

#include "dlg_wizard_page.h"

#include <cstdint>
#include <string>

class CCaptionBanner;
class CIconButton;
class QTreeWidget;

// A size as the list shows it: kilobytes with two decimals ("1.50KB").
std::string FormatFileSize(int32_t nSize);

class CDlgFileList : public CDlgWizardPage {
    Q_OBJECT
public:
    explicit CDlgFileList(QWidget* pParent);

    bool OnWizardNext() override;
    bool OnWizardBack() override;
    void OnSetActive() override;

    QTreeWidget* FileList() const { return m_pList; }

protected:
    QWidget* CreateControl(const SDlgItem& item, QWidget* pParent) override;
    void OnInitDialog() override;

private:
    void FitSizeColumn();

    QTreeWidget* m_pList = nullptr;
    CIconButton* m_pDelAll = nullptr;
    CIconButton* m_pRemove = nullptr;
    CIconButton* m_pAdd = nullptr;
    CCaptionBanner* m_pBanner = nullptr;
};
