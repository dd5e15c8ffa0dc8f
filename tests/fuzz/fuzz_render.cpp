// Fuzz target over the drawing of pages: one input's bytes are written to a
// file and drawn as pagelift-render draws them (the helper's Drawer, linked
// into this process), each of its first pages at a low resolution, so that
// what Poppler does wrong on a page happens here, under the sanitizers: a
// crash, a sanitizer report or a hang is a finding. (In the program the same
// fault ends the helper, and the engine reports the render as failed.)
//
// Built two ways: with libFuzzer (PAGELIFT_FUZZ, clang), and as a replay
// program that draws the kept regression inputs under CTest (PAGELIFT_REPLAY).

#include "Drawer.h"
#include "Replay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <poppler-qt6.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using engine::renderprotocol::Status;

// Pages drawn of each input, and how: small enough that an input costs a
// few milliseconds, as large as the previews' limit on a poster's side.
constexpr int kPagesDrawn = 4;
constexpr double kDpi = 24;
constexpr int kLongestSide = 2000;

QTemporaryDir& workDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pagelift-fuzz-render-XXXXXX"));
    return dir;
}

void draw(const uint8_t* data, size_t size) {
    const QString input = workDir().filePath(QStringLiteral("input.pdf"));
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Drawer drawer;
    const auto opened = drawer.open(input, QByteArray());
    if (opened.status != Status::Ok)
        return;
    for (int page = 1; page <= opened.pageCount && page <= kPagesDrawn; ++page) {
        const auto drawn = drawer.draw(page, kDpi, kLongestSide);
        // The helper's answers are all there are: a picture or a reason.
        if (drawn.status == Status::Ok && drawn.jpeg.isEmpty()) {
            std::fprintf(stderr, "fuzz: page %d drawn as an empty picture\n", page);
            abort();
        }
    }
    drawer.walkOn();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt finds its JPEG writer through the application object, as the helper does.
    static QCoreApplication app(*argc, *argv);
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    if (!workDir().isValid())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    draw(data, size);
    return 0;
}

#ifdef PAGELIFT_REPLAY
// Draws every file of the folders (or files) given on the command line.
int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    return replayInputs(argc, argv, [](const QByteArray& bytes, const QString&) {
        draw(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    });
}
#endif
