// SPDX-License-Identifier: MIT
#include "dlg_wizard_page.h"

#include "dialog_builder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// Reads the application-wide focus widget, not pScope's. It presses nothing and returns false when
// that widget is no push button, lies outside pScope, or is disabled or hidden.
bool PressFocusedButton(QWidget* pScope) {
    auto* pButton = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (pButton == nullptr || !pScope->isAncestorOf(pButton) || !pButton->isEnabled() || !pButton->isVisible()) {
        return false;
    }
    pButton->click();
    return true;
}

// Pages start hidden; the frame shows one page at a time.
CDlgWizardPage::CDlgWizardPage(int nTemplateId, QWidget* pParent) : QWidget(pParent), m_nTemplateId(nTemplateId) {
    setVisible(false);
}

bool CDlgWizardPage::Create() {
    const SDlgTemplate* pTemplate = FindDialogTemplate(m_nTemplateId);
    if (pTemplate == nullptr) {
        return false;
    }
    // Each template item is first offered to the virtual CreateControl, and a null answer lets the
    // builder make the standard control. The id-to-widget map it returns serves GetDlgItem.
    m_controls = CDialogBuilder().Build(
        this, *pTemplate, [this](const SDlgItem& item, QWidget* pParent) { return CreateControl(item, pParent); });
    // Runs only after m_controls is filled, so overrides can look up their controls by id.
    OnInitDialog();
    // Enter in an input box goes on as Next/Done would
    for (QLineEdit* pEdit : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        connect(pEdit, &QLineEdit::returnPressed, this, &CDlgWizardPage::NextRequested);
    }
    return true;
}

// By default a page can be left in either direction.
bool CDlgWizardPage::OnWizardNext() {
    return true;
}

bool CDlgWizardPage::OnWizardBack() {
    return true;
}

void CDlgWizardPage::OnSetActive() {}

QWidget* CDlgWizardPage::GetDlgItem(int nId) const {
    auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

QWidget* CDlgWizardPage::CreateControl(const SDlgItem& /*item*/, QWidget* /*pParent*/) {
    return nullptr;
}

void CDlgWizardPage::OnInitDialog() {}

// Walks the focus chain from the page until it comes back to the page or ends. Only direct
// children with Tab focus are kept, in chain order, including hidden or disabled ones; FocusPage
// skips those.
QList<QWidget*> CDlgWizardPage::TabStops() const {
    QList<QWidget*> arrStops;
    for (QWidget* pControl = nextInFocusChain(); pControl != nullptr && pControl != this;
         pControl = pControl->nextInFocusChain()) {
        if (pControl->parentWidget() == this && (pControl->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            arrStops.push_back(pControl);
        }
    }
    return arrStops;
}

void CDlgWizardPage::keyPressEvent(QKeyEvent* pEvent) {
    // Esc (the cancel command) has no effect inside a page; Enter presses a focused button and otherwise
    // neither ends nor leaves the page.
    switch (pEvent->key()) {
    // Accepting the key keeps it from reaching the parent dialog's key handler.
    case Qt::Key_Escape:
        pEvent->accept();
        return;
    // Accepted whether or not a button was pressed, so Enter never reaches the frame.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressFocusedButton(this);
        pEvent->accept();
        return;
    default:
        QWidget::keyPressEvent(pEvent);
    }
}
