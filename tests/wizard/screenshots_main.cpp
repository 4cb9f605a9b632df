// Takes a picture of each page of the wizard, with a carrier image made by the payload writer
// opened, and of the About box: unquelm_screenshots OUTPUT-FOLDER. Run it on a real display or Xvfb.
#include "chooser_seam.h"
#include "dlg_about.h"
#include "dlg_extract.h"
#include "dlg_image.h"
#include "dlg_wizard.h"
#include "icon_button.h"
#include "icon_menu_popup.h"
#include "payload_writer.h"
#include "protector.h"
#include "quelm_project.h"
#include "resource_ids.h"
#include "temp_dir.h"
#include "unquelm_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void Snap(QWidget* pWindow, const QString& strFile) {
    pWindow->raise();
    pWindow->activateWindow();
    QTest::qWait(300);
    QScreen* pScreen = pWindow->screen();
    // the real window as the display shows it, frame excluded
    QPixmap picture = pScreen->grabWindow(pWindow->winId());
    if (picture.isNull()) {
        picture = pWindow->grab();
    }
    picture.save(strFile);
    std::printf("%s\n", qPrintable(strFile));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: unquelm_screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    const QString strOut = QString::fromLocal8Bit(argv[1]);
    CUnQuelmApp::InstallPorts();

    CTempDir dir;
    std::unique_ptr<CProtector> pAes(CreateProtector(2));
    const std::string strImage = dir.File("holiday.jpg");
    CPayloadWriter::FromImageFile(TestDataPath("image.jpg"))
        .SetMode(2)
        .SetProtector(pAes.get(), "secret")
        .AddFile("letters\\to-anna.txt", std::string(1536, 'a'))
        .AddFile("plans.pdf", std::string(48213, 'p'))
        .AddFile("photo-original.jpg", std::string(310442, 'j'))
        .WriteTo(strImage);

    CDlgWizard wizard;
    wizard.show();
    Snap(&wizard, strOut + "/page0-welcome.png");
    wizard.OnNext();
    CChooserSeam::SetNextAnswer(strImage);
    static_cast<CDlgImage*>(wizard.Page(1))->OnOpen();
    Snap(&wizard, strOut + "/page1-image.png");
    wizard.OnNext();
    Snap(&wizard, strOut + "/page2-files.png");
    wizard.OnNext();
    wizard.Page(3)
        ->findChild<QLineEdit*>(QStringLiteral("dlgItem%1").arg(IDC_TARGET))
        ->setText(QString::fromStdString(dir.Path().string()));
    wizard.Page(3)->findChild<QLineEdit*>(QStringLiteral("dlgItem%1").arg(IDC_PASSWORD))->setText("secret");
    Snap(&wizard, strOut + "/page3-extract.png");

    wizard.OnHelpButton();
    QTest::qWait(200);
    Snap(wizard.HelpMenu(), strOut + "/help-menu.png");
    wizard.HelpMenu()->hide();

    CDlgAbout about(&wizard);
    about.show();
    Snap(&about, strOut + "/about.png");
    return 0;
}
