// SPDX-License-Identifier: MIT
// unquelm: the wizard that releases files hidden inside image files.
#include "mapped_region.h"
#include "unquelm_app.h"

#include <QApplication>
#include <QIcon>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // answered before anything needs a display
    if (const auto nExit = CUnQuelmApp::AnswerInformationOption(std::vector<std::string>(argv, argv + argc), std::cout))
        return *nExit;
    HandleBusErrors("unquelm: bus error: a mapped file can no longer be read\n");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/unquelm/res/icon128.png")));
    theApp.InitInstance();
    return theApp.ExitInstance();
}
