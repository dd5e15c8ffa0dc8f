/*
 * Runs qpdf and pdftoppm as child processes, turns their results into bytes, exit codes and
 * images, and compares such images pixel by pixel. normalizedPdf and renderWithPdftoppm go through
 * runTool, have the tool write into a temporary folder, and read the result back before that
 * folder goes away on return. qpdfCheck starts its own process, because there a non-zero exit is
 * an answer and not a failure. The render cache is a plain static hash without a lock, so renders
 * must be asked for from one thread.
 */
#include "PeerTools.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

bool runTool(const QString& program, const QStringList& arguments, QByteArray* output,
             QString* error) {
    QProcess process;
    process.start(program, arguments);
    // The wait fails after two minutes and also when the program never started, as with the empty
    // path tool() gives for a missing one. A process still running then is killed by QProcess's
    // destructor.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed (exit %3): %4")
                     .arg(program, arguments.join(QLatin1Char(' ')))
                     .arg(process.exitCode())
                     .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return false;
    }
    // Filled only on success; a failed run leaves *output as it was.
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

QByteArray normalizedPdf(const QString& pdf, const QString& password) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("normalized.pdf"));
    QString error;
    // Each option takes away a difference that is not content: encryption, the generated part of
    // the ID, stream compression and layout, and objects packed into object streams.
    if (!runTool(tool("qpdf"),
                 {QStringLiteral("--password=") + password, QStringLiteral("--decrypt"),
                  QStringLiteral("--static-id"), QStringLiteral("--qdf"),
                  QStringLiteral("--object-streams=disable"), pdf, out},
                 nullptr, &error))
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // qpdf keeps the first half of the file's ID, made from the time it was
    // written: left out.
    const qsizetype id = bytes.lastIndexOf("/ID [<");
    // The search for the ID runs backwards because the trailer comes last. Without an ID both
    // positions are -1 and nothing is removed; with it at 900 and its bracket at 975, 76 bytes go,
    // the bracket included.
    const qsizetype end = id < 0 ? -1 : bytes.indexOf(']', id);
    if (end > id)
        bytes.remove(id, end + 1 - id);
    return bytes;
}

int qpdfCheck(const QString& pdf) {
    QProcess p;
    p.start(tool("qpdf"), {QStringLiteral("--check"), pdf});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

QImage renderWithPdftoppm(const QString& pdf, int page, int dpi, const QString& password) {
    static QHash<QString, QImage> cache;
    struct stat st;
    if (::stat(QFile::encodeName(pdf).constData(), &st) != 0)
        return {};
    // Inode, size and modification time are part of the key, so a file rewritten or replaced under
    // the same path is drawn again and not answered with its old picture.
    const QString key = QStringLiteral("%1#%2#%3#%4#%5#%6.%7#%8")
                            .arg(pdf)
                            .arg(page)
                            .arg(dpi)
                            .arg(qulonglong(st.st_ino))
                            .arg(qlonglong(st.st_size))
                            .arg(qlonglong(st.st_mtim.tv_sec))
                            .arg(qlonglong(st.st_mtim.tv_nsec))
                            .arg(password);
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    // With -singlefile the picture is named exactly prefix.png, without a page number, which is
    // the name loaded below.
    QStringList arguments{QStringLiteral("-f"),          QString::number(page),
                          QStringLiteral("-l"),          QString::number(page),
                          QStringLiteral("-r"),          QString::number(dpi),
                          QStringLiteral("-singlefile"), QStringLiteral("-png")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-upw") << password;
    arguments << pdf << prefix;
    QString error;
    if (!runTool(tool("pdftoppm"), arguments, nullptr, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    const QImage image =
        QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    cache.insert(key, image);
    return image;
}

double differingShare(const QImage& a, const QImage& b, int tolerance) {
    // A null b needs no test of its own, since its size cannot match a non-null a. The guard also
    // keeps the division at the end away from zero pixels.
    if (a.isNull() || a.size() != b.size())
        return 1.0;
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < ra.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(ra.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(rb.constScanLine(y));
        for (int x = 0; x < ra.width(); ++x) {
            const QRgb p = lineA[x], q = lineB[x];
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                qAbs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    }
    return double(differing) / (qint64(ra.width()) * ra.height());
}

bool looksAlike(const QImage& a, const QImage& b) {
    // On a render of 1000 by 1000 pixels the limit lets 1000 of them differ. Two null images have
    // equal sizes but are still not alike, as differingShare answers 1 for them.
    return a.size() == b.size() && differingShare(a, b, 32) <= 0.001;
}

double meanGreyDifference(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull())
        return -1;
    // 612 by 792 against 613 by 791 is still compared, 614 by 792 is not.
    if (qAbs(a.width() - b.width()) > 1 || qAbs(a.height() - b.height()) > 1)
        return -1;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.scaled(a.size()).convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* pa = ga.constScanLine(y);
        const uchar* pb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x)
            sum += qAbs(int(pa[x]) - int(pb[x]));
    }
    return double(sum) / (qint64(ga.width()) * ga.height());
}
