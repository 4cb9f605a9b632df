// SPDX-License-Identifier: MIT
// Takes a picture of each page of the wizard, with a carrier image made by the payload writer
// opened, of the open help menu and of the About box:
//   unquelm_screenshots OUTPUT-FOLDER [SUFFIX [--dark]]
// SUFFIX ends each file name ("-dark" gives page0-welcome-dark.png); --dark draws with a dark palette
// such as desktop themes set. Run it on a real display or Xvfb; the scale factor and the locale come
// from the environment (QT_SCALE_FACTOR, LANG). Where the focus is shown, it was put there as Tab would.
#include "dlg_about.h"
#include "dlg_extract.h"
#include "dlg_image.h"
#include "dlg_wizard.h"
#include "icon_button.h"
#include "icon_menu_popup.h"
#include "path_text.h"
#include "payload_writer.h"
#include "protector.h"
#include "quelm_project.h"
#include "resource_ids.h"
#include "temp_dir.h"
#include "unquelm_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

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

// A dark palette of the kind desktop themes set: push buttons lighter than the window, and a link colour
// that reads poorly on the window as it is.
QPalette DarkPalette() {
    QPalette dark = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, QColor(49, 54, 59));
        dark.setColor(group, QPalette::WindowText, QColor(239, 240, 241));
        dark.setColor(group, QPalette::Base, QColor(35, 38, 41));
        dark.setColor(group, QPalette::AlternateBase, QColor(49, 54, 59));
        dark.setColor(group, QPalette::Text, QColor(239, 240, 241));
        dark.setColor(group, QPalette::Button, QColor(70, 76, 82));
        dark.setColor(group, QPalette::ButtonText, QColor(239, 240, 241));
        dark.setColor(group, QPalette::Light, QColor(90, 98, 106));
        dark.setColor(group, QPalette::Midlight, QColor(70, 76, 82));
        dark.setColor(group, QPalette::Mid, QColor(40, 44, 48));
        dark.setColor(group, QPalette::Dark, QColor(20, 22, 24));
        dark.setColor(group, QPalette::Shadow, QColor(10, 10, 10));
        dark.setColor(group, QPalette::Highlight, QColor(61, 174, 233));
        dark.setColor(group, QPalette::HighlightedText, QColor(252, 252, 252));
        dark.setColor(group, QPalette::Link, QColor(41, 128, 185));
    }
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 115, 120));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 115, 120));
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(49, 54, 59));
    return dark;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--dark")) {
        std::fprintf(stderr, "usage: unquelm_screenshots OUTPUT-FOLDER [SUFFIX [--dark]]\n");
        return 2;
    }
    const QString strOut = QString::fromLocal8Bit(argv[1]);
    const QString strSuffix = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (argc == 4) {
        QApplication::setPalette(DarkPalette());
    }
    CUnQuelmApp::InstallPorts();
    CUnQuelmApp::InstallTranslations();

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
    wizard.activateWindow();
    if (!QTest::qWaitForWindowActive(&wizard)) {
        std::fprintf(stderr, "the wizard did not become active; the focus marks may not show\n");
    }
    wizard.Page(0)->GetDlgItem(IDC_LINK)->setFocus(Qt::TabFocusReason);
    Snap(&wizard, strOut + "/page0-welcome" + strSuffix + ".png");
    wizard.StartWithImage(strImage);
    wizard.Page(1)->GetDlgItem(IDC_OPEN)->setFocus(Qt::TabFocusReason);
    Snap(&wizard, strOut + "/page1-image" + strSuffix + ".png");
    wizard.OnNext();
    Snap(&wizard, strOut + "/page2-files" + strSuffix + ".png");
    wizard.OnNext();
    wizard.Page(3)
        ->findChild<QLineEdit*>(QStringLiteral("dlgItem%1").arg(IDC_TARGET))
        ->setText(PathToQString(dir.Path().string()));
    wizard.Page(3)->findChild<QLineEdit*>(QStringLiteral("dlgItem%1").arg(IDC_PASSWORD))->setText("secret");
    wizard.findChild<QWidget*>(QStringLiteral("dlgItem%1").arg(IDC_NEXT))->setFocus(Qt::TabFocusReason);
    Snap(&wizard, strOut + "/page3-extract" + strSuffix + ".png");

    wizard.OnHelpButton();
    QTest::qWait(200);
    Snap(wizard.HelpMenu(), strOut + "/help-menu" + strSuffix + ".png");
    wizard.HelpMenu()->hide();

    CDlgAbout about(&wizard);
    about.show();
    Snap(&about, strOut + "/about" + strSuffix + ".png");
    return 0;
}
