// SPDX-License-Identifier: MIT
#include "dlg_wizard.h"

#include "dialog_builder.h"
#include "dlg_about.h"
#include "dlg_extract.h"
#include "dlg_file_list.h"
#include "dlg_image.h"
#include "dlg_welcome.h"
#include "help_viewer.h"
#include "icon_button.h"
#include "icon_menu_popup.h"
#include "menu_resource.h"
#include "message_box.h"
#include "path_text.h"
#include "program_info.h"
#include "quelm_project.h"
#include "resource_ids.h"
#include "resource_images.h"
#include "run_stop.h"
#include "shell_open.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {

enum EPage { PAGE_WELCOME = 0, PAGE_IMAGE = 1, PAGE_FILELIST = 2, PAGE_EXTRACT = 3 };

// Restores the enabled state of the frame's buttons and of a page on every way out of a check, and
// the keyboard focus, which a disabled control loses.
class CBusyScope {
public:
    CBusyScope(bool& bBusy, QWidget* pWindow, std::vector<QWidget*> widgets)
        : m_bBusy(bBusy), m_widgets(std::move(widgets)), m_pFocus(pWindow->focusWidget()) {
        m_bBusy = true;
        for (QWidget* pWidget : m_widgets) {
            m_wasEnabled.push_back(pWidget->isEnabled());
            pWidget->setEnabled(false);
        }
    }
    ~CBusyScope() {
        for (size_t i = 0; i < m_widgets.size(); ++i) {
            m_widgets[i]->setEnabled(m_wasEnabled[i]);
        }
        if (m_pFocus != nullptr && m_pFocus->isEnabled() && !m_pFocus->isHidden()) {
            m_pFocus->setFocus();
        }
        m_bBusy = false;
    }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_bBusy;
    std::vector<QWidget*> m_widgets;
    std::vector<bool> m_wasEnabled;
    QPointer<QWidget> m_pFocus;
};

} // namespace

CDlgWizard::CDlgWizard(QWidget* pParent) : QDialog(pParent), m_icon(LoadResourceImage(IDR_MAINFRAME)) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    OnInitDialog();
}

CDlgWizard::~CDlgWizard() {
    for (CDlgWizardPage*& pPage : m_pages) {
        delete pPage;
        pPage = nullptr;
    }
}

