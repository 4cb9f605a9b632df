// unquelm: the wizard that releases files hidden inside image files.
#include "unquelm_app.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/unquelm/res/icon128.png")));
    theApp.InitInstance();
    return theApp.ExitInstance();
}
