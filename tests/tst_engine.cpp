#include "HandWrittenPdf.h"
#include "PdfEngine.h"
#include "PdfFixtures.h"
#include "PeerTools.h"
#include "Processes.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>

#include <memory>
#include <mutex>

#include <sys/stat.h>

#include <cstdio>

namespace {

// Opens a PDF with qpdf itself, to look at what the engine wrote.
std::unique_ptr<QPDF> inspect(const QString& path, const QString& password = QString()) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processFile(QFile::encodeName(path).constData(), password.toUtf8().constData());
    return pdf;
}

QString contentOf(QPDFObjectHandle page) {
    std::string all;
    for (auto& stream : QPDFPageObjectHelper(page).getPageContents()) {
        auto data = stream.getStreamData(qpdf_dl_generalized);
        all.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return QString::fromStdString(all);
}

// Every number a page shows is in its content stream as "(n) Tj".
bool showsNumber(QPDFObjectHandle page, int n) {
    return contentOf(page).contains(QStringLiteral("(%1) Tj").arg(n));
}

const QByteArray kHelvetica =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// Bytes that do not compress, so that an image is as large as it says.
QByteArray noise(int size, unsigned seed) {
    QByteArray bytes(size, 0);
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

// pages pages that all inherit one /Resources from the page tree: a font and
// one image per page (Im1 ... ImN, 3 kB each); page n draws image n.
QByteArray inheritedResources(int pages) {
    QList<QByteArray> b;
    QByteArray kids, images;
    const int firstPage = 4, firstContent = firstPage + pages, firstImage = firstContent + pages;
    for (int n = 1; n <= pages; ++n) {
        kids += QByteArray::number(firstPage + n - 1) + " 0 R ";
        images +=
            "/Im" + QByteArray::number(n) + ' ' + QByteArray::number(firstImage + n - 1) + " 0 R ";
    }
    b << "<< /Type /Catalog /Pages 2 0 R >>"
      << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) +
             " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> /XObject << " + images +
             ">> >> >>"
      << kHelvetica;
    for (int n = 1; n <= pages; ++n)
        b << "<< /Type /Page /Parent 2 0 R /Contents " + QByteArray::number(firstContent + n - 1) +
                 " 0 R >>";
    for (int n = 1; n <= pages; ++n)
        b << pdfStream("q 300 0 0 300 150 250 cm /Im" + QByteArray::number(n) +
                       " Do Q BT /F1 36 Tf 72 700 Td (Page " + QByteArray::number(n) + ") Tj ET");
    for (int n = 1; n <= pages; ++n)
        b << pdfStream(noise(32 * 32 * 3, unsigned(n)),
                       "/Type /XObject /Subtype /Image /Width 32 /Height 32 "
                       "/ColorSpace /DeviceRGB /BitsPerComponent 8");
    return buildPdf(b);
}

// Two pages sharing one resource dictionary. Page 1 shows only the form X,
// which has resources of its own without a font, yet sets its text in F1: a
// font that viewers may look for in the page's resources. Page 2 uses F2.
// The form Y is used by no page.
QByteArray formLackingAFont() {
    return buildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 5 0 R "
         "/Contents 6 0 R >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 5 0 R "
         "/Contents 7 0 R >>",
         "<< /Font << /F1 8 0 R /F2 8 0 R >> /XObject << /X 9 0 R /Y 10 0 R >> >>",
         pdfStream("q /X Do Q"), pdfStream("BT /F2 36 Tf 72 600 Td (Two) Tj ET"), kHelvetica,
         pdfStream("BT /F1 36 Tf 72 600 Td (From the page) Tj ET",
                   "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                   "/Resources << /ProcSet [/PDF /Text] >>"),
         pdfStream("0 0 1 rg 10 10 50 50 re f",
                   "/Type /XObject /Subtype /Form /BBox [0 0 612 792]")});
}

// Three pages sharing one resource dictionary of two fonts and an image;
// page 2's contents are contents (object 8, with dict in its dictionary),
// pages 1 and 3 set text in F1 alone.
QByteArray sharedWithSecondContents(const QByteArray& contents, const QByteArray& dict) {
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 6 0 R "
                            "/Contents ";
    return buildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>", page + "7 0 R >>",
         page + "8 0 R >>", page + "7 0 R >>",
         "<< /Font << /F1 9 0 R /F2 9 0 R >> /XObject << /Im 10 0 R >> >>",
         pdfStream("BT /F1 36 Tf 72 600 Td (One) Tj ET"), pdfStream(contents, dict), kHelvetica,
         pdfStream(noise(8 * 8 * 3, 5), "/Type /XObject /Subtype /Image /Width 8 /Height 8 "
                                        "/ColorSpace /DeviceRGB /BitsPerComponent 8")});
}

// Two pages; page 1's /Annots is annots (objects 7 on as extra), and names a
// text note (object 5) and, with a form, the text field of object 6. Object
// 4 is page 2.
QByteArray withAnnotations(const QByteArray& annots, bool form,
                           const QList<QByteArray>& extra = {}) {
    QList<QByteArray> b{
        form ? "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] >> >>"
             : "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
        "<< /Type /Page /Parent 2 0 R /Annots " + annots + " >>",
        "<< /Type /Page /Parent 2 0 R >>",
        "<< /Type /Annot /Subtype /Text /Rect [100 100 120 120] /Contents (A note) >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Pagelift) "
        "/Rect [100 500 300 520] /P 3 0 R >>"};
    return buildPdf(b + extra);
}

QStringList annotationSubtypes(QPDFObjectHandle page) {
    QStringList subtypes;
    QPDFObjectHandle annots = page.getKey("/Annots");
    for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
        QPDFObjectHandle annotation = annots.getArrayItem(i);
        subtypes << (annotation.isDictionary()
                         ? QString::fromStdString(annotation.getKey("/Subtype").getName())
                         : QStringLiteral("(not a dictionary)"));
    }
    return subtypes;
}

// Three pages (objects 3, 4, 5); page 1 holds links named by /NM: to page 2
// and page 3 by explicit destinations (L2 by /Dest, L3 by a GoTo action), by
// named destinations (N2 through the catalog's /Dests, N3 through the name
// tree), to itself (Self), to a web address (U), to a name nobody defines
// (Nowhere) and one already dead in the source (Dead).
QByteArray linkedPages() {
    const auto link = [](const char* name, const QByteArray& target) {
        return "<< /Type /Annot /Subtype /Link /NM (" + QByteArray(name) +
               ") /Rect [72 72 144 96] " + target + " >>";
    };
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] ";
    return buildPdf(
        {"<< /Type /Catalog /Pages 2 0 R /Dests << /two [4 0 R /Fit] >> "
         "/Names << /Dests << /Names [(three) [5 0 R /Fit]] >> >> >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
         page + "/Annots [" + link("L2", "/Dest [4 0 R /XYZ 0 792 0]") +
             link("L3", "/A << /S /GoTo /D [5 0 R /Fit] >>") + link("N2", "/Dest /two") +
             link("N3", "/A << /S /GoTo /D (three) >>") + link("Self", "/Dest [3 0 R /Fit]") +
             link("U", "/A << /S /URI /URI (https://example.org/) >>") +
             link("Nowhere", "/Dest /nowhere") + link("Dead", "/Dest [null /Fit]") + "] >>",
         page + ">>", page + ">>"});
}

// The links of page as "name>n" (n: the page of the file they lead to, ?
// for none) or "name" for a link that leads out of the document.
QStringList linksOf(QPDF& pdf, QPDFObjectHandle page) {
    std::map<QPDFObjGen, int> pageNumber;
    int n = 0;
    for (const QPDFObjectHandle& p : pdf.getAllPages())
        pageNumber[p.getObjGen()] = ++n;
    QStringList links;
    QPDFObjectHandle annots = page.getKey("/Annots");
    for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
        QPDFObjectHandle link = annots.getArrayItem(i);
        QString text = QString::fromStdString(link.getKey("/NM").getUTF8Value());
        QPDFObjectHandle dest = link.getKey("/Dest");
        QPDFObjectHandle action = link.getKey("/A");
        if (dest.isNull() && action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
            dest = action.getKey("/D");
        if (!dest.isNull()) {
            const auto target = dest.isArray() && dest.getArrayNItems() > 0
                                    ? pageNumber.find(dest.getArrayItem(0).getObjGen())
                                    : pageNumber.end();
            text += target == pageNumber.end() ? QStringLiteral(">?")
                                               : QStringLiteral(">%1").arg(target->second);
        }
        links << text;
    }
    return links;
}

