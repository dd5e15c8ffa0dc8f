// The window under a Wayland compositor, drawn natively (Qt's wayland
// platform, not XWayland): run by wayland_check.sh under a headless weston.

#include "frmStep1.h"

#include "PdfFixtures.h"
#include "ScriptedServices.h"
#include "WindowProbe.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class tst_wayland : public QObject {
    Q_OBJECT

private slots:
    void windowShowsAndWorks();
};

void tst_wayland::windowShowsAndWorks() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(pdf, 3);

    ScriptedServices services;
    frmStep1 window(services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowHandle()->size(), QSize(729, 536));

    services.openAnswers << pdf;
    window.cmdAdd->click();
    QVERIFY(waitForIntake(window));
    QCOMPARE(window.lblCount->text(), QStringLiteral("3 Pages Found"));
    selectPage(window, 2);
    QVERIFY(QTest::qWaitFor([&] { return !window.pdfPreview->pixmap().isNull(); }, 60000));
    // Drawn by the compositor's client: the window's own picture of itself.
    const QImage shown = window.grab().toImage();
    QCOMPARE(shown.size() / shown.devicePixelRatio(), QSize(729, 536));
    QVERIFY(services.messages.isEmpty());
}

QTEST_MAIN(tst_wayland)
#include "tst_wayland.moc"
