// Fuzz target over the engine: one input's bytes are written to a file and
// probed (EngineProbe.h): loaded, counted, a damaged file rewritten as the
// extraction run does, the first page copied to a new file (and the first and
// last into one file), and the first page rendered at a low resolution. Every
// failure must be a PdfError and every promise kept; anything else (a crash,
// a sanitizer report, another exception, a broken promise, a hang) is a
// finding.
//
// The pages are drawn by the helper program pagelift-render, whose crash
// fails only the render in hand. A helper that ends under a render is a
// finding of its own kind: the input is kept beside the other findings as
// renderer-ended-<sha1>.pdf and the fuzzing goes on (fuzz_render draws it
// in process, where the sanitizers see the fault); in the replay it fails.
//
// Built two ways: with libFuzzer (PAGELIFT_FUZZ, clang), and as a replay
// program that runs the kept regression inputs under CTest (PAGELIFT_REPLAY).

#include "EngineProbe.h"
#include "RenderProcess.h"
#include "Replay.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

QTemporaryDir& workDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pagelift-fuzz-XXXXXX"));
    return dir;
}

// Where libFuzzer keeps its findings (its -artifact_prefix), "" for the
// current folder.
QByteArray& findingsPrefix() {
    static QByteArray prefix;
    return prefix;
}

// The input under which the page renderer ended, kept as a finding of its own.
void keepRendererFinding(const uint8_t* data, size_t size, ProbeOutcome& out) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
#ifdef PAGELIFT_REPLAY
    Q_UNUSED(bytes);
    out.faults << QStringLiteral("the page renderer ended under a render");
#else
    Q_UNUSED(out);
    const QByteArray name = findingsPrefix() + "renderer-ended-" +
                            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex() +
                            ".pdf";
    QFile kept(QFile::decodeName(name));
    if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate))
        kept.write(bytes);
    std::fprintf(stderr, "fuzz: the page renderer ended under a render; input kept as %s\n",
                 name.constData());
#endif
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
    const int helpersEnded = engine::helpersEndedWhileDrawing();
    ProbeOutcome out = probeEngine(input, outDir, options);
    if (engine::helpersEndedWhileDrawing() != helpersEnded)
        keepRendererFinding(data, size, out);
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
    for (int i = 1; i < *argc; ++i) {
        static const char option[] = "-artifact_prefix=";
        if (std::strncmp((*argv)[i], option, sizeof option - 1) == 0)
            findingsPrefix() = (*argv)[i] + sizeof option - 1;
    }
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
    return replayInputs(argc, argv, [](const QByteArray& bytes, const QString& name) {
        exercise(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                 name.startsWith(QLatin1String("copies-")));
    });
}
#endif
