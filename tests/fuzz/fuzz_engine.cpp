// Fuzz target over the engine: one input's bytes are written to a file, then
// loaded, counted, the first page copied to a new file (and the first and
// last into one file), a damaged file rewritten as the extraction run does,
// and the first page rendered at a low resolution. Every failure must be a PdfError; anything else
// (a crash, a sanitizer report, another exception, a hang) is a finding.
//
// Built two ways: with libFuzzer (PAGELIFT_FUZZ, clang), and as a replay
// program that runs the kept regression inputs under CTest (PAGELIFT_REPLAY).

#include "PdfEngine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

QTemporaryDir& workDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pagelift-fuzz-XXXXXX"));
    return dir;
}

void exercise(const uint8_t* data, size_t size) {
    const QString input = workDir().filePath(QStringLiteral("input.pdf"));
    const QString copy = workDir().filePath(QStringLiteral("page1.pdf"));
    const QString image = workDir().filePath(QStringLiteral("page1.jpg"));
    const QString both = workDir().filePath(QStringLiteral("both.pdf"));
    const QString rewritten = workDir().filePath(QStringLiteral("rewritten.pdf"));
    for (const QString& output : {copy, image, both, rewritten})
        QFile::remove(output);
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    PdfEngine engine;
    engine.setRenderTimeout(2000);
    int pages = 0;
    bool damaged = false;
    try {
        engine.OpenDocument(input, QString());
        pages = engine.CountPages();
        damaged = engine.QueryDocumentInfo(2) == 3;
    } catch (const PdfError&) {
        return;
    }
    if (damaged) {
        bool written = false;
        try {
            engine.RewriteFile(input, rewritten, QString());
            written = true;
        } catch (const PdfError&) {
            if (QFile::exists(rewritten))
                abort(); // a failed rewrite must leave nothing behind
        }
        if (written) {
            // The run goes on from the repaired copy with the page count of
            // the document: the copy must load and keep every page.
            try {
                PdfEngine reread;
                reread.OpenDocument(rewritten, QString());
                if (reread.CountPages() != pages)
                    abort();
            } catch (const PdfError&) {
                abort();
            }
        }
    }
    if (pages < 1)
        return;
    try {
        engine.CopyPagesToFile(input, QString(), copy, QStringLiteral("1"));
        PdfEngine reread;
        reread.OpenDocument(copy, QString());
        if (reread.CountPages() != 1)
            abort(); // a copy of one page must hold one page
    } catch (const PdfError&) {
        if (QFile::exists(copy))
            abort(); // a failed copy must leave nothing behind
    }
    if (pages > 1) {
        try {
            engine.CopyPagesToFile(input, QString(), both, QStringLiteral("1,%1").arg(pages));
            PdfEngine reread;
            reread.OpenDocument(both, QString());
            if (reread.CountPages() != 2)
                abort();
        } catch (const PdfError&) {
            if (QFile::exists(both))
                abort();
        }
    }
    try {
        engine.GoToPage(1);
        engine.RenderPage(18, 1, 1, image);
    } catch (const PdfError&) {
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
            exercise(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    std::fprintf(stderr, "replayed %d inputs\n", replayed);
    return 0;
}
#endif
