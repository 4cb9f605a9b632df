// SPDX-License-Identifier: MIT
// The base of the wizard's four pages: a child dialog made from its template, which answers whether
// it may be left and refreshes itself when it becomes visible.
#pragma once

#include <QWidget>

#include <map>

struct SDlgItem;

// Enter on a focused push button inside pScope presses it, as Space does; false when no enabled push
// button of pScope has the focus.
bool PressFocusedButton(QWidget* pScope);

class CDlgWizardPage : public QWidget {
    Q_OBJECT
public:
    CDlgWizardPage(int nTemplateId, QWidget* pParent);

    // Makes the page's controls from its template and runs its initialisation; false when the
    // template is missing.
    bool Create();

    // Asked before the frame leaves the page forward; false keeps the wizard on the page.
    virtual bool OnWizardNext();
    // Asked before the frame leaves the page backward; false keeps the wizard on the page.
    virtual bool OnWizardBack();
    // Called right after the page has become the visible page.
    virtual void OnSetActive();

    // The control of the given id, null when the page has none.
    QWidget* GetDlgItem(int nId) const;
    template <class T> T* Item(int nId) const { return qobject_cast<T*>(GetDlgItem(nId)); }

    // The controls that take the focus with Tab, in the order Tab visits them.
    QList<QWidget*> TabStops() const;

signals:
    // Enter was pressed in one of the page's input boxes: the frame goes on as its Next/Done button would.
    void NextRequested();

protected:
    // Makes the widget for a control of the template; null for the standard one.
    virtual QWidget* CreateControl(const SDlgItem& item, QWidget* pParent);
    // Runs once, after the controls exist.
    virtual void OnInitDialog();

    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    int m_nTemplateId;
    std::map<int, QWidget*> m_controls;
};
