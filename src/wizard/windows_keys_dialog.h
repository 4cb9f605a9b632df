// SPDX-License-Identifier: MIT
// The "Windows keys" dialog of the extract page: a copied key folder, the account's SID, and the
// account password or the machine's DPAPI_SYSTEM file. Accepting it checks that the keys open the
// master key the payload needs before it closes.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

class COfflineKeyStore;
class QLineEdit;
class QPushButton;

class CWindowsKeysDialog : public QDialog {
    Q_OBJECT
public:
    // strVerifierHex: the payload's password verifier, whose blob names the master key.
    CWindowsKeysDialog(std::string strVerifierHex, QWidget* pParent);

    QLineEdit* FolderBox() const { return m_pFolder; }
    QLineEdit* SidBox() const { return m_pSid; }
    QLineEdit* AccountPasswordBox() const { return m_pAccountPassword; }
    QLineEdit* DpapiSystemBox() const { return m_pDpapiSystem; }
    QPushButton* OkButton() const { return m_pOk; }

    // The keys that open the payload's master key, once the dialog was accepted.
    std::shared_ptr<COfflineKeyStore> Keys() const { return m_pKeys; }

    // Builds the key store from the boxes and accepts when it opens the master key; otherwise tells
    // why through the message box and stays open.
    void OnOk();

private:
    void OnBrowseFolder();
    void OnBrowseDpapiSystem();

    std::string m_strVerifierHex;
    QLineEdit* m_pFolder;
    QLineEdit* m_pSid;
    QLineEdit* m_pAccountPassword;
    QLineEdit* m_pDpapiSystem;
    QPushButton* m_pOk;
    std::shared_ptr<COfflineKeyStore> m_pKeys;
};