std::set<std::string> keysOf(QPDFObjectHandle dict) {
    return dict.isDictionary() ? dict.getKeys() : std::set<std::string>();
}

} // namespace

Q_DECLARE_METATYPE(PdfError::Kind)

class tst_engine : public QObject {
    Q_OBJECT

private slots:
    void init();
    void opensCountsAndGoesToPages();
    void failures_data();
    void failures();
    void everyPageCopiesFaithfully_data();
    void everyPageCopiesFaithfully();
    void reopeningUnchangedFileReusesParse();
    void fileReplacedAfterOpenIsParsedAgain();
    void sharedResourcesArePruned();
    void prunedToWhatThePageUses_data();
    void prunedToWhatThePageUses();
    void damagedContentsCopyAsTheyAre();
    void impossibleVersionCopies_data();
    void impossibleVersionCopies();
    void encryptionWithoutUsableIdIsKept_data();
    void encryptionWithoutUsableIdIsKept();
    void brokenAnnotationsAreLeftOut_data();
    void brokenAnnotationsAreLeftOut();
    void linksLeadToPagesOfTheNewFile_data();
    void linksLeadToPagesOfTheNewFile();
    void formLinksLabelsAndInfoSurvive();
    void pageListKeepsItsOrder();
    void encryptionIsKept();
    void damagedFileIsReportedAndRewritten();
    void headerlessFileOpensAsDamaged_data();
    void headerlessFileOpensAsDamaged();
    void writesReplaceWhatIsAtTheDestination();
    void writtenFilesGetTheirPermissions_data();
    void writtenFilesGetTheirPermissions();
    void rendersPagesAsJpeg_data();
    void rendersPagesAsJpeg();
    void slowRenderIsAbandoned();
    void hugePagesAreDrawnSmaller_data();
    void hugePagesAreDrawnSmaller();
    void documentsChangeWhilePreloading();
    void pagesDrawnAhead();
    void drawingAheadNeverHoldsRendersUp();

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QString in(const QString& name) const { return tmp->filePath(name); }
    QString outDir() const { return tmp->filePath(QStringLiteral("out")); }
    QString out(const QString& name) const { return outDir() + QLatin1Char('/') + name; }
};

void tst_engine::init() {
    tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp->isValid());
    QVERIFY(QDir(tmp->path()).mkdir(QStringLiteral("out")));
}

void tst_engine::opensCountsAndGoesToPages() {
    fixtures::writeNumberedPages(in(QStringLiteral("Report.pdf")), 5);
    PdfEngine engine;
    engine.OpenDocument(in(QStringLiteral("Report.pdf")), QString());
    QCOMPARE(engine.CountPages(), 5);
    QCOMPARE(engine.QueryDocumentInfo(PdfEngine::InfoLoadStatus), PdfEngine::LoadedCleanly);
    QCOMPARE(engine.QueryDocumentInfo(1), 0);
    engine.GoToPage(5);
    engine.GoToPage(1);

    engine.CopyPagesToFile(in(QStringLiteral("Report.pdf")), QString(),
                           out(QStringLiteral("p4.pdf")), QStringLiteral("4"));
    auto pdf = inspect(out(QStringLiteral("p4.pdf")));
    QCOMPARE(pdf->getAllPages().size(), size_t(1));
    QVERIFY(showsNumber(pdf->getAllPages().at(0), 4));
    QCOMPARE(QPDFObjectHandle(pdf->getAllPages().at(0)).getKey("/Rotate").getIntValueAsInt(), 90);
}

// Each failure comes out as one PdfError of its kind, about the file given
// (the document, or the destination of a write), whose message names that
// file and the reason; it leaves nothing in the output folder.
void tst_engine::failures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<PdfError::Kind>("kind");
    QTest::addColumn<QString>("message");

    using Kind = PdfError::Kind;
    const QString open = QStringLiteral("open");
    const QString goTo = QStringLiteral("goto");
    const QString render = QStringLiteral("render");
    const QString copy = QStringLiteral("copy");
    const QString copyTo = QStringLiteral("copyto");

    QTest::newRow("missing file") << "Missing.pdf"
                                  << "" << open << "" << Kind::NoSuchFile
                                  << "Missing.pdf: no such file";
    QTest::newRow("text file") << "Notes.pdf"
                               << "" << open << "" << Kind::NotPdf << "Notes.pdf: not a PDF file";
    QTest::newRow("zero bytes") << "Empty.pdf"
                                << "" << open << "" << Kind::NotPdf << "Empty.pdf: not a PDF file";
    QTest::newRow("PNG renamed") << "Picture.pdf"
                                 << "" << open << "" << Kind::NotPdf
                                 << "Picture.pdf: not a PDF file";
    QTest::newRow("JPEG renamed") << "Photo.pdf"
                                  << "" << open << "" << Kind::NotPdf
                                  << "Photo.pdf: not a PDF file";
    QTest::newRow("PDF objects without a header or a page")
        << "Objects.pdf"
        << "" << open << "" << Kind::NotPdf << "Objects.pdf: not a PDF file";
    QTest::newRow("folder") << "Folder.pdf"
                            << "" << open << "" << Kind::NotPdf << "Folder.pdf: is a folder";
    QTest::newRow("named pipe") << "Pipe.pdf"
                                << "" << open << "" << Kind::NotPdf << "Pipe.pdf: not a PDF file";
    QTest::newRow("unreadable") << "Unreadable.pdf"
                                << "" << open << "" << Kind::ReadFailed
                                << "Unreadable.pdf: cannot be read";
    QTest::newRow("truncated beyond repair")
        << "Truncated.pdf"
        << "" << open << "" << Kind::Damaged << "Truncated.pdf: the file is damaged beyond repair";
    QTest::newRow("password needed") << "Locked.pdf"
                                     << "" << open << "" << Kind::NeedsPassword
                                     << "Locked.pdf: a password is required to open this document";
    QTest::newRow("wrong password")
        << "Locked.pdf"
        << "guess" << open << "" << Kind::WrongPassword << "Locked.pdf: the password is wrong";
    QTest::newRow("no document") << ""
                                 << "" << QStringLiteral("count") << "" << Kind::NoDocument
                                 << "no document is loaded";
    for (const char* page : {"0", "-1", "4"}) {
        const QString expected = QStringLiteral("Report.pdf: page %1 is out of range (1 to 3)")
                                     .arg(QString::fromLatin1(page));
        QTest::addRow("go to page %s", page) << "Report.pdf"
                                             << "" << goTo << page << Kind::OutOfRange << expected;
        QTest::addRow("render page %s", page)
            << "Report.pdf"
            << "" << render << page << Kind::OutOfRange << expected;
        QTest::addRow("copy page %s", page) << "Report.pdf"
                                            << "" << copy << page << Kind::OutOfRange << expected;
    }
    QTest::newRow("copy pages 2,4")
        << "Report.pdf"
        << "" << copy << "2,4" << Kind::OutOfRange << "Report.pdf: page 4 is out of range (1 to 3)";
    for (const char* list : {"", "x", "2-3", "1,,2", "1;2", "+1", "1.0"})
        QTest::addRow("page list \"%s\"", list)
            << "Report.pdf"
            << "" << copy << list << Kind::InvalidArgument << "is not a list of page numbers";
    QTest::newRow("destination folder missing")
        << "Report.pdf"
        << "" << copyTo << "missing/p1.pdf" << Kind::WriteFailed << "p1.pdf: the folder";
    QTest::newRow("destination folder is a file")
        << "Report.pdf"
        << "" << copyTo << "file.txt/p1.pdf" << Kind::WriteFailed << "is not a folder";
    QTest::newRow("destination is a folder")
        << "Report.pdf"
        << "" << copyTo << "sub" << Kind::WriteFailed << "sub: a folder of that name is in the way";
    QTest::newRow("render format 2") << "Report.pdf"
                                     << "" << QStringLiteral("format") << "2"
                                     << Kind::InvalidArgument << "image format 2 is not supported";
}

