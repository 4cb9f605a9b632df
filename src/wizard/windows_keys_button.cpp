// SPDX-License-Identifier: MIT
#include "windows_keys_button.h"

#include "data_protection_service.h"
#include "offline_data_protection.h"
#include "quelm_project.h"
#include "windows_keys_dialog.h"

#include <QLineEdit>

namespace {

// A function-local static: made on first use, empty until SetDialogHook fills it, and shared by
// every button.
CWindowsKeysButton::DialogHook& TheDialogHook() {
    static CWindowsKeysButton::DialogHook hook;
    return hook;
}

} // namespace

CWindowsKeysButton::CWindowsKeysButton(QLineEdit* pPasswordBox)
    : QPushButton(tr("Windows keys…"), pPasswordBox->parentWidget()) {
    // Placed 6 pixels right of the box's right edge, on the box's top and with its height; the
    // width is the button's own size hint. The password box must already have its parent and its
    // geometry when the button is made.
    const QRect box = pPasswordBox->geometry();
    setGeometry(box.right() + 6, box.top(), sizeHint().width(), box.height());
    // reached by Tab right after the password box it belongs to
    QWidget::setTabOrder(pPasswordBox, this);
    setAccessibleName(tr("Windows keys"));
    setAccessibleDescription(tr("Opens the hidden files with the keys of the Windows account that protected them"));
    // Hidden until Update decides otherwise.
    setVisible(false);
    connect(this, &QPushButton::clicked, this, &CWindowsKeysButton::OnClicked);
}

CWindowsKeysButton::~CWindowsKeysButton() = default;

void CWindowsKeysButton::SetDialogHook(DialogHook hook) {
    TheDialogHook() = std::move(hook);
}

void CWindowsKeysButton::Update(int nMode, const std::string& strSourcePath) {
    // A binding made for one source path is dropped as soon as another path is shown, so keys
    // never carry over to a different payload.
    if (m_pBinding && strSourcePath != m_strBoundSource)
        m_pBinding.reset();
    // Only modes 3 and 4 count as profile modes; for any other mode the button is hidden.
    const bool bProfile = nMode == 3 || nMode == 4;
    // where the system's own service is bound, it opens the payload; the button is for elsewhere
    setVisible(bProfile && (m_pBinding || g_pfnCryptUnprotectData == nullptr));
}

void CWindowsKeysButton::OnClicked() {
    CWindowsKeysDialog dialog(theProject.m_strVerifier, window());
    const bool bAccepted = TheDialogHook() ? TheDialogHook()(dialog) : dialog.exec() == QDialog::Accepted;
    // Cancelled, or accepted without keys: the existing binding stays as it was.
    if (!bAccepted || !dialog.Keys())
        return;
    // The old binding is released before the new one is made, so the two never exist together.
    m_pBinding.reset();
    m_pBinding = std::make_unique<COfflineDataProtectionBinding>(dialog.Keys());
    // Recorded so that Update can tell when another payload is shown.
    m_strBoundSource = theProject.m_strSourcePath;
}
