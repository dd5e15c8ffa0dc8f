#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

// The icons come from the program's resources and must really draw: a missing
// SVG plugin gives a null picture without any error.
class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void icons_data();
    void icons();
};

namespace {

bool Near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40 && a.alpha() > 200;
}

} // namespace

void TestDesktop::icons_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::addColumn<QPointF>("spot"); // where, as a fraction of the size
    QTest::addColumn<QColor>("colour");

    for (int size : {16, 32, 256}) {
        const QByteArray at = " " + QByteArray::number(size) + " px";
        QTest::newRow("document, red band" + at)
            << ":/icons/pagelift.svg" << size << QPointF(0.5, 0.6) << QColor(0xd7, 0x26, 0x1e);
        QTest::newRow("document, white page" + at)
            << ":/icons/pagelift.svg" << size << QPointF(0.35, 0.9) << QColor(Qt::white);
        QTest::newRow("padlock, yellow body" + at)
            << ":/icons/padlock.svg" << size << QPointF(0.3, 0.75) << QColor(0xf7, 0xc8, 0x15);
        QTest::newRow("tick, green disc" + at)
            << ":/icons/tick.svg" << size << QPointF(0.5, 0.25) << QColor(0x2e, 0xa0, 0x43);
        QTest::newRow("tick, white mark" + at)
            << ":/icons/tick.svg" << size << QPointF(0.47, 0.63) << QColor(Qt::white);
    }
}

void TestDesktop::icons() {
    QFETCH(QString, path);
    QFETCH(int, size);
    QFETCH(QPointF, spot);
    QFETCH(QColor, colour);

    const QPixmap pixmap = QIcon(path).pixmap(size);
    QVERIFY2(!pixmap.isNull(), "the icon does not load: is Qt's SVG plugin installed?");
    const QImage image = pixmap.toImage();
    QCOMPARE(image.size(), QSize(size, size));
    const QColor seen = image.pixelColor(int(spot.x() * size), int(spot.y() * size));
    QVERIFY2(Near(seen, colour), qPrintable(seen.name(QColor::HexArgb)));
    // The corners stay transparent, so the icon sits on any background.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