void tst_engine::failures() {
    QFETCH(QString, file);
    QFETCH(QString, password);
    QFETCH(QString, operation);
    QFETCH(QString, argument);
    QFETCH(PdfError::Kind, kind);
    QFETCH(QString, message);

    fixtures::writeNumberedPages(in(QStringLiteral("Report.pdf")), 3);
    fixtures::writeEncrypted(in(QStringLiteral("Locked.pdf")), 2, QStringLiteral("secret"),
                             QStringLiteral("owner"));
    writeBytes(in(QStringLiteral("Notes.pdf")), "Minutes of the meeting.\nNothing to add.\n");
    writeBytes(in(QStringLiteral("Empty.pdf")), QByteArray());
    QImage png(32, 32, QImage::Format_RGB32);
    png.fill(Qt::red);
    QVERIFY(png.save(in(QStringLiteral("Picture.pdf")), "PNG"));
    QVERIFY(png.save(in(QStringLiteral("Photo.pdf")), "JPEG"));
    writeBytes(in(QStringLiteral("Objects.pdf")),
               "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
               "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
               "trailer\n<< /Root 1 0 R /Size 3 >>\n%%EOF\n");
    QVERIFY(QDir(tmp->path()).mkdir(QStringLiteral("Folder.pdf")));
    QCOMPARE(::mkfifo(QFile::encodeName(in(QStringLiteral("Pipe.pdf"))).constData(), 0600), 0);
    QFile::copy(in(QStringLiteral("Report.pdf")), in(QStringLiteral("Unreadable.pdf")));
    QVERIFY(QFile::setPermissions(in(QStringLiteral("Unreadable.pdf")), QFileDevice::WriteOwner));
    if (kind == PdfError::Kind::ReadFailed &&
        QFile(in(QStringLiteral("Unreadable.pdf"))).open(QIODevice::ReadOnly))
        QSKIP("permissions do not bind this process (root)");
    writeBytes(in(QStringLiteral("Truncated.pdf")),
               readBytes(in(QStringLiteral("Report.pdf"))).left(40));
    writeBytes(out(QStringLiteral("file.txt")), "in the way");
    QVERIFY(QDir(outDir()).mkdir(QStringLiteral("sub")));
    const QStringList before =
        QDir(outDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    PdfEngine engine;
    const QString path = file.isEmpty() ? QString() : in(file);
    QString about = path; // the file the error is about
    try {
        if (operation == QLatin1String("count")) {
            engine.CountPages();
            QFAIL("no PdfError was thrown");
        }
        engine.OpenDocument(path, password);
        if (operation == QLatin1String("goto")) {
            engine.GoToPage(argument.toInt());
        } else if (operation == QLatin1String("render")) {
            engine.RenderPage(72, argument.toInt(), PdfEngine::FormatJpeg,
                              out(QStringLiteral("preview.jpg")));
        } else if (operation == QLatin1String("format")) {
            about = out(QStringLiteral("preview.jpg"));
            engine.RenderPage(72, 1, argument.toInt(), about);
        } else if (operation == QLatin1String("copy")) {
            engine.CopyPagesToFile(path, password, out(QStringLiteral("p.pdf")), argument);
        } else if (operation == QLatin1String("copyto")) {
            about = out(argument);
            engine.CopyPagesToFile(path, password, about, QStringLiteral("1"));
        }
        QFAIL("no PdfError was thrown");
    } catch (const PdfError& e) {
        const QString what = QString::fromUtf8(e.what());
        QVERIFY2(what.contains(message), qPrintable(what));
        QCOMPARE(e.kind(), kind);
        QCOMPARE(e.file(), about);
        // The message is the file's name and the reason, the reason alone
        // without a file.
        QCOMPARE(what, about.isEmpty()
                           ? e.reason()
                           : QFileInfo(about).fileName() + QStringLiteral(": ") + e.reason());
    }
    QCOMPARE(QDir(outDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
}

// Each page alone looks as it does in its document: portrait, landscape and
// rotated pages; resources, boxes and rotation inherited from the page tree;
// pages compressed in object streams.
void tst_engine::everyPageCopiesFaithfully_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("numbered") << QStringLiteral("numbered");
    QTest::newRow("inherited from the page tree") << QStringLiteral("inherited");
    QTest::newRow("object streams") << QStringLiteral("object streams");
}

void tst_engine::everyPageCopiesFaithfully() {
    QFETCH(QString, kind);
    if (tool("qpdf").isEmpty() || tool("pdftoppm").isEmpty())
        QSKIP("qpdf and pdftoppm are needed to check the copies");
    const QString source = in(QStringLiteral("Numbered.pdf"));
    const int pages = 8;
    if (kind == QLatin1String("inherited"))
        fixtures::writeInheritedAttributes(source, pages);
    else if (kind == QLatin1String("object streams"))
        fixtures::writeObjectStreams(source, pages);
    else
        fixtures::writeNumberedPages(source, pages);
    PdfEngine engine;
    for (int page = 1; page <= pages; ++page) {
        engine.OpenDocument(source, QString());
        engine.GoToPage(page);
        const QString copy = out(QStringLiteral("Numbered-%1.pdf").arg(page));
        engine.CopyPagesToFile(source, QString(), copy, QString::number(page));
        QCOMPARE(qpdfCheck(copy), 0);
        QCOMPARE(inspect(copy)->getAllPages().size(), size_t(1));
        const QImage expected = renderWithPdftoppm(source, page, 30);
        QVERIFY(!expected.isNull());
        QVERIFY2(renderWithPdftoppm(copy, 1, 30) == expected,
                 qPrintable(QStringLiteral("page %1 renders differently").arg(page)));
    }
    QCOMPARE(engine.parseCount(), 1);
}

void tst_engine::reopeningUnchangedFileReusesParse() {
    const QString source = in(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 4);
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    engine.OpenDocument(source, QString());
    engine.CopyPagesToFile(source, QString(), out(QStringLiteral("a.pdf")), QStringLiteral("2"));
    engine.OpenDocument(source, QString());
    QCOMPARE(engine.parseCount(), 1);

    // Same content, newer modification time.
    QFile touched(source);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                QFileDevice::FileModificationTime));
    touched.close();
    engine.OpenDocument(source, QString());
    QCOMPARE(engine.parseCount(), 2);

    // Rewritten with other pages: the new count is seen.
    fixtures::writeNumberedPages(source, 6);
    engine.OpenDocument(source, QString());
    QCOMPARE(engine.parseCount(), 3);
    QCOMPARE(engine.CountPages(), 6);
    engine.CopyPagesToFile(source, QString(), out(QStringLiteral("b.pdf")), QStringLiteral("6"));
    QCOMPARE(engine.parseCount(), 3);

    // Another file as the source of a copy is parsed for it.
    const QString other = in(QStringLiteral("Other.pdf"));
    fixtures::writeNumberedPages(other, 2);
    engine.CopyPagesToFile(other, QString(), out(QStringLiteral("c.pdf")), QStringLiteral("2"));
    QCOMPARE(engine.parseCount(), 4);
    QCOMPARE(engine.CountPages(), 6);
}

