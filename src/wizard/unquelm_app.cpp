// SPDX-License-Identifier: MIT
#include "unquelm_app.h"

#include "accessible_widgets.h"
#include "data_protection_service.h"
#include "dlg_wizard.h"
#include "icon_button.h"
#include "path_text.h"
#include "program_info.h"
#include "qt_window_port.h"
#include "resource_images.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QUrl>

#include <ostream>

// The one application object; the header declares it extern so other files can reach it.
CUnQuelmApp theApp;

void CUnQuelmApp::InstallPorts() {
    InstallWizardPorts();
    InstallAccessibleWidgets();
    // A resource id with no image gives an empty icon, not an icon built from a null pixmap.
    CIconButton::SetIconProvider([](int nId) {
        const QPixmap image = LoadResourceImage(nId);
        return image.isNull() ? QIcon() : QIcon(image);
    });
}

// Index 0 is the program's name, so the scan starts at 1. Only the first "--" turns option
// handling off, and empty arguments are always skipped. Only the first argument that qualifies is
// returned: for {"unquelm", "-x", "--", "-a.png", "b.png"} the result is "-a.png" made absolute,
// and "b.png" is ignored.
std::optional<std::string> CUnQuelmApp::ImageArgument(const QStringList& arrArguments) {
    bool bOptionsEnded = false;
    for (qsizetype i = 1; i < arrArguments.size(); ++i) {
        const QString& strArgument = arrArguments[i];
        if (!bOptionsEnded && strArgument == QLatin1String("--")) {
            bOptionsEnded = true;
            continue;
        }
        if (strArgument.isEmpty() || (!bOptionsEnded && strArgument.startsWith(QLatin1Char('-')))) {
            continue;
        }
        // a file manager may hand over a URL instead of a path
        const QUrl url(strArgument);
        const QString strPath =
            url.isLocalFile() && strArgument.startsWith(QLatin1String("file:")) ? url.toLocalFile() : strArgument;
        // An absolute path stays as it is; a relative one is joined to the current folder as it is
        // at the time of the call.
        return QStringToPath(QDir::current().absoluteFilePath(strPath));
    }
    return std::nullopt;
}

// Only arguments from index 1 up to the first "--" are checked. Unknown ones are passed over, so
// the first informative option decides: {"unquelm", "-V", "--help"} prints only the version, and
// {"unquelm", "--", "-V"} returns nothing and lets the wizard start.
std::optional<int> CUnQuelmApp::AnswerInformationOption(const std::vector<std::string>& arrArguments,
                                                        std::ostream& out) {
    for (size_t i = 1; i < arrArguments.size() && arrArguments[i] != "--"; ++i) {
        const std::string& strArgument = arrArguments[i];
        if (strArgument == "--version" || strArgument == "-V") {
            out << "unquelm " << g_szProgramVersion << "\n";
        } else if (strArgument == "--help" || strArgument == "-h") {
            out << "Usage: unquelm [IMAGE]\n"
                   "       unquelm --version\n"
                   "\n"
                   "Releases files hidden inside image files, with a wizard.\n"
                   "\n"
                   "  IMAGE          an image to open: the wizard starts on the image page with it opened\n"
                   "  -h, --help     show this help and exit\n"
                   "  -V, --version  show the version and exit\n"
                   "\n"
                   "The usual options of Qt programs (for example -platform NAME, -style NAME) are\n"
                   "understood as well. For scripts and servers there is unquelm-cli.\n";
        } else {
            continue;
        }
        // Flushing first lets a failed write show in out.good(), which then makes the exit code 1.
        out.flush();
        return out.good() ? 0 : 1;
    }
    return std::nullopt;
}

void CUnQuelmApp::InstallTranslations() {
    // Qt's own texts (the file dialog's, the message boxes' buttons) and the wizard's, each when there is
    // a translation for the system's language
    const std::pair<QString, QString> sources[] = {
        {QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        {QStringLiteral("unquelm"), QStringLiteral(":/i18n")},
    };
    for (const auto& [strName, strFolder] : sources) {
        // Each translator is parented to the application object, so one that loads lives as long
        // as the application, and one that does not load is deleted at once. The application
        // object must already exist when this runs.
        auto* pTranslator = new QTranslator(QCoreApplication::instance());
        // QLocale() is the system's locale; the file name is built from strName, "_" and that
        // locale's parts, looked for in strFolder.
        if (pTranslator->load(QLocale(), strName, QStringLiteral("_"), strFolder)) {
            QCoreApplication::installTranslator(pTranslator);
        } else {
            delete pTranslator;
        }
    }
}

bool CUnQuelmApp::InitInstance() {
    InstallPorts();
    InstallTranslations();
    QCoreApplication::setApplicationName(QString::fromLatin1(g_szProgramName));
    // the settings key name; nothing is ever stored under it
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    // Bound before the frame is built and runs; ExitInstance releases it again.
    BindDataProtectionService();

    CDlgWizard wizard;
    if (const auto strImage = ImageArgument(QCoreApplication::arguments())) {
        wizard.StartWithImage(*strImage);
    }
    // Blocks until the frame closes; its result is not used.
    wizard.exec();
    return false;
}

// Releases the binding made in InitInstance; the exit code is always 0.
int CUnQuelmApp::ExitInstance() {
    UnbindDataProtectionService();
    return 0;
}
