#include "AppInfo.h"
#include "QtWindowServices.h"
#include "frmStep1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(AppInfo::Title));
    QApplication::setApplicationVersion(QString::fromUtf8(AppInfo::Version));

    QtWindowServices services;
    frmStep1 window(services);
    window.show();
    return app.exec();
}