// A parse stands for its file only while the file is the one parsed: a
// document renamed over it right after OpenDocument is what the copy reads.
void tst_engine::fileReplacedAfterOpenIsParsedAgain() {
    const QString source = in(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 3);
    QList<QByteArray> bodies{"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 "
                             "/MediaBox [0 0 612 792] /Resources << /Font << /F1 11 0 R >> >> >>"};
    for (int n = 1; n <= 4; ++n)
        bodies << "<< /Type /Page /Parent 2 0 R /Contents " + QByteArray::number(6 + n) + " 0 R >>";
    for (int n = 1; n <= 4; ++n)
        bodies << pdfStream("BT /F1 48 Tf 72 600 Td (Other " + QByteArray::number(n) + ") Tj ET");
    bodies << kHelvetica;
    const QString other = in(QStringLiteral("Other.pdf"));
    writeBytes(other, buildPdf(bodies));

    PdfEngine engine;
    engine.OpenDocument(source, QString());
    QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(source).constData()),
             0);
    const QString copy = out(QStringLiteral("copy.pdf"));
    try {
        engine.CopyPagesToFile(source, QString(), copy, QStringLiteral("4"));
    } catch (const PdfError& e) {
        QFAIL(e.what()); // the parse of the file that was there before
    }
    QVERIFY(contentOf(inspect(copy)->getAllPages().at(0)).contains(QStringLiteral("(Other 4)")));
    QCOMPARE(engine.parseCount(), 2);
}

void tst_engine::sharedResourcesArePruned() {
    const QString source = in(QStringLiteral("Shared.pdf"));
    const int pages = 8;
    fixtures::writeSharedResources(source, pages);
    const qint64 sourceSize = QFileInfo(source).size();
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    for (int page = 1; page <= pages; ++page) {
        const QString copy = out(QStringLiteral("Shared-%1.pdf").arg(page));
        engine.CopyPagesToFile(source, QString(), copy, QString::number(page));
        QVERIFY2(QFileInfo(copy).size() < sourceSize / 2,
                 qPrintable(QStringLiteral("page %1: %2 bytes of %3")
                                .arg(page)
                                .arg(QFileInfo(copy).size())
                                .arg(sourceSize)));
        auto pdf = inspect(copy);
        auto resources = QPDFObjectHandle(pdf->getAllPages().at(0)).getKey("/Resources");
        QCOMPARE(resources.getKey("/Font").getKeys(),
                 std::set<std::string>{"/F" + std::to_string((page - 1) % 4 + 1)});
        auto images = resources.getKey("/XObject");
        QCOMPARE(images.isDictionary() ? images.getKeys().size() : size_t(0),
                 size_t(page % 2 == 1 ? 1 : 0));
    }
    // The loaded document's pages still render as before.
    if (!tool("pdftoppm").isEmpty()) {
        const QString copy = out(QStringLiteral("Shared-3.pdf"));
        const QImage expected = renderWithPdftoppm(source, 3, 30);
        QVERIFY(!expected.isNull());
        QCOMPARE(renderWithPdftoppm(copy, 1, 30), expected);
    }
}

// Resources inherited from the page tree are pruned as shared ones are; a
// form that lacks a font it uses keeps it in the page's resources (viewers
// may look for it there), while what nothing uses still goes.
void tst_engine::prunedToWhatThePageUses_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<QStringList>("xobjects");
    QTest::addColumn<bool>("small"); // the copy carries a tenth of the source at most

    const QByteArray inherited = inheritedResources(20);
    QTest::newRow("inherited, first page")
        << inherited << 1 << QStringList{"/F1"} << QStringList{"/Im1"} << true;
    QTest::newRow("inherited, last page")
        << inherited << 20 << QStringList{"/F1"} << QStringList{"/Im20"} << true;
    QTest::newRow("form lacking a font")
        << formLackingAFont() << 1 << QStringList{"/F1"} << QStringList{"/X"} << false;
    QTest::newRow("the other page")
        << formLackingAFont() << 2 << QStringList{"/F2"} << QStringList{} << false;
    // Contents that cannot be read whole may use anything: left whole, as
    // qpdf leaves them; the stream itself is copied as it is.
    const QStringList allFonts{"/F1", "/F2"};
    const QStringList image{"/Im"};
    const QByteArray undecodable =
        sharedWithSecondContents("not deflated at all", "/Filter /FlateDecode");
    QTest::newRow("contents that cannot be decoded")
        << undecodable << 2 << allFonts << image << false;
    QTest::newRow("the page after them")
        << undecodable << 3 << QStringList{"/F1"} << QStringList{} << false;
    QTest::newRow("contents with a bad token")
        << sharedWithSecondContents("BT /F1 36 Tf 72 600 Td <zz> Tj ET", QByteArray()) << 2
        << allFonts << image << false;
}

void tst_engine::prunedToWhatThePageUses() {
    QFETCH(QByteArray, document);
    QFETCH(int, page);
    QFETCH(QStringList, fonts);
    QFETCH(QStringList, xobjects);
    QFETCH(bool, small);
    const QString source = in(QStringLiteral("Source.pdf"));
    writeBytes(source, document);
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    const QString copy = out(QStringLiteral("copy.pdf"));
    engine.CopyPagesToFile(source, QString(), copy, QString::number(page));

    auto pdf = inspect(copy);
    QPDFObjectHandle resources = QPDFObjectHandle(pdf->getAllPages().at(0)).getKey("/Resources");
    const auto names = [](const std::set<std::string>& keys) {
        QStringList list;
        for (const auto& key : keys)
            list << QString::fromStdString(key);
        return list;
    };
    QCOMPARE(names(keysOf(resources.getKey("/Font"))), fonts);
    QCOMPARE(names(keysOf(resources.getKey("/XObject"))), xobjects);
    if (small)
        QVERIFY2(QFileInfo(copy).size() * 10 < QFileInfo(source).size(),
                 qPrintable(QStringLiteral("%1 bytes of %2")
                                .arg(QFileInfo(copy).size())
                                .arg(QFileInfo(source).size())));
    if (!tool("pdftoppm").isEmpty())
        QVERIFY(looksAlike(renderWithPdftoppm(copy, 1, 30), renderWithPdftoppm(source, page, 30)));
}

// A page whose stream cannot be decoded is copied with the stream as it is,
// byte for byte, and the pages around it copy as ever.
void tst_engine::damagedContentsCopyAsTheyAre() {
    const QString source = in(QStringLiteral("Scan.pdf"));
    writeBytes(source, sharedWithSecondContents("not deflated at all", "/Filter /FlateDecode"));
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    for (int page = 1; page <= 3; ++page)
        engine.CopyPagesToFile(source, QString(), out(QStringLiteral("Scan%1.pdf").arg(page)),
                               QString::number(page));
    engine.CopyPagesToFile(source, QString(), out(QStringLiteral("all.pdf")),
                           QStringLiteral("1,2,3"));
    auto pdf = inspect(out(QStringLiteral("Scan2.pdf")));
    auto contents = QPDFObjectHandle(pdf->getAllPages().at(0)).getKey("/Contents");
    QVERIFY(contents.isStream());
    auto raw = contents.getRawStreamData();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(raw->getBuffer()), int(raw->getSize())),
             QByteArray("not deflated at all"));
    QVERIFY(contents.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
    QCOMPARE(inspect(out(QStringLiteral("all.pdf")))->getAllPages().size(), size_t(3));
    QVERIFY(contentOf(inspect(out(QStringLiteral("Scan3.pdf")))->getAllPages().at(0))
                .contains(QStringLiteral("(One) Tj")));
}

// A header that declares no version a PDF can have (found by fuzzing: qpdf
// itself cannot write such a document) does not stop a copy: it gets the
// last version of the document's kind, as a sound one keeps its own.
void tst_engine::impossibleVersionCopies_data() {
    QTest::addColumn<QByteArray>("declared");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("1.7999999999999999") << QByteArray("1.7999999999999999") << QByteArray("1.7");
    QTest::newRow("1.8") << QByteArray("1.8") << QByteArray("1.7");
    QTest::newRow("2.99999999999999999999")
        << QByteArray("2.99999999999999999999") << QByteArray("2.0");
    QTest::newRow("sound, 1.4, kept") << QByteArray("1.4") << QByteArray("1.4");
    QTest::newRow("sound, 2.0, kept") << QByteArray("2.0") << QByteArray("2.0");
    QTest::newRow("no version: what the copy needs") << QByteArray("x.y") << QByteArray("1.3");
}

