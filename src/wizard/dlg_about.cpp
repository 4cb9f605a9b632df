// SPDX-License-Identifier: MIT
#include "dlg_about.h"

#include "dialog_builder.h"
#include "resource_ids.h"

#include <QPushButton>

// The builder gives the dialog the template's client size, and fixing the size right after keeps
// the About box at that layout; `controls.at` throws if the template lacks the OK button's id.
CDlgAbout::CDlgAbout(QWidget* pParent) : QDialog(pParent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const auto controls = CDialogBuilder().Build(this, *FindDialogTemplate(IDD_ABOUTBOX));
    setFixedSize(size());
    if (auto* pOk = qobject_cast<QPushButton*>(controls.at(IDOK_BUTTON))) {
        pOk->setDefault(true);
        connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
    }
}
