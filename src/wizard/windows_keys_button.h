// SPDX-License-Identifier: MIT
// The "Windows keys…" button beside the extract page's password box: shown for payloads protected by
// user or machine profile where no data-protection service is bound, it opens the Windows keys dialog
// and binds the offline service with the accepted keys until another payload is shown.
#pragma once

#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

class COfflineDataProtectionBinding;
class CWindowsKeysDialog;
class QLineEdit;

class CWindowsKeysButton : public QPushButton {
    Q_OBJECT
public:
    // Placed right of the password box, in its parent.
    explicit CWindowsKeysButton(QLineEdit* pPasswordBox);
    ~CWindowsKeysButton() override;

    // Shows or hides the button for the payload now chosen; a binding made for another payload ends.
    void Update(int nMode, const std::string& strSourcePath);
    bool IsBound() const { return static_cast<bool>(m_pBinding); }

    // Lets tests answer the dialog instead of a person: the hook gets the dialog and returns true
    // when it accepted it. Without a hook the dialog runs modally.
    using DialogHook = std::function<bool(CWindowsKeysDialog& dialog)>;
    static void SetDialogHook(DialogHook hook);

private:
    void OnClicked();

    std::unique_ptr<COfflineDataProtectionBinding> m_pBinding;
    std::string m_strBoundSource;
};