void tst_engine::impossibleVersionCopies() {
    QFETCH(QByteArray, declared);
    QFETCH(QByteArray, written);
    QList<QByteArray> bodies{"<< /Type /Catalog /Pages 2 0 R >>"};
    QByteArray kids;
    for (int n = 0; n < 5; ++n)
        kids += QByteArray::number(3 + n) + " 0 R ";
    bodies << "<< /Type /Pages /Kids [" + kids + "] /Count 5 >>";
    for (int n = 0; n < 5; ++n)
        bodies << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                      QByteArray::number(8 + n) + " 0 R /Resources << /Font << /F1 13 0 R >> >> >>";
    for (int n = 1; n <= 5; ++n)
        bodies << pdfStream("BT /F1 36 Tf 72 600 Td (" + QByteArray::number(n) + ") Tj ET");
    bodies << kHelvetica;
    const QString source = in(QStringLiteral("Fuzzed.pdf"));
    writeBytes(source, buildPdf(bodies, QByteArray(), declared));
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    QCOMPARE(engine.CountPages(), 5);
    for (int page = 1; page <= 5; ++page) {
        const QString copy = out(QStringLiteral("Fuzzed%1.pdf").arg(page));
        engine.CopyPagesToFile(source, QString(), copy, QString::number(page));
        QCOMPARE(readBytes(copy).left(6 + written.size()), "%PDF-" + written + '\n');
        QVERIFY(showsNumber(inspect(copy)->getAllPages().at(0), page));
    }
    engine.CopyPagesToFile(source, QString(), out(QStringLiteral("both.pdf")),
                           QStringLiteral("1,5"));
    QCOMPARE(inspect(out(QStringLiteral("both.pdf")))->getAllPages().size(), size_t(2));
}

// An encrypted file whose trailer has no usable /ID: qpdf decrypts it with an
// empty first ID and warns, and --split-pages writes its pages. The copies
// and the repaired copy keep the encryption, and open with the password.
void tst_engine::encryptionWithoutUsableIdIsKept_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("two nulls") << QByteArray("/ID [null null]");
    QTest::newRow("null") << QByteArray("/ID null");
    QTest::newRow("a string and a null") << QByteArray("/ID [() null]");
    QTest::newRow("none") << QByteArray();
}

void tst_engine::encryptionWithoutUsableIdIsKept() {
    QFETCH(QByteArray, id);
    const QString made = in(QStringLiteral("Made.pdf"));
    fixtures::writeEncrypted(made, 2, QStringLiteral("secret"), QStringLiteral("owner"));
    QByteArray bytes = readBytes(made);
    const QRegularExpression realId(QStringLiteral("/ID ?\\[ ?<[0-9a-f]+> ?<[0-9a-f]+> ?\\]"));
    const QRegularExpressionMatch found = realId.match(QString::fromLatin1(bytes));
    QVERIFY2(found.hasMatch(), "no /ID in the encrypted file's trailer");
    QVERIFY(id.size() <= found.capturedLength());
    // Spaces where the rest was: the offsets stay right.
    bytes.replace(found.capturedStart(), found.capturedLength(),
                  id.leftJustified(found.capturedLength(), ' '));
    const QString source = in(QStringLiteral("Locked.pdf"));
    writeBytes(source, bytes);

    PdfEngine engine;
    engine.OpenDocument(source, QStringLiteral("secret"));
    QCOMPARE(engine.CountPages(), 2);
    const QString copy = out(QStringLiteral("Locked2.pdf"));
    engine.CopyPagesToFile(source, QStringLiteral("secret"), copy, QStringLiteral("2"));
    const QString repaired = out(QStringLiteral("Locked.pdf"));
    engine.RewriteFile(source, repaired, QStringLiteral("secret"));
    for (const QString& written : {copy, repaired}) {
        PdfEngine reader;
        QVERIFY_THROWS_EXCEPTION(PdfError, reader.OpenDocument(written, QString()));
        reader.OpenDocument(written, QStringLiteral("secret"));
        auto pdf = inspect(written, QStringLiteral("secret"));
        QVERIFY(pdf->isEncrypted());
        QVERIFY(showsNumber(pdf->getAllPages().back(), 2));
    }
}

// Real files have /Annots entries that are no annotation at all: the page
// copies, with its good annotations, without the broken entries.
void tst_engine::brokenAnnotationsAreLeftOut_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("kept");
    const QStringList note{"/Text"};
    const QStringList noteAndField{"/Text", "/Widget"};
    QTest::newRow("null") << withAnnotations("[null 5 0 R]", false) << note;
    QTest::newRow("missing object") << withAnnotations("[5 0 R 99 0 R]", false) << note;
    QTest::newRow("a number") << withAnnotations("[42 5 0 R]", false) << note;
    QTest::newRow("a stream") << withAnnotations("[7 0 R 5 0 R]", false, {pdfStream("x")}) << note;
    QTest::newRow("all of them, with a form field")
        << withAnnotations("[null 5 0 R 99 0 R 42 6 0 R 7 0 R]", true, {pdfStream("x")})
        << noteAndField;
}

void tst_engine::brokenAnnotationsAreLeftOut() {
    QFETCH(QByteArray, document);
    QFETCH(QStringList, kept);
    const QString source = in(QStringLiteral("Annotated.pdf"));
    writeBytes(source, document);
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    // Twice: the loaded page is as it was after the first copy.
    for (const QString& name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}) {
        const QString copy = out(name);
        try {
            engine.CopyPagesToFile(source, QString(), copy, QStringLiteral("1,2"));
        } catch (const PdfError& e) {
            QFAIL(e.what());
        }
        auto pdf = inspect(copy);
        QCOMPARE(annotationSubtypes(pdf->getAllPages().at(0)), kept);
        QCOMPARE(QPDFAcroFormDocumentHelper(*pdf).getFormFields().size(),
                 size_t(kept.contains(QStringLiteral("/Widget")) ? 1 : 0));
        if (!tool("qpdf").isEmpty())
            QCOMPARE(qpdfCheck(copy), 0);
    }
}

// A link to a page the new file does not hold is dropped (a null
// destination is a dead link viewers complain about), also through a named
// destination, which the new file cannot resolve; links between pages of one
// combined file lead to their new pages, named ones by their page.
void tst_engine::linksLeadToPagesOfTheNewFile_data() {
    QTest::addColumn<QString>("pages");
    QTest::addColumn<int>("pageOne"); // where page 1 is in the new file
    QTest::addColumn<QStringList>("links");
    QTest::newRow("page 1 alone") << "1" << 1 << QStringList{"Self>1", "U"};
    QTest::newRow("with page 2") << "1,2" << 1 << QStringList{"L2>2", "N2>2", "Self>1", "U"};
    QTest::newRow("with page 3") << "1,3" << 1 << QStringList{"L3>2", "N3>2", "Self>1", "U"};
    QTest::newRow("all three") << "1,2,3" << 1
                               << QStringList{"L2>2", "L3>3", "N2>2", "N3>3", "Self>1", "U"};
    QTest::newRow("page 3 first") << "3,1" << 2 << QStringList{"L3>1", "N3>1", "Self>2", "U"};
}

void tst_engine::linksLeadToPagesOfTheNewFile() {
    QFETCH(QString, pages);
    QFETCH(int, pageOne);
    QFETCH(QStringList, links);
    const QString source = in(QStringLiteral("Linked.pdf"));
    writeBytes(source, linkedPages());
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    const QString copy = out(QStringLiteral("copy.pdf"));
    engine.CopyPagesToFile(source, QString(), copy, pages);
    auto pdf = inspect(copy);
    QCOMPARE(linksOf(*pdf, pdf->getAllPages().at(size_t(pageOne - 1))), links);
    if (!tool("qpdf").isEmpty())
        QCOMPARE(qpdfCheck(copy), 0);
}