void CDlgWizard::OnInitDialog() {
    const auto controls =
        CDialogBuilder().Build(this, *FindDialogTemplate(IDD_WIZARD), [this](const SDlgItem& item, QWidget* pParent) {
            if (item.eKind != EControlKind::PushButton) {
                return static_cast<QWidget*>(nullptr);
            }
            auto* pButton = new CIconButton(QString::fromStdString(item.strText), pParent);
            pButton->setAutoDefault(false);
            return static_cast<QWidget*>(pButton);
        });
    setFixedSize(size());
    m_pNext = qobject_cast<CIconButton*>(controls.at(IDC_NEXT));
    m_pClose = qobject_cast<CIconButton*>(controls.at(IDOK_BUTTON));
    m_pBack = qobject_cast<CIconButton*>(controls.at(IDC_BACK));
    m_pHelp = qobject_cast<CIconButton*>(controls.at(IDC_HELP_BUTTON));
    m_pSidePicture = qobject_cast<QLabel*>(controls.at(IDC_SIDE_PICTURE));
    m_pSeparator = qobject_cast<QFrame*>(controls.at(IDC_SEPARATOR));

    setWindowIcon(QIcon(m_icon));
    // the hidden tool bar only lends its images to the help menu
    std::vector<QPixmap> arrImages;
    std::vector<uint32_t> arrCommands;
    for (auto& [nCommand, image] : LoadToolBarImages(IDR_TOOLBAR)) {
        arrCommands.push_back(static_cast<uint32_t>(nCommand));
        arrImages.push_back(image);
    }
    m_pToolBar = std::make_unique<CMenuToolBar>(std::move(arrImages), std::move(arrCommands));
    m_arrControlBars.push_back(m_pToolBar.get());

    m_pClose->LoadIcons(IDI_CLOSE, 0);
    m_pBack->LoadIcons(IDI_BACK, 0);
    m_pNext->LoadIcons(IDI_NEXT, 0);
    m_pHelp->LoadIcons(IDI_HELP, 0);
    connect(m_pNext, &QPushButton::clicked, this, &CDlgWizard::OnNext);
    connect(m_pBack, &QPushButton::clicked, this, &CDlgWizard::OnBack);
    connect(m_pHelp, &QPushButton::clicked, this, &CDlgWizard::OnHelpButton);
    m_pHelp->SetOpensMenu(true);
    m_pBack->setAccessibleDescription(tr("Goes back to the previous page"));
    m_pNext->setAccessibleDescription(tr("Goes on to the next page; on the last page, extracts or cleans"));
    m_pClose->setAccessibleDescription(tr("Closes the wizard"));
    m_pHelp->setAccessibleDescription(tr("Opens the menu with help, support and the About box"));
    m_pSidePicture->setAccessibleName(QString::fromLatin1(g_szProgramName));
    m_pSidePicture->setAccessibleDescription(tr("The wizard's side picture"));
    connect(m_pClose, &QPushButton::clicked, this, &CDlgWizard::OnClose);

    theProject.m_nOperation = 1;

    auto* pWelcome = new CDlgWelcome(this);
    auto* pFileList = new CDlgFileList(this);
    auto* pImage = new CDlgImage(this);
    auto* pExtract = new CDlgExtract(this);
    for (CDlgWizardPage* pPage : {static_cast<CDlgWizardPage*>(pWelcome), static_cast<CDlgWizardPage*>(pFileList),
                                  static_cast<CDlgWizardPage*>(pImage), static_cast<CDlgWizardPage*>(pExtract)}) {
        pPage->Create();
    }
    m_pages = {pWelcome, pImage, pFileList, pExtract};
    for (CDlgWizardPage* pPage : m_pages) {
        connect(pPage, &CDlgWizardPage::NextRequested, this, &CDlgWizard::OnNext);
    }
    SetTabOrder();

    // every page gets the area right of the side picture and above the separator, 2 pixels apart
    const QRect picture = m_pSidePicture->geometry();
    const int nPictureRight = picture.x() + picture.width();
    const QRect page(nPictureRight + 2, picture.y(), width() - nPictureRight - 4,
                     m_pSeparator->geometry().y() - picture.y() - 2);
    for (CDlgWizardPage* pPage : m_pages) {
        pPage->setGeometry(page);
    }

    ShowPage(PAGE_WELCOME);
    m_pNext->setFocus(Qt::OtherFocusReason);
}

void CDlgWizard::SetTabOrder() {
    // the visible page's controls first, then Back, Next, Close and Help; the hidden pages' controls are
    // in the chain too but Tab skips them
    QList<QWidget*> arrChain;
    for (CDlgWizardPage* pPage : m_pages) {
        arrChain += pPage->TabStops();
    }
    arrChain << m_pBack << m_pNext << m_pClose << m_pHelp;
    for (qsizetype i = 1; i < arrChain.size(); ++i) {
        QWidget::setTabOrder(arrChain[i - 1], arrChain[i]);
    }
}

std::vector<const CMenuToolBar*> CDlgWizard::MenuToolBars() const {
    return m_arrControlBars;
}

CDlgWizardPage* CDlgWizard::Page(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(nIndex)] : nullptr;
}

void CDlgWizard::ShowPage(int nIndex) {
    if (nIndex == -1 || nIndex == m_nCurrent || Page(nIndex) == nullptr) {
        return;
    }
    QWidget* pFocus = focusWidget();
    const CDlgWizardPage* pOldPage = Page(m_nCurrent);
    const bool bFocusLeavesWithPage = pFocus == nullptr || (pOldPage != nullptr && pOldPage->isAncestorOf(pFocus));
    for (int i = 0; i < static_cast<int>(m_pages.size()); ++i) {
        if (i != nIndex) {
            m_pages[static_cast<size_t>(i)]->hide();
        }
    }
    CDlgWizardPage* pPage = Page(nIndex);
    pPage->show();
    pPage->raise();
    pPage->OnSetActive();
    m_nCurrent = nIndex;

    m_pNext->setText(m_nCurrent == PAGE_EXTRACT ? tr("Done") : tr("Next"));
    m_pBack->setVisible(m_nCurrent != PAGE_WELCOME);
    m_pNext->show();
    if (bFocusLeavesWithPage) {
        FocusPage(pPage);
    } else if (pFocus->isHidden() || !pFocus->isEnabled()) {
        m_pNext->setFocus(Qt::OtherFocusReason); // Back on the welcome page
    }
}

