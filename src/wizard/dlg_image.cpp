// SPDX-License-Identifier: MIT
#include "dlg_image.h"

#include "caption_banner.h"
#include "chooser_seam.h"
#include "code_page.h"
#include "dialog_template.h"
#include "icon_button.h"
#include "image_preview.h"
#include "message_box.h"
#include "page_banner.h"
#include "path_text.h"
#include "quelm_project.h"
#include "resource_ids.h"
#include "string_table.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// TIFF carriers are decoded like the others, and a carrier may have no extension at all (TGA has no
// signature to be known by), so the list also has TIFF and every file.
const char* const g_szImageFilter = QT_TRANSLATE_NOOP(
    "CDlgImage",
    "All Supported Image Files|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.pcx;*.tga;*.tif;*.tiff|Bitmap Files (*.bmp)|*.bmp|"
    "JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|Gif Media(*.gif)|*.gif|PNG File(*.png)|*.png|PCX File(*.pcx)|*.pcx|TGA "
    "File(*.tga)|*.tga|TIFF Files (*.tif;*.tiff)|*.tif;*.tiff|All files (*)|*||");

namespace {

// The facts text is plain ASCII; shown as it is.
QString InfoText() {
    // Used wherever the preview shows a newly opened or found image.
    return QString::fromStdString(theProject.GetInfoText());
}

} // namespace

CDlgImage::CDlgImage(QWidget* pParent) : CDlgWizardPage(IDD_IMAGE, pParent) {}

// The banner, the preview and the Open button are custom; any other id returns null, so the
// builder makes the standard control.
QWidget* CDlgImage::CreateControl(const SDlgItem& item, QWidget* pParent) {
    switch (item.nId) {
    case IDC_CAPTION:
        return m_pBanner = new CCaptionBanner(pParent);
    case IDC_PREVIEW:
        return m_pPreview = new CImagePreview(pParent);
    case IDC_OPEN:
        return m_pOpen = new CIconButton(QString::fromStdString(item.strText), pParent);
    default:
        return nullptr;
    }
}

void CDlgImage::OnInitDialog() {
    m_pInfo = Item<QLabel>(IDC_INFO);
    m_pPathBox = Item<QLineEdit>(IDC_PATH);
    // This runs before anything else reads the layout, so the info text already sits below the
    // group box's title.
    KeepInfoInsideItsBox();
    UpdateData(false);
    SetupPageBanner(m_pBanner);
    m_pBanner->SetTitle(tr("Select Image File"));
    setAccessibleName(m_pBanner->Title());
    m_pPathBox->setAccessibleName(tr("Image file"));
    m_pPathBox->setAccessibleDescription(tr("The carrier image opened with Open; Enter goes on"));
    m_pOpen->setAccessibleDescription(tr("Chooses the carrier image"));
    m_pPreview->setAccessibleName(tr("Image preview"));
    m_pPreview->setAccessibleDescription(tr("The opened image, scaled to fit"));
    m_pInfo->setAccessibleDescription(tr("Image Info:"));
    m_pOpen->LoadIcons(IDI_FOLDER, 0);
    connect(m_pOpen, &QPushButton::clicked, this, &CDlgImage::OnOpen);
    // No image counts as valid until one is opened, or found when the page is shown.
    m_bImageValid = false;
}

// The text moves only inside a direct child box that holds its top-left corner. For example, a box
// at y 40 whose contents start 14 down gives 55, and text at 50 is moved to 55; `setTop` keeps the
// bottom, so the text gets shorter.
void CDlgImage::KeepInfoInsideItsBox() {
    // The group box's title and frame may take more room than the template's units leave above the text
    // (the style's title is taller than the dialog font's): the text then starts below them.
    for (const QGroupBox* pBox : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (!pBox->geometry().contains(m_pInfo->geometry().topLeft())) {
            continue;
        }
        const int nInsideTop = pBox->y() + pBox->contentsRect().top() + 1;
        if (m_pInfo->y() < nInsideTop) {
            QRect rect = m_pInfo->geometry();
            rect.setTop(nInsideTop);
            m_pInfo->setGeometry(rect);
        }
    }
}

void CDlgImage::UpdateData(bool bSaveAndValidate) {
    if (bSaveAndValidate) {
        m_strImagePath = QStringToPath(m_pPathBox->text());
    } else {
        m_pPathBox->setText(PathToQString(m_strImagePath));
    }
}

void CDlgImage::OnOpen() {
    // An empty result (nothing chosen) leaves the page as it was. The filter is translated at run
    // time through `tr`.
    const std::optional<std::string> strPath = CChooserSeam::GetOpenFileName(this, tr(g_szImageFilter).toStdString());
    if (strPath) {
        OpenImage(*strPath);
    }
}

void CDlgImage::OpenImage(const std::string& strPath) {
    // A failed probe keeps the earlier path, preview and info text, but marks the page invalid.
    m_bImageValid = theProject.ProbeImage(strPath) != 0;
    if (!m_bImageValid) {
        return; // no message here; Next reports it
    }
    // The payload is adopted as soon as the probe succeeds, before the path and the preview
    // change.
    theProject.AdoptPayload();
    m_strImagePath = strPath;
    UpdateData(false);
    m_pPreview->LoadPreview(strPath);
    m_pInfo->setText(InfoText());
}

void CDlgImage::OnSetActive() {
    // The same path, ignoring case, keeps the current preview; it then counts as valid only if it
    // is not empty.
    if (EqualsNoCase(m_strImagePath, theProject.m_strSourcePath)) {
        m_bImageValid = !m_strImagePath.empty();
        return;
    }
    m_strImagePath = theProject.m_strSourcePath;
    UpdateData(false);
    // A missing file clears the preview and the info text rather than leaving an older image
    // shown.
    if (!PathIsPresent(m_strImagePath)) {
        m_pPreview->ClearPreview();
        m_pInfo->clear();
        m_bImageValid = false;
        return;
    }
    // Validity here comes from whether the preview loads, not from a probe.
    m_bImageValid = m_pPreview->LoadPreview(m_strImagePath);
    if (m_bImageValid) {
        m_pInfo->setText(InfoText());
    } else {
        m_pInfo->clear();
    }
}

// The path is read from the box, but validity comes from the last probe or preview. A found
// payload is adopted again and the wizard moves on; otherwise a message is shown and the page
// stays.
bool CDlgImage::OnWizardNext() {
    UpdateData(true);
    if (!m_bImageValid) {
        QuelmMessageBox(LoadResString(IDS_SELECT_VALID_IMAGE), EMessageIcon::Error);
        return false;
    }
    if (theProject.m_bPayloadFound != 0) {
        theProject.AdoptPayload();
        return true;
    }
    QuelmMessageBox(
        QT_TRANSLATE_NOOP("Messages", "There is no file quelmed in this image file, please select another one."),
        EMessageIcon::None);
    return false;
}

bool CDlgImage::OnWizardBack() {
    return true;
}