void tst_engine::formLinksLabelsAndInfoSurvive() {
    const QString source = in(QStringLiteral("Form.pdf"));
    fixtures::writeFormAndLinks(source);
    PdfEngine engine;
    engine.OpenDocument(source, QString());

    const QString first = out(QStringLiteral("first.pdf"));
    engine.CopyPagesToFile(source, QString(), first, QStringLiteral("1"));
    {
        auto pdf = inspect(first);
        QPDFAcroFormDocumentHelper form(*pdf);
        auto fields = form.getFormFields();
        QCOMPARE(fields.size(), size_t(1));
        QCOMPARE(fields.at(0).getFullyQualifiedName(), std::string("name"));
        QCOMPARE(fields.at(0).getValueAsString(), std::string("Pagelift"));
        // The field's widget; the link to page 2, which this file does not
        // hold, is left out.
        auto annots = QPDFObjectHandle(pdf->getAllPages().at(0)).getKey("/Annots");
        QCOMPARE(annots.getArrayNItems(), 1);
        QVERIFY(annots.getArrayItem(0).getKey("/Subtype").isNameAndEquals("/Widget"));
        auto info = pdf->getTrailer().getKey("/Info");
        QCOMPARE(info.getKey("/Title").getUTF8Value(), std::string("Fixture Title"));
        QCOMPARE(info.getKey("/Author").getUTF8Value(), std::string("Fixture Author"));
        QCOMPARE(info.getKey("/Subject").getUTF8Value(), std::string("Fixture Subject"));
        QCOMPARE(info.getKey("/Keywords").getUTF8Value(), std::string("fixture pagelift"));
        QCOMPARE(pdf->getRoot().getKey("/Lang").getUTF8Value(), std::string("en-GB"));
    }

    // Page 2 alone is labelled "ii" in its new file: lower roman from 2.
    const QString second = out(QStringLiteral("second.pdf"));
    engine.CopyPagesToFile(source, QString(), second, QStringLiteral("2"));
    {
        auto pdf = inspect(second);
        QPDFPageLabelDocumentHelper labels(*pdf);
        QVERIFY(labels.hasPageLabels());
        auto label = labels.getLabelForPage(0);
        QVERIFY(label.getKey("/S").isNameAndEquals("/r"));
        QCOMPARE(label.getKey("/St").getIntValueAsInt(), 2);
    }

    // Both pages in one file: the link leads to the new page 2.
    const QString both = out(QStringLiteral("both.pdf"));
    engine.CopyPagesToFile(source, QString(), both, QStringLiteral("1,2"));
    {
        auto pdf = inspect(both);
        auto pages = pdf->getAllPages();
        QCOMPARE(pages.size(), size_t(2));
        auto link = pages.at(0).getKey("/Annots").getArrayItem(1);
        QCOMPARE(link.getKey("/Dest").getArrayItem(0).getObjGen(), pages.at(1).getObjGen());
        QCOMPARE(QPDFAcroFormDocumentHelper(*pdf).getFormFields().size(), size_t(1));
    }
}

void tst_engine::pageListKeepsItsOrder() {
    const QString source = in(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 5);
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    engine.CopyPagesToFile(source, QString(), out(QStringLiteral("x.pdf")), QStringLiteral("3,1"));
    auto pdf = inspect(out(QStringLiteral("x.pdf")));
    auto pages = pdf->getAllPages();
    QCOMPARE(pages.size(), size_t(2));
    QVERIFY(showsNumber(pages.at(0), 3));
    QVERIFY(showsNumber(pages.at(1), 1));

    engine.CopyPagesToFile(source, QString(), out(QStringLiteral("y.pdf")),
                           QStringLiteral("2, 5 ,4"));
    auto other = inspect(out(QStringLiteral("y.pdf")));
    auto more = other->getAllPages();
    QCOMPARE(more.size(), size_t(3));
    QVERIFY(showsNumber(more.at(2), 4));
}

void tst_engine::encryptionIsKept() {
    // A user password: the copy needs it too.
    const QString locked = in(QStringLiteral("Locked.pdf"));
    fixtures::writeEncrypted(locked, 3, QStringLiteral("secret"), QStringLiteral("owner"));
    PdfEngine engine;
    engine.OpenDocument(locked, QStringLiteral("secret"));
    QCOMPARE(engine.CountPages(), 3);
    const QString copy = out(QStringLiteral("Locked-2.pdf"));
    engine.CopyPagesToFile(locked, QStringLiteral("secret"), copy, QStringLiteral("2"));
    {
        PdfEngine reader;
        QVERIFY_THROWS_EXCEPTION(PdfError, reader.OpenDocument(copy, QString()));
        reader.OpenDocument(copy, QStringLiteral("secret"));
        QCOMPARE(reader.CountPages(), 1);
        auto pdf = inspect(copy, QStringLiteral("secret"));
        QVERIFY(pdf->isEncrypted());
        QVERIFY(showsNumber(pdf->getAllPages().at(0), 2));
        QVERIFY(inspect(copy, QStringLiteral("owner"))->ownerPasswordMatched());
    }

    // An owner password only: the copy opens freely and keeps the restrictions.
    const QString restricted = in(QStringLiteral("Restricted.pdf"));
    fixtures::writeEncrypted(restricted, 2, QString(), QStringLiteral("owner"));
    engine.OpenDocument(restricted, QString());
    const QString copy2 = out(QStringLiteral("Restricted-1.pdf"));
    engine.CopyPagesToFile(restricted, QString(), copy2, QStringLiteral("1"));
    auto pdf = inspect(copy2);
    QVERIFY(pdf->isEncrypted());
    QVERIFY(!pdf->allowPrintLowRes());
    QVERIFY(!pdf->allowModifyAll());
    QVERIFY(!pdf->allowExtractAll());
    QVERIFY(inspect(copy2, QStringLiteral("owner"))->ownerPasswordMatched());
}

void tst_engine::damagedFileIsReportedAndRewritten() {
    const QString damaged = in(QStringLiteral("Damaged.pdf"));
    fixtures::writeDamaged(damaged, 4);
    const QByteArray original = readBytes(damaged);
    PdfEngine engine;
    engine.OpenDocument(damaged, QString());
    QCOMPARE(engine.QueryDocumentInfo(PdfEngine::InfoLoadStatus), PdfEngine::LoadedRepaired);
    QCOMPARE(engine.CountPages(), 4);

    const QString clean = out(QStringLiteral("Damaged.pdf"));
    engine.RewriteFile(damaged, clean, QString());
    QCOMPARE(readBytes(damaged), original);
    PdfEngine reader;
    reader.OpenDocument(clean, QString());
    QCOMPARE(reader.QueryDocumentInfo(PdfEngine::InfoLoadStatus), PdfEngine::LoadedCleanly);
    QCOMPARE(reader.CountPages(), 4);
    if (!tool("qpdf").isEmpty())
        QCOMPARE(qpdfCheck(clean), 0);

    // The rewritten copy of an encrypted file still needs its password.
    const QString locked = in(QStringLiteral("Locked.pdf"));
    fixtures::writeEncrypted(locked, 2, QStringLiteral("secret"), QStringLiteral("owner"));
    engine.RewriteFile(locked, out(QStringLiteral("Locked.pdf")), QStringLiteral("secret"));
    QVERIFY_THROWS_EXCEPTION(PdfError,
                             reader.OpenDocument(out(QStringLiteral("Locked.pdf")), QString()));
}

// A file whose "%PDF-" header is missing or lies beyond the first kilobyte
// opens, as other readers open it, as a damaged file: the run repairs it
// first, and the repaired copy has a header and every page.
void tst_engine::headerlessFileOpensAsDamaged_data() {
    QTest::addColumn<QByteArray>("before"); // put in front of the file
    QTest::addColumn<int>("cut");           // bytes of the header line taken away
    QTest::newRow("header line gone") << QByteArray() << -1;
    QTest::newRow("header overwritten") << QByteArray() << 0;
    QTest::newRow("2 kB of mail headers in front")
        << QByteArray("Content-Type: application/pdf\r\n").repeated(64) << 0;
}

