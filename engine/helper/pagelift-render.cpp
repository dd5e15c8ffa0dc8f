// pagelift-render: draws pages of one PDF document for the engine, in a
// process of its own, so that a page that sends Poppler into endless work,
// a memory blow-up or a crash costs this process and never the program. The
// only program of the project that uses Poppler.
//
// Started by the engine (src/RenderProcess.cpp) with one end of a socket
// pair as its standard input, over which it reads requests and writes its
// answers (src/RenderProtocol.h). It holds one document: opened on Open and
// kept between renders. While it waits for a Render it walks the document's
// page tree ahead, which for a late page of a long document costs as much as
// drawing it. It writes no file: the picture goes back as JPEG bytes, and the
// engine writes it where the preview wants it. It ends when its input ends
// (the program let go of it or ended), or when the program kills it.

#include "Drawer.h"
#include "RenderProtocol.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QVariant>

#include <poppler-qt6.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine::renderprotocol;

namespace {

constexpr int kChannel = STDIN_FILENO;

// True when a request is waiting to be read (or the input has ended).
bool requestWaiting() {
    pollfd p{kChannel, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Reads more of the input into buffer, waiting for it; false at its end.
bool readMore(QByteArray& buffer) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(kChannel, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, qsizetype(n));
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool writeAll(const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(kChannel, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Draws a small page of text in a standard font once, and makes it a JPEG:
// that loads what the first drawing of a document needs (the system's font
// configuration, the JPEG writer; about 20 ms), while the helper has nothing
// else to do, so that the first page asked for costs no more than any other.
void warmUp() {
    static const char page[] =
        "%PDF-1.4\n"
        "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 120 40] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >> endobj\n"
        "4 0 obj << /Length 36 >> stream\nBT /F1 24 Tf 4 12 Td (Pagelift) Tj ET\nendstream "
        "endobj\n"
        "5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
        "trailer << /Root 1 0 R >>\n";
    const std::unique_ptr<Poppler::Document> document =
        Poppler::Document::loadFromData(QByteArray::fromRawData(page, sizeof page - 1));
    if (!document)
        return;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> first(document->page(0));
    if (!first)
        return;
    const QImage image = first->renderToImage(72, 72);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
}

int serve() {
    Drawer drawer;
    QByteArray input;
    bool warm = false;
    bool walking = false;
    for (;;) {
        Message request;
        bool broken = false;
        while (!takeMessage(input, request, broken)) {
            if (broken)
                return 2;
            // Nothing asked: get ready for the first drawing, then walk ahead.
            if (!warm && !requestWaiting()) {
                warmUp();
                warm = true;
                continue;
            }
            if (walking && !requestWaiting()) {
                walking = drawer.walkOn();
                continue;
            }
            if (!readMore(input))
                return 0; // the program let go
        }
        Message reply;
        if (request.type == Type::Open) {
            reply = drawer.open(request.path, request.password);
            walking = reply.status == Status::Ok;
        } else if (request.type == Type::Render) {
            warm = true; // the drawing did what the warm-up would
            walking = false;
            reply = drawer.draw(request.page, request.dpi, request.longestSide);
        } else {
            return 2;
        }
        if (!writeAll(encode(reply)))
            return 0;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Only the engine starts it, with a socket for its input.
    struct stat input {};
    if (argc != 1 || ::fstat(kChannel, &input) != 0 || !S_ISSOCK(input.st_mode)) {
        std::fputs("pagelift-render draws pages for Brambleton Pagelift, which starts it.\n",
                   stderr);
        return 64;
    }
    // It goes with the program, also when the program is killed.
    // (A program that ended before this line is seen as the end of the input.)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A write to a program that has gone fails instead of killing.
    std::signal(SIGPIPE, SIG_IGN);
    // A crash leaves no core file: it would hold pages of the document.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);

    // Qt finds its JPEG writer through the application object.
    QCoreApplication app(argc, argv);
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    return serve();
}
