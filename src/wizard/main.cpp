// SPDX-License-Identifier: MIT
// unquelm: the wizard that releases files hidden inside image files.
#include "unfinished_files.h"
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
    RemoveUnfinishedFilesOnBusError("unquelm: an input file was cut short while it was read\n");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/unquelm/res/icon128.png")));
    theApp.InitInstance();
    return theApp.ExitInstance();
}