void tst_engine::headerlessFileOpensAsDamaged() {
    QFETCH(QByteArray, before);
    QFETCH(int, cut);
    const QString sound = in(QStringLiteral("Sound.pdf"));
    fixtures::writeNumberedPages(sound, 3);
    QByteArray bytes = readBytes(sound);
    QVERIFY(bytes.startsWith("%PDF-"));
    if (cut < 0)
        bytes.remove(0, bytes.indexOf('\n') + 1);
    else
        bytes.replace(0, 5, "%XYZ-");
    const QString headerless = in(QStringLiteral("Headerless.pdf"));
    writeBytes(headerless, before + bytes);

    PdfEngine engine;
    engine.OpenDocument(headerless, QString());
    QCOMPARE(engine.CountPages(), 3);
    QCOMPARE(engine.QueryDocumentInfo(PdfEngine::InfoLoadStatus), PdfEngine::LoadedRepaired);
    engine.CopyPagesToFile(headerless, QString(), out(QStringLiteral("p2.pdf")),
                           QStringLiteral("2"));
    QVERIFY(readBytes(out(QStringLiteral("p2.pdf"))).startsWith("%PDF-"));
    QVERIFY(showsNumber(inspect(out(QStringLiteral("p2.pdf")))->getAllPages().at(0), 2));

    const QString repaired = out(QStringLiteral("Headerless.pdf"));
    engine.RewriteFile(headerless, repaired, QString());
    QVERIFY(readBytes(repaired).startsWith("%PDF-"));
    PdfEngine reader;
    reader.OpenDocument(repaired, QString());
    QCOMPARE(reader.QueryDocumentInfo(PdfEngine::InfoLoadStatus), PdfEngine::LoadedCleanly);
    QCOMPARE(reader.CountPages(), 3);
}

void tst_engine::writesReplaceWhatIsAtTheDestination() {
    const QString source = in(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 3);
    PdfEngine engine;
    engine.OpenDocument(source, QString());

    // A link planted at the destination is replaced, its target untouched.
    const QString target = in(QStringLiteral("precious.txt"));
    writeBytes(target, "keep me");
    const QString linked = out(QStringLiteral("linked.pdf"));
    QVERIFY(QFile::link(target, linked));
    engine.CopyPagesToFile(source, QString(), linked, QStringLiteral("1"));
    QCOMPARE(readBytes(target), QByteArray("keep me"));
    QVERIFY(!QFileInfo(linked).isSymLink());
    QCOMPARE(inspect(linked)->getAllPages().size(), size_t(1));

    // A larger file at the destination is replaced whole, not overwritten in place.
    const QString existing = out(QStringLiteral("existing.pdf"));
    writeBytes(existing, QByteArray(1 << 20, 'x'));
    engine.CopyPagesToFile(source, QString(), existing, QStringLiteral("2"));
    QVERIFY(QFileInfo(existing).size() < 100000);
    QVERIFY(showsNumber(inspect(existing)->getAllPages().at(0), 2));

    engine.RenderPage(36, 1, PdfEngine::FormatJpeg, linked);
    QCOMPARE(readBytes(target), QByteArray("keep me"));
    QVERIFY(!QImage(linked, "JPEG").isNull());

    // The repaired copy as well.
    const QString repaired = out(QStringLiteral("repaired.pdf"));
    QVERIFY(QFile::link(target, repaired));
    engine.RewriteFile(source, repaired, QString());
    QCOMPARE(readBytes(target), QByteArray("keep me"));
    QVERIFY(!QFileInfo(repaired).isSymLink());
    PdfEngine reader;
    reader.OpenDocument(repaired, QString());
    QCOMPARE(reader.CountPages(), 3);

    // Nothing but the finished files is left behind.
    QCOMPARE(QDir(outDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("existing.pdf"), QStringLiteral("linked.pdf"),
                          QStringLiteral("repaired.pdf")}));
    // with the permissions of any newly created file, not a temporary file's
    const QString plain = out(QStringLiteral("plain"));
    writeBytes(plain, "x");
    QCOMPARE(QFileInfo(existing).permissions(), QFileInfo(plain).permissions());
}

// Page copies are the user's files: the permissions of any new file (0666
// less the umask). The preview image and the repaired copy go to the
// temporary folder and show pages of documents that may be protected: the
// owner's alone, also where they replace a file that others could read.
void tst_engine::writtenFilesGetTheirPermissions_data() {
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("copyMode");
    QTest::newRow("umask 022") << 022 << 0644;
    QTest::newRow("umask 002") << 002 << 0664;
    QTest::newRow("umask 077") << 077 << 0600;
}

void tst_engine::writtenFilesGetTheirPermissions() {
    QFETCH(int, umask);
    QFETCH(int, copyMode);
    const QString source = in(QStringLiteral("Damaged.pdf"));
    fixtures::writeDamaged(source, 2);
    struct UmaskFor {
        mode_t before;
        ~UmaskFor() { ::umask(before); }
    } restore{::umask(mode_t(umask))};
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    const QString copy = out(QStringLiteral("copy.pdf"));
    const QString image = out(QStringLiteral("page.jpg"));
    const QString repaired = out(QStringLiteral("repaired.pdf"));
    for (const QString& existing : {image, repaired}) {
        writeBytes(existing, "readable by all");
        QVERIFY(::chmod(QFile::encodeName(existing).constData(), 0644) == 0);
    }
    engine.CopyPagesToFile(source, QString(), copy, QStringLiteral("1"));
    engine.RenderPage(36, 1, PdfEngine::FormatJpeg, image);
    engine.RewriteFile(source, repaired, QString());
    QCOMPARE(modeOf(copy), copyMode);
    QCOMPARE(modeOf(image), 0600);
    QCOMPARE(modeOf(repaired), 0600);
}

void tst_engine::rendersPagesAsJpeg_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");
    QTest::newRow("portrait") << 1 << 72 << QSize(612, 792);
    QTest::newRow("landscape") << 2 << 72 << QSize(792, 612);
    QTest::newRow("rotated 90") << 4 << 72 << QSize(792, 612);
    QTest::newRow("half resolution") << 3 << 36 << QSize(306, 396);
}

void tst_engine::rendersPagesAsJpeg() {
    QFETCH(int, page);
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    const QString source = in(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 4);
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    engine.GoToPage(page);
    const QString jpeg = out(QStringLiteral("page.jpg"));
    engine.RenderPage(dpi, page, PdfEngine::FormatJpeg, jpeg);
    QCOMPARE(readBytes(jpeg).left(2), QByteArray("\xff\xd8"));
    const QImage image(jpeg, "JPEG");
    QCOMPARE(image.size(), size);
    // The page is drawn, not blank: the centre holds part of the black number.
    bool dark = false;
    for (int x = 0; x < image.width() && !dark; ++x)
        dark = qGray(image.pixel(x, image.height() / 2)) < 80;
    QVERIFY(dark);

    // Encrypted documents render with their password.
    const QString locked = in(QStringLiteral("Locked.pdf"));
    fixtures::writeEncrypted(locked, 2, QStringLiteral("secret"), QStringLiteral("owner"));
    PdfEngine other;
    other.OpenDocument(locked, QStringLiteral("secret"));
    other.RenderPage(dpi, 2, PdfEngine::FormatJpeg, jpeg);
    QCOMPARE(QImage(jpeg, "JPEG").size(), (QSize(792, 612) * dpi) / 72);
}

// A render that takes longer than the timeout fails with an error (its
// renderer killed), leaves no file, and the engine renders the page once it
// is given the time.
void tst_engine::slowRenderIsAbandoned() {
    const QString source = in(QStringLiteral("Slow.pdf"));
    fixtures::writeSlowFirstPage(source, 200000);
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    engine.setRenderTimeout(1);
    const QString jpeg = out(QStringLiteral("slow.jpg"));
    try {
        engine.RenderPage(72, 1, PdfEngine::FormatJpeg, jpeg);
        QFAIL("the render was not abandoned");
    } catch (const PdfError& e) {
        QCOMPARE(e.kind(), PdfError::Kind::RenderTimeout);
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("took too long to render")),
                 e.what());
    }
    QCOMPARE(filesIn(outDir()), QStringList());
    engine.setRenderTimeout(60000);
    engine.RenderPage(72, 1, PdfEngine::FormatJpeg, jpeg);
    QVERIFY(!QImage(jpeg, "JPEG").isNull());
    QCOMPARE(filesIn(outDir()), QStringList{QStringLiteral("slow.jpg")});
}

