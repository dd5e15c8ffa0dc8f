#include "AppInfo.h"
#include "QtWindowServices.h"
#include "frmStep1.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QStringList>
#include <QTimer>

int main(int argc, char* argv[]) {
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

    // A desktop entry passes the file to open as the only argument; more
    // arguments than that are ignored.
    const QStringList args = QApplication::arguments();
    if (args.size() == 2) {
        const QString path = QFileInfo(args.at(1)).absoluteFilePath();
        QTimer::singleShot(0, &window, [&window, path] { window.openDocument(path); });
    }
    return app.exec();
}
