// SPDX-License-Identifier: MIT
// The wizard frame: the side picture, the Help, Back, Next/Done and Close buttons, and one of the four
// pages at a time. It owns the page order and the Next/Back state machine; each page only says
// whether it may be left and refreshes itself when shown.
#pragma once

#include "menu_tool_bar.h"

#include <QDialog>
#include <QPixmap>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDlgWizardPage;
class CIconButton;
class QLabel;
class QFrame;
class CIconMenuPopup;

class CDlgWizard : public QDialog, public CToolBarHost {
    Q_OBJECT
public:
    explicit CDlgWizard(QWidget* pParent = nullptr);
    ~CDlgWizard() override;

    void ShowPage(int nIndex);
    // Leaves the welcome page as Next does and opens the image on the image page, as if it had been
    // chosen there with Open (a file given on the command line).
    void StartWithImage(const std::string& strPath);
    void OnNext();
    void OnBack();
    // Ends the wizard; during a run it asks whether to stop the run first.
    void OnClose();
    void OnHelpButton();
    void OnHelpCommand();
    void OnSupportCommand();
    void OnAboutCommand();

    int CurrentPage() const { return m_nCurrent; }
    CDlgWizardPage* Page(int nIndex) const;
    // True while a page's check (and so a run) is in progress.
    bool IsBusy() const { return m_bBusy; }
    // The hidden tool bar lends the help menu its images.
    std::vector<const CMenuToolBar*> MenuToolBars() const override;
    // The help menu as it was last popped up (null before); kept until the next popup.
    CIconMenuPopup* HelpMenu() const { return m_pHelpMenu; }

    // The help file beside the running executable.
    static std::string HelpFilePath();
    // A page of the help as HTML: where it is installed with the documentation, else in the build tree.
    static std::string HelpPagePath(const char* szPage);

    void done(int nResult) override;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnInitDialog();
    void SetTabOrder();
    // Gives the focus to the page's first control that takes it, else to Next.
    void FocusPage(CDlgWizardPage* pPage);
    // Runs a page's check with the frame's buttons and the page's input controls disabled, so that messages handled
    // meanwhile can neither start a second run, switch the page nor close the frame.
    bool RunPageCheck(CDlgWizardPage* pPage, bool (CDlgWizardPage::*pfnCheck)());
    void RunHelpMenuCommand(int nCommand);
    // Asks whether to stop the run under way; on yes the run is asked to stop and the frame closes
    // once it has ended.
    void AskToStopRun();

    std::vector<const CMenuToolBar*> m_arrControlBars; // the control-bar list: the hidden tool bar
    std::unique_ptr<CMenuToolBar> m_pToolBar;          // tool bar 277, never shown
    QFrame* m_pSeparator = nullptr;
    CIconButton* m_pClose = nullptr;
    QLabel* m_pSidePicture = nullptr;
    CIconButton* m_pNext = nullptr;
    CIconButton* m_pBack = nullptr;
    CIconButton* m_pHelp = nullptr;
    QPixmap m_icon;
    std::array<CDlgWizardPage*, 4> m_pages{};
    int m_nCurrent = -1;
    bool m_bBusy = false;
    bool m_bCloseAfterRun = false;
    CIconMenuPopup* m_pHelpMenu = nullptr;
};