// No side of a picture is longer than 2,000 pixels: a larger page is drawn at
// the resolution that makes its longer side 2,000 pixels.
void tst_engine::hugePagesAreDrawnSmaller_data() {
    QTest::addColumn<int>("width");  // points
    QTest::addColumn<int>("height"); // points
    QTest::addColumn<int>("rotate");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");
    QTest::newRow("200-inch poster") << 14400 << 14400 << 0 << 72 << QSize(2000, 2000);
    QTest::newRow("banner") << 14400 << 3600 << 0 << 72 << QSize(2000, 500);
    QTest::newRow("banner turned") << 14400 << 3600 << 90 << 72 << QSize(500, 2000);
    QTest::newRow("just fits") << 2000 << 1000 << 0 << 72 << QSize(2000, 1000);
    QTest::newRow("fits, too large at 144 dpi") << 1500 << 750 << 0 << 144 << QSize(2000, 1000);
}

void tst_engine::hugePagesAreDrawnSmaller() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, rotate);
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    const QString source = in(QStringLiteral("Poster.pdf"));
    fixtures::writePoster(source, width, height, rotate);
    PdfEngine engine;
    engine.OpenDocument(source, QString());
    const QString jpeg = out(QStringLiteral("poster.jpg"));
    engine.RenderPage(dpi, 1, PdfEngine::FormatJpeg, jpeg);
    QCOMPARE(QImageReader(jpeg).size(), size);
}

// The renderer's document is opened ahead by its helper program: an engine
// destroyed, or given another document, while that runs must neither crash
// nor leak, and must render from the document it holds now.
void tst_engine::documentsChangeWhilePreloading() {
    const QString few = in(QStringLiteral("Few.pdf"));
    const QString many = in(QStringLiteral("Many.pdf"));
    fixtures::writeNumberedPages(few, 3);
    fixtures::writeNumberedPages(many, 2000);
    for (int i = 0; i < 5; ++i) {
        PdfEngine engine;
        engine.OpenDocument(many, QString());
    }
    PdfEngine engine;
    engine.OpenDocument(few, QString());
    engine.OpenDocument(many, QString());
    const QString jpeg = out(QStringLiteral("page1500.jpg"));
    engine.RenderPage(72, 1500, PdfEngine::FormatJpeg, jpeg);
    QVERIFY(QFileInfo(jpeg).size() > 0);
    engine.OpenDocument(few, QString());
    QVERIFY_THROWS_EXCEPTION(PdfError, engine.RenderPage(72, 1500, PdfEngine::FormatJpeg, jpeg));
    engine.RenderPage(72, 3, PdfEngine::FormatJpeg, out(QStringLiteral("page3.jpg")));
}

namespace {

// The answers of RenderPageAhead's done, which comes on another thread.
struct AheadAnswers {
    std::mutex mutex;
    QList<bool> said;
    bool onCallersThread = false;

    std::function<void(bool)> done() {
        const QThread* caller = QThread::currentThread();
        return [this, caller](bool drawn) {
            std::lock_guard<std::mutex> lock(mutex);
            said << drawn;
            onCallersThread = onCallersThread || QThread::currentThread() == caller;
        };
    }
    QList<bool> now() {
        std::lock_guard<std::mutex> lock(mutex);
        return said;
    }
};

} // namespace

// A page drawn ahead is the same picture RenderPage draws, owner-only, by a
// helper of its own that leaves the one kept ready for the next document
// alone, and ends with the engine.
void tst_engine::pagesDrawnAhead() {
    const QString source = in(QStringLiteral("Report.pdf"));
    fixtures::writeNumberedPages(source, 4);
    PdfEngine::keepRendererReady();
    const QList<qint64> before = renderHelpers();
    AheadAnswers answers;
    {
        PdfEngine engine;
        engine.OpenDocument(source, QString());
        const QString drawn = out(QStringLiteral("ahead3.jpg"));
        engine.RenderPageAhead(72, 3, drawn, answers.done());
        QVERIFY(QTest::qWaitFor([&] { return !answers.now().isEmpty(); }, 60000));
        QCOMPARE(answers.now(), QList<bool>{true});
        QVERIFY(!answers.onCallersThread);
        engine.RenderPage(72, 3, PdfEngine::FormatJpeg, out(QStringLiteral("page3.jpg")));
        QCOMPARE(readBytes(drawn), readBytes(out(QStringLiteral("page3.jpg"))));
        QCOMPARE(modeOf(drawn), 0600);
        // The engine's own helper, the ahead one's and the one kept ready.
        QCOMPARE(renderHelpers().size(), before.size() + 2);

        QVERIFY_THROWS_EXCEPTION(PdfError, engine.RenderPageAhead(72, 5, drawn, answers.done()));
        QVERIFY_THROWS_EXCEPTION(PdfError, engine.RenderPageAhead(72, 0, drawn, answers.done()));
        QCOMPARE(answers.now().size(), 1);
    }
    // The helper kept ready is still there and running, the engine's are gone.
    const QList<qint64> after = renderHelpers();
    QCOMPARE(after.size(), 1);
    PdfEngine next;
    next.OpenDocument(source, QString());
    next.RenderPage(36, 1, PdfEngine::FormatJpeg, out(QStringLiteral("next.jpg")));
    QVERIFY(!QImage(out(QStringLiteral("next.jpg")), "JPEG").isNull());
}

// While a page is drawn ahead, RenderPage draws another page at once; a
// drawing ahead is stopped by StopRenderAhead, by a new one, by another
// document and by the engine's end, each time saying so and leaving no file.
void tst_engine::drawingAheadNeverHoldsRendersUp() {
    const QString slow = in(QStringLiteral("Endless.pdf"));
    fixtures::writeEndlessFirstPage(slow, 3);
    const QString other = in(QStringLiteral("Other.pdf"));
    fixtures::writeNumberedPages(other, 2);
    const QString ahead = out(QStringLiteral("ahead.jpg"));
    AheadAnswers answers;
    {
        PdfEngine engine;
        engine.setRenderTimeout(120000);
        engine.OpenDocument(slow, QString());

        engine.RenderPageAhead(72, 1, ahead, answers.done());
        engine.RenderPage(72, 2, PdfEngine::FormatJpeg, out(QStringLiteral("page2.jpg")));
        QVERIFY(!QImage(out(QStringLiteral("page2.jpg")), "JPEG").isNull());
        QCOMPARE(answers.now(), QList<bool>{}); // page 1 is being drawn, endlessly
        engine.StopRenderAhead();
        QVERIFY(QTest::qWaitFor([&] { return answers.now().size() == 1; }, 10000));

        engine.RenderPageAhead(72, 1, ahead, answers.done());
        engine.RenderPageAhead(72, 3, out(QStringLiteral("ahead3.jpg")), answers.done());
        QVERIFY(QTest::qWaitFor([&] { return answers.now().size() == 3; }, 60000));
        QVERIFY(QFileInfo::exists(out(QStringLiteral("ahead3.jpg"))));

        engine.RenderPageAhead(72, 1, ahead, answers.done());
        engine.OpenDocument(other, QString());
        QVERIFY(QTest::qWaitFor([&] { return answers.now().size() == 4; }, 10000));
        engine.OpenDocument(slow, QString());
        engine.RenderPageAhead(72, 1, ahead, answers.done());
    }
    QCOMPARE(answers.now(), (QList<bool>{false, false, true, false, false}));
    QVERIFY(!QFileInfo::exists(ahead));
}

QTEST_GUILESS_MAIN(tst_engine)
#include "tst_engine.moc"
