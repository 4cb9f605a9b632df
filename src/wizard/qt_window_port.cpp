// SPDX-License-Identifier: MIT
#include "qt_window_port.h"

#include "program_info.h"

#include "message_box.h"
#include "path_text.h"
#include "resource_ids.h"
#include "shell_open.h"
#include "string_table.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

void CQtWindowPort::PostMessage(unsigned nMessage, intptr_t wParam, intptr_t lParam) {
    if (m_pReceiver != nullptr) {
        QCoreApplication::postEvent(m_pReceiver, new CPortMessageEvent(nMessage, wParam, lParam));
    }
}

namespace {

// The fixed texts of the wizard and of the run are the source texts of the context "Messages"; a text that
// names a file carries the fixed text on a line of its own, so each line is looked up by itself.
QString TranslatedMessage(const std::string& strText) {
    QStringList arrLines;
    for (const QString& strLine : QString::fromStdString(strText).split(QLatin1Char('\n'))) {
        arrLines << (strLine.isEmpty() ? strLine
                                       : QCoreApplication::translate("Messages", strLine.toUtf8().constData()));
    }
    return arrLines.join(QLatin1Char('\n'));
}

int ShowMessageBox(const std::string& strText, EMessageIcon eIcon, EMessageButtons eButtons) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (eIcon) {
    case EMessageIcon::None:
        break;
    case EMessageIcon::Error:
        icon = QMessageBox::Critical;
        break;
    case EMessageIcon::Warning:
        icon = QMessageBox::Warning;
        break;
    case EMessageIcon::Information:
        icon = QMessageBox::Information;
        break;
    case EMessageIcon::Question:
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (eButtons == EMessageButtons::OkCancel) {
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
    } else if (eButtons == EMessageButtons::YesNo) {
        buttons = QMessageBox::Yes | QMessageBox::No;
    }
    QMessageBox box(icon, QString::fromLatin1(g_szProgramName), TranslatedMessage(strText), buttons,
                    QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return eButtons == EMessageButtons::OkCancel && box.clickedButton() == nullptr ? IDCANCEL : IDOK;
    }
}

bool OpenWithDesktop(const std::string& strTarget) {
    // a web address opens in the browser; anything else is a file of the file system
    const bool bAddress = strTarget.find("://") != std::string::npos;
    const QUrl url = bAddress ? QUrl(QString::fromStdString(strTarget)) : QUrl::fromLocalFile(PathToQString(strTarget));
    return QDesktopServices::openUrl(url);
}

// Asks the freedesktop.org registry of default programs; without xdg-mime there is none to ask.
bool HasDesktopHandler(const std::string& strMimeType) {
    const QString strXdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (strXdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(strXdgMime, {QStringLiteral("query"), QStringLiteral("default"), QString::fromStdString(strMimeType)});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

void InstallWizardPorts() {
    SetMessageBoxSink(ShowMessageBox);
    SetMessagePump([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    // where the system opens files and addresses itself (Windows: ShellExecuteW), the shell's open goes there
    if (!HasSystemShell())
        SetShellOpenSink(OpenWithDesktop);
    SetShellHandlerQuery(HasDesktopHandler);
}
