// Fuzz target over the engine: one input's bytes are written to a file and
// probed (EngineProbe.h): loaded, counted, a damaged file rewritten as the
// extraction run does, the first page copied to a new file (and the first and
// last into one file), and the first page rendered at a low resolution. Every
// failure must be a PdfError and every promise kept; anything else (a crash,
// a sanitizer report, another exception, a broken promise, a hang) is a
// finding.
//
// Built two ways: with libFuzzer (PAGELIFT_FUZZ, clang), and as a replay
// program that runs the kept regression inputs under CTest (PAGELIFT_REPLAY).

#include "EngineProbe.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

namespace {

QTemporaryDir& workDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pagelift-fuzz-XXXXXX"));
    return dir;
}

// mustCopy: the input is one that qpdf can write, so every copy (and the
// rewrite of a damaged one) must succeed, not only fail clearly.
void exercise(const uint8_t* data, size_t size, bool mustCopy = false) {
    const QString input = workDir().filePath(QStringLiteral("input.pdf"));
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The outputs in a folder of their own, empty for each input.
    const QString outDir = workDir().filePath(QStringLiteral("out"));
    QDir(outDir).removeRecursively();
    if (!QDir().mkpath(outDir))
        abort();

    ProbeOptions options;
    options.copyFirstAndLastTogether = true;
    options.rewriteDamaged = true;
    options.renderTimeout = 2000;
    ProbeOutcome out = probeEngine(input, outDir, options);
    if (mustCopy && !out.opened)
        out.faults << QStringLiteral("does not open: %1").arg(out.openError);
    if (mustCopy && out.copyErrors > 0)
        out.faults << QStringLiteral("does not copy: %1").arg(out.copyErrorText);
    if (mustCopy && !out.rewriteErrorText.isEmpty())
        out.faults << QStringLiteral("is not rewritten: %1").arg(out.rewriteErrorText);
    if (!out.faults.isEmpty()) {
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(out.faults.join(QStringLiteral("; "))));
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt's image writers and Poppler's Qt binding need an application object.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    if (!workDir().isValid())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    exercise(data, size);
    return 0;
}

#ifdef PAGELIFT_REPLAY
// Replays every file of the folders (or files) given on the command line.
int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            for (const QString& name : QDir(arg).entryList(QDir::Files, QDir::Name))
                files << arg + u'/' + name;
        } else {
            files << arg;
        }
        for (const QString& file : files) {
            if (file.endsWith(QLatin1String(".md")))
                continue;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            const QByteArray bytes = f.readAll();
            std::fprintf(stderr, "replay %s (%lld bytes)\n", qPrintable(file),
                         qlonglong(bytes.size()));
            exercise(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                     QFileInfo(file).fileName().startsWith(QLatin1String("copies-")));
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return 0;
}
#endif
