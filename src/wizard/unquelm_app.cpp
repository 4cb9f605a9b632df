#include "unquelm_app.h"

#include "data_protection_service.h"
#include "dlg_wizard.h"
#include "icon_button.h"
#include "program_info.h"
#include "qt_window_port.h"
#include "resource_images.h"

#include <QCoreApplication>
#include <QIcon>

CUnQuelmApp theApp;

void CUnQuelmApp::InstallPorts() {
    InstallWizardPorts();
    CIconButton::SetIconProvider([](int nId) {
        const QPixmap image = LoadResourceImage(nId);
        return image.isNull() ? QIcon() : QIcon(image);
    });
}

bool CUnQuelmApp::InitInstance() {
    InstallPorts();
    QCoreApplication::setApplicationName(QString::fromLatin1(g_szProgramName));
    // the settings key name; nothing is ever stored under it
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    BindDataProtectionService();

    CDlgWizard wizard;
    wizard.exec();
    return false;
}

int CUnQuelmApp::ExitInstance() {
    UnbindDataProtectionService();
    return 0;
}
