// SPDX-License-Identifier: MIT
#include "windows_keys_dialog.h"

#include "account_secrets.h"
#include "chooser_seam.h"
#include "message_box.h"
#include "offline_data_protection.h"
#include "offline_key_store.h"
#include "path_text.h"
#include "secret_file.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A row of a box and its Browse button. The label is the box's buddy, so its marked letter with Alt
// moves the focus to the box, and the box is named after it for assistive technology.
QLineEdit* WithBrowse(QFormLayout* pForm, const QString& strLabel, const QString& strName, QWidget* pParent,
                      QPushButton*& pBrowse) {
    // The row layout is handed to the form, which takes it over; the Browse button comes back
    // through pBrowse for the caller to connect.
    auto* pRow = new QHBoxLayout;
    auto* pBox = new QLineEdit(pParent);
    pBox->setAccessibleName(strName);
    pBrowse = new QPushButton(CWindowsKeysDialog::tr("Browse…"), pParent);
    pRow->addWidget(pBox, 1);
    pRow->addWidget(pBrowse);
    auto* pLabel = new QLabel(strLabel, pParent);
    pLabel->setBuddy(pBox);
    pForm->addRow(pLabel, pRow);
    return pBox;
}

std::string PathOf(const QLineEdit* pBox) {
    // Trimmed, so a box holding only spaces counts as empty.
    return QStringToPath(pBox->text().trimmed());
}

} // namespace

CWindowsKeysDialog::CWindowsKeysDialog(std::string strVerifierHex, QWidget* pParent)
    : QDialog(pParent), m_strVerifierHex(std::move(strVerifierHex)) {
    setWindowTitle(tr("Windows keys"));
    auto* pForm = new QFormLayout(this);
    QPushButton* pBrowseFolder = nullptr;
    QPushButton* pBrowseSystem = nullptr;
    m_pFolder =
        WithBrowse(pForm, tr("&Key folder (Protect, <SID> or S-1-5-18):"), tr("Key folder"), this, pBrowseFolder);
    m_pSid = new QLineEdit(this);
    m_pSid->setPlaceholderText(tr("from the folder's name"));
    pForm->addRow(tr("&SID:"), m_pSid);
    m_pAccountPassword = new QLineEdit(this);
    m_pAccountPassword->setEchoMode(QLineEdit::Password);
    pForm->addRow(tr("&Account password:"), m_pAccountPassword);
    m_pDpapiSystem = WithBrowse(pForm, tr("&DPAPI_SYSTEM file:"), tr("DPAPI_SYSTEM file"), this, pBrowseSystem);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = pButtons->button(QDialogButtonBox::Ok);
    pForm->addRow(pButtons);
    connect(pBrowseFolder, &QPushButton::clicked, this, &CWindowsKeysDialog::OnBrowseFolder);
    connect(pBrowseSystem, &QPushButton::clicked, this, &CWindowsKeysDialog::OnBrowseDpapiSystem);
    // OK does not close the dialog by itself: OnOk calls accept only once every check has passed.
    // Cancel rejects directly.
    connect(pButtons, &QDialogButtonBox::accepted, this, &CWindowsKeysDialog::OnOk);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CWindowsKeysDialog::OnBrowseFolder() {
    // A cancelled chooser leaves the box as it was.
    if (auto strFolder = CChooserSeam::GetExistingDirectory(this, "Select the copied key folder"))
        m_pFolder->setText(PathToQString(*strFolder));
}

void CWindowsKeysDialog::OnBrowseDpapiSystem() {
    if (auto strFile = CChooserSeam::GetOpenFileName(this, "All Files (*.*)|*||"))
        m_pDpapiSystem->setText(PathToQString(*strFile));
}

// The checks run in order, and the first failure shows its message and returns, leaving the dialog
// open and Keys() unchanged. The folder must be named, a named DPAPI_SYSTEM file must be read and
// parsed, and then the verifier must be a blob whose master key the folder holds and the keys
// open.
void CWindowsKeysDialog::OnOk() {
    auto pKeys = std::make_shared<COfflineKeyStore>();
    const std::string strFolder = PathOf(m_pFolder);
    if (strFolder.empty()) {
        QuelmMessageBox(QT_TRANSLATE_NOOP("Messages", "Choose the folder with the copied master key files."),
                        EMessageIcon::Error);
        return;
    }
    pKeys->AddKeyFolder(strFolder);
    // The SID is optional; when the box is blank the store is given none.
    if (!m_pSid->text().trimmed().isEmpty())
        pKeys->SetSid(m_pSid->text().trimmed().toStdString());
    // The password is not trimmed, so leading or trailing spaces are part of it; an empty box adds
    // no account secret.
    if (!m_pAccountPassword->text().isEmpty())
        pKeys->AddAccountSecret(AccountSecretFromPassword(m_pAccountPassword->text().toStdString()));
    const std::string strSystemFile = PathOf(m_pDpapiSystem);
    // The DPAPI_SYSTEM file is optional, but once it is named it must read and parse, or the
    // dialog stays open.
    if (!strSystemFile.empty()) {
        std::string strBytes;
        SDpapiSystem system;
        std::string strError;
        if (!ReadSecretFile(strSystemFile, strBytes, strError)) {
            QuelmMessageBox("Cannot read the DPAPI_SYSTEM file: " + strError + ".", EMessageIcon::Error);
            return;
        }
        if (!ParseDpapiSystem(strBytes, system, strError)) {
            QuelmMessageBox("The DPAPI_SYSTEM file is " + strError + ".", EMessageIcon::Error);
            return;
        }
        pKeys->SetDpapiSystem(system);
    }
    // The result reports three stages in turn: a blob, a held key and an opened key. The first one
    // that fails picks the message below.
    SOfflineKeyCheck check = CheckOfflineKeys(*pKeys, m_strVerifierHex, true);
    if (!check.bBlob) {
        QuelmMessageBox("The payload's password verifier is no data-protection blob (" + check.strBlobError + ").",
                        EMessageIcon::Error);
        return;
    }
    if (!check.bHeld) {
        QuelmMessageBox("The folder holds no master key " + check.strMasterKeyGuid + ", which this payload needs.",
                        EMessageIcon::Error);
        return;
    }
    // The key is held, but its lookup did not reach the Opened state; the lookup's detail says
    // why.
    if (check.lookup.eState != EMasterKeyState::Opened) {
        QuelmMessageBox("Master key " + check.strMasterKeyGuid + " does not open: " + check.lookup.strDetail + ".",
                        EMessageIcon::Error);
        return;
    }
    // The key store becomes visible through Keys() only here, after every check has passed.
    m_pKeys = std::move(pKeys);
    accept();
}
