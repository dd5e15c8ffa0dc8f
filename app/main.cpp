#include "AppInfo.h"
#include "PdfEngine.h"
#include "QtWindowServices.h"
#include "frmStep1.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[]) {
    PdfEngine::tuneProcessHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(AppInfo::Title));
    QApplication::setApplicationVersion(QString::fromUtf8(AppInfo::Version));
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(AppInfo::AppId));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pagelift.svg")));

    QtWindowServices services;
    frmStep1 window(services);
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - window.rect().center());
    }
    window.show();

    window.openStartArguments(QApplication::arguments());
    return app.exec();
}
