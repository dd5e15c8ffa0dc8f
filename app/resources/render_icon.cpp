// Build tool: renders an SVG icon into a square PNG of the given size, for the
// icon theme folders of desktops that do not read SVG.
//   render_icon <in.svg> <size> <out.png>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    bool sizeOk = false;
    const int size = args.size() == 4 ? args.at(2).toInt(&sizeOk) : 0;
    if (!sizeOk || size < 1) {
        err << "usage: render_icon <in.svg> <size> <out.png>\n";
        return 2;
    }
    QImageReader reader(args.at(1));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        err << "render_icon: cannot draw " << args.at(1) << ": " << reader.errorString()
            << " (is Qt's SVG plugin, libqt6svg6, installed?)\n";
        return 1;
    }
    if (!image.save(args.at(3), "PNG")) {
        err << "render_icon: cannot write " << args.at(3) << "\n";
        return 1;
    }
    return 0;
}