void CDlgWizard::FocusPage(CDlgWizardPage* pPage) {
    // the new page's first control that takes the focus, else Next; never a frame button the focus
    // happened to move to while the old page went
    for (QWidget* pControl : pPage->TabStops()) {
        if (pControl->isEnabled() && !pControl->isHidden()) {
            pControl->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    m_pNext->setFocus(Qt::OtherFocusReason);
}

void CDlgWizard::StartWithImage(const std::string& strPath) {
    if (m_nCurrent != PAGE_WELCOME) {
        return;
    }
    OnNext();
    if (m_nCurrent == PAGE_IMAGE) {
        static_cast<CDlgImage*>(Page(PAGE_IMAGE))->OpenImage(strPath);
        // the frame is not shown yet: the focus it will have is on the page that opened
        FocusPage(Page(PAGE_IMAGE));
    }
}

bool CDlgWizard::RunPageCheck(CDlgWizardPage* pPage, bool (CDlgWizardPage::*pfnCheck)()) {
    // Only the page's input controls are disabled: its status line and progress bar keep being drawn
    // as live while the run they report on goes on. Close stays: it offers to stop the run.
    std::vector<QWidget*> arrWidgets = {m_pNext, m_pBack, m_pHelp};
    for (QWidget* pControl : pPage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pControl->focusPolicy() != Qt::NoFocus) {
            arrWidgets.push_back(pControl);
        }
    }
    CBusyScope busy(m_bBusy, this, std::move(arrWidgets));
    return (pPage->*pfnCheck)();
}

void CDlgWizard::OnNext() {
    if (m_bBusy) {
        return;
    }
    CDlgWizardPage* pPage = Page(m_nCurrent);
    const bool bLeave = pPage == nullptr || RunPageCheck(pPage, &CDlgWizardPage::OnWizardNext);
    if (m_bCloseAfterRun) {
        // the person closed the wizard during the run and chose to stop it: the run has ended now
        m_bCloseAfterRun = false;
        QDialog::done(QDialog::Accepted);
        return;
    }
    if (!bLeave) {
        return;
    }
    if (m_nCurrent == PAGE_EXTRACT) {
        theProject.Reset();
        theProject.m_nOperation = 1;
        ShowPage(PAGE_WELCOME);
    } else {
        ShowPage(m_nCurrent + 1);
    }
}

void CDlgWizard::OnBack() {
    if (m_bBusy) {
        return;
    }
    CDlgWizardPage* pPage = Page(m_nCurrent);
    if (pPage != nullptr && !RunPageCheck(pPage, &CDlgWizardPage::OnWizardBack)) {
        return;
    }
    if (m_nCurrent > PAGE_WELCOME) {
        ShowPage(m_nCurrent - 1);
    }
}

void CDlgWizard::OnHelpButton() {
    if (m_bBusy) {
        return;
    }
    const std::vector<SMenuItem>& menu = LoadMenuResource(IDR_HELPMENU);
    if (menu.empty()) {
        return;
    }
    if (m_pHelpMenu != nullptr) {
        m_pHelpMenu->deleteLater();
    }
    // drawn by the icon menu operations, which take the item images from this frame's tool bar; a child
    // of the Help button, so that assistive technology finds the open menu under the button
    m_pHelpMenu = new CIconMenuPopup(this, m_pHelp);
    m_pHelpMenu->setAccessibleName(tr("Help menu"));
    for (const SMenuItem& item : menu.front().popup) {
        if (item.nCommand == 0) {
            m_pHelpMenu->addSeparator();
            continue;
        }
        QAction* pAction = m_pHelpMenu->AddCommand(static_cast<uint32_t>(item.nCommand),
                                                   QCoreApplication::translate("Menu", item.strText.c_str()));
        const int nCommand = item.nCommand;
        connect(pAction, &QAction::triggered, this, [this, nCommand] { RunHelpMenuCommand(nCommand); });
    }
    // just below the Help button, left-aligned with it
    const QPoint corner = m_pHelp->mapToGlobal(QPoint(0, m_pHelp->height() + 1));
    m_pHelpMenu->popup(corner);
}

void CDlgWizard::RunHelpMenuCommand(int nCommand) {
    switch (nCommand) {
    case ID_HELP_HELP:
        OnHelpCommand();
        break;
    case ID_HELP_SUPPORT:
        OnSupportCommand();
        break;
    case ID_HELP_ABOUT:
        OnAboutCommand();
        break;
    default:
        break;
    }
}

std::string CDlgWizard::HelpFilePath() {
    // the running program's own file, links resolved, so an installed link finds the real folder
    const QString strFolder = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath();
    return QStringToPath(strFolder + QLatin1Char('/') + QLatin1String(g_szHelpFileName));
}

std::string CDlgWizard::HelpPagePath(const char* szPage) {
    const QString strPage = QLatin1String(szPage);
    const QString strInstalled = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/" UNQUELM_HELP_PAGES_FROM_PROGRAM "/") + strPage);
    const QString strPath =
        QFileInfo::exists(strInstalled) ? strInstalled : QStringLiteral(UNQUELM_HELP_PAGES_BUILD_DIR "/") + strPage;
    return QStringToPath(strPath);
}

void CDlgWizard::OnHelpCommand() {
    // the compiled help in a viewer for it (on Windows the system's own), else the same pages in the browser;
    // a missing file or browser shows nothing
    const std::string strHelpFile = HelpFilePath();
    if (PathIsPresent(strHelpFile) && OpenCompiledHelp(strHelpFile, g_szHelpFileType))
        return;
    ShellOpen(HelpPagePath(g_szHelpIndexPage));
}

void CDlgWizard::OnSupportCommand() {
    ShellOpen(HelpPagePath(g_szSupportPage));
}

void CDlgWizard::OnAboutCommand() {
    CDlgAbout about(this);
    about.exec();
}

void CDlgWizard::OnClose() {
    if (m_bBusy) {
        AskToStopRun();
        return;
    }
    accept();
}

void CDlgWizard::AskToStopRun() {
    if (m_bCloseAfterRun) {
        return; // asked and answered: the run is stopping
    }
    if (QuelmMessageBox(QT_TRANSLATE_NOOP("Messages", "Stop the run and close UnQuelm? The files not finished yet are "
                                                      "removed; the files already finished are kept."),
                        EMessageIcon::Question, EMessageButtons::YesNo) == IDYES) {
        m_bCloseAfterRun = true;
        RequestRunStop();
    }
}

void CDlgWizard::done(int nResult) {
    if (m_bBusy) {
        return; // a page's handler is running: the frame and its pages stay until it returns
    }
    QDialog::done(nResult);
}

void CDlgWizard::closeEvent(QCloseEvent* pEvent) {
    if (m_bBusy) {
        // the frame and its pages stay until the run has ended
        pEvent->ignore();
        AskToStopRun();
        return;
    }
    QDialog::closeEvent(pEvent);
}

void CDlgWizard::keyPressEvent(QKeyEvent* pEvent) {
    const int nKey = pEvent->key();
    const bool bCtrlBreak =
        nKey == Qt::Key_Cancel || (nKey == Qt::Key_Pause && (pEvent->modifiers() & Qt::ControlModifier) != 0);
    if (nKey == Qt::Key_Escape || bCtrlBreak) {
        pEvent->accept(); // neither closes the wizard
        return;
    }
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter) {
        // Enter presses the focused button, as Space does, and no button the person did not choose
        PressFocusedButton(this);
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CDlgWizard::paintEvent(QPaintEvent* pEvent) {
    if (isMinimized()) {
        QPainter painter(this);
        painter.drawPixmap((width() - m_icon.width() + 1) / 2, (height() - m_icon.height() + 1) / 2, m_icon);
        return;
    }
    QDialog::paintEvent(pEvent);
}
