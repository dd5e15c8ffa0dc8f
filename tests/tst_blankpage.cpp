// The blank-page rule on the two kinds of page it meets: scanned sheets
// (sensor noise, dust, dark edges, grey or yellowed paper, a sheet lying
// skewed, the other side showing through) and pages an office program or TeX
// wrote with nothing or very little drawn. Each is drawn as the program draws
// it for the rule (by its helper, as JPEG, at blank::pictureSide()), and again
// compressed hard as a scanner's JPEG is. Then real pages of the corpus.

#include "BlankPage.h"

#include "PageDrawer.h"
#include "PdfFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#ifndef PAGELIFT_CORPUS_DIR
#define PAGELIFT_CORPUS_DIR ""
#endif

namespace {

using fixtures::OfficePage;
using fixtures::ScanContent;
using fixtures::ScanLook;

// How a case's file is written, and whether it is a scan (whose picture is
// also tried compressed hard, as a cheap scanner's JPEG is).
struct Maker {
    std::function<void(const QString& path)> write;
    bool scanned;
};

struct Case {
    const char* name;
    Maker make;
    bool blank;
};

ScanLook look(std::function<void(ScanLook&)> change = {}) {
    ScanLook l;
    if (change)
        change(l);
    return l;
}

Maker scan(const ScanLook& l, ScanContent content) {
    return {[=](const QString& path) { fixtures::writeScannedPage(path, l, content); }, true};
}

Maker office(OfficePage kind) {
    return {[=](const QString& path) { fixtures::writeOfficePage(path, kind); }, false};
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // Blank backs as scanners deliver them.
        {"scan, noise and dust", scan(look(), ScanContent::None), true},
        {"scan, heavy noise and dust",
         scan(look([](ScanLook& l) {
                  l.noise = 24;
                  l.specks = 600;
              }),
              ScanContent::None),
         true},
        {"scan, dark band on the left",
         scan(look([](ScanLook& l) { l.edgeLeft = 14; }), ScanContent::None), true},
        {"scan, dark bands top and right",
         scan(look([](ScanLook& l) {
                  l.edgeTop = 10;
                  l.edgeRight = 20;
              }),
              ScanContent::None),
         true},
        {"scan, wide lid shadow at the foot",
         scan(look([](ScanLook& l) { l.edgeBottom = 60; }), ScanContent::None), true},
        {"scan, grey paper, uneven light",
         scan(look([](ScanLook& l) {
                  l.paper = 205;
                  l.shading = 30;
              }),
              ScanContent::None),
         true},
        {"scan, yellowed paper in colour",
         scan(look([](ScanLook& l) {
                  l.dpi = 100;
                  l.tintRed = 6;
                  l.tintBlue = -30;
              }),
              ScanContent::None),
         true},
        {"scan, sheet skewed on a dark ground",
         scan(look([](ScanLook& l) { l.skew = 1.5; }), ScanContent::None), true},
        {"scan, skewed and a dark band",
         scan(look([](ScanLook& l) {
                  l.skew = -2.5;
                  l.edgeLeft = 10;
                  l.edgeBottom = 8;
              }),
              ScanContent::None),
         true},
        {"scan, the other side showing through",
         scan(look([](ScanLook& l) { l.showThrough = 55; }), ScanContent::None), true},
        {"scan, sheet narrower than the glass",
         scan(look([](ScanLook& l) { l.sheetEdge = 9; }), ScanContent::None), true},
        // Scanned pages with very little on them.
        {"scan, page number only", scan(look(), ScanContent::PageNumber), false},
        {"scan, page number above a dark band",
         scan(look([](ScanLook& l) {
                  l.edgeBottom = 20;
                  l.edgeLeft = 12;
              }),
              ScanContent::PageNumber),
         false},
        {"scan, page number on grey paper, other side showing through",
         scan(look([](ScanLook& l) {
                  l.paper = 215;
                  l.showThrough = 55;
              }),
              ScanContent::PageNumber),
         false},
        {"scan, one short line, skewed",
         scan(look([](ScanLook& l) {
                  l.skew = 1;
                  l.edgeRight = 12;
              }),
              ScanContent::OneLine),
         false},
        {"scan, text page", scan(look([](ScanLook& l) { l.edgeTop = 12; }), ScanContent::Text),
         false},
        // Pages an office program wrote.
        {"office, nothing drawn", office(OfficePage::Empty), true},
        {"office, only white and invisible text", office(OfficePage::Invisible), true},
        {"office, page number only", office(OfficePage::PageNumber), false},
        {"office, small page number only", office(OfficePage::SmallPageNumber), false},
        {"office, grey page number only", office(OfficePage::GreyPageNumber), false},
        {"office, one short line", office(OfficePage::OneLine), false},
        {"office, a thin rule line", office(OfficePage::RuleLine), false},
        {"office, text page", office(OfficePage::Text), false},
    };
    return all;
}

QString described(const blank::Verdict& v) {
    return QStringLiteral("blank %1, ink %2 ppm in %3 marks, %4 specks, edge %5 %, paper %6")
        .arg(v.blank)
        .arg(v.ink * 1e6, 0, 'f', 1)
        .arg(v.marks)
        .arg(v.specks)
        .arg(v.edge * 100, 0, 'f', 2)
        .arg(v.paper);
}

QImage recompressed(const QImage& picture, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG");
}

QString corpusDir() {
    const QByteArray env = qgetenv("PAGELIFT_CORPUS_DIR");
    return env.isEmpty() ? QStringLiteral(PAGELIFT_CORPUS_DIR) : QString::fromLocal8Bit(env);
}

} // namespace

class tst_blankpage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<PageDrawer> m_drawer;

    // page of pdf as the program draws it for the rule: by its helper, as
    // JPEG, the longer side pictureSide() pixels. Null on failure, with the
    // reason in *error.
    QImage drawn(const QString& pdf, int page, QString* error) {
        struct Result {
            std::mutex mutex;
            std::optional<PageDrawer::Answer> answer;
        };
        auto result = std::make_shared<Result>();
        m_drawer->setDocument(pdf, QString());
        PageDrawer::Request request;
        request.page = page;
        request.dpi = 300; // then brought down to the side the rule wants
        request.longestSide = blank::pictureSide();
        m_drawer->draw(request, [result](PageDrawer::Answer answer) {
            std::lock_guard<std::mutex> lock(result->mutex);
            result->answer = std::move(answer);
        });
        const bool answered = QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(result->mutex);
                return result->answer.has_value();
            },
            120000);
        std::lock_guard<std::mutex> lock(result->mutex);
        if (!answered) {
            *error = QStringLiteral("no answer");
            return {};
        }
        if (result->answer->error) {
            *error = result->answer->error->reason();
            return {};
        }
        return QImage::fromData(result->answer->jpeg, "JPEG");
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_drawer = std::make_unique<PageDrawer>(1);
    }

    void cleanupTestCase() { m_drawer.reset(); }

    // Scanned blank backs are blank whatever their noise, dust, paper and
    // dark edges; a page with only a page number or a line, scanned or
    // written, is not. As the helper draws them, and compressed as a cheap
    // scanner compresses.
    void fixturePages_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("quality");
        for (int i = 0; i < int(cases().size()); ++i)
            for (int quality : {0, 40})
                if (quality == 0 || cases()[size_t(i)].make.scanned)
                    QTest::addRow("%s%s", cases()[size_t(i)].name, quality ? ", JPEG at 40 %" : "")
                        << i << quality;
    }
    void fixturePages() {
        QFETCH(int, which);
        QFETCH(int, quality);
        const Case& c = cases()[size_t(which)];
        const QString pdf = m_dir.filePath(QStringLiteral("case%1.pdf").arg(which));
        if (!QFileInfo::exists(pdf))
            c.make.write(pdf);
        QString error;
        QImage picture = drawn(pdf, 1, &error);
        QVERIFY2(!picture.isNull(), qPrintable(error));
        QCOMPARE(std::max(picture.width(), picture.height()), blank::pictureSide());
        if (quality)
            picture = recompressed(picture, quality);
        const blank::Verdict verdict = blank::judge(picture);
        QVERIFY2(verdict.blank == c.blank, qPrintable(described(verdict)));
        QCOMPARE(verdict.ink == 0, c.blank);
    }

    // Pictures the helper never gives (none at all, a transparent one), and
    // what the rule says of colours and frames: a page all dark is ink, not
    // dark paper; yellow is ink; a dark frame all round is the scan's edge.
    void pictures_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<bool>("blank");
        QTest::newRow("none") << QImage() << false;
        QImage clear(850, 1100, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QTest::newRow("transparent, on white paper") << clear << true;
        QImage black(850, 1100, QImage::Format_Grayscale8);
        black.fill(0);
        QTest::newRow("all black, a dark page and not dark paper") << black << false;
        QImage framed(850, 1100, QImage::Format_RGB32);
        framed.fill(Qt::white);
        {
            QPainter painter(&framed);
            painter.setPen(QPen(Qt::black, 50));
            painter.drawRect(framed.rect());
        }
        QTest::newRow("dark frame all round") << framed << true;
        QImage grey(850, 1100, QImage::Format_Grayscale8);
        grey.fill(180);
        {
            QPainter painter(&grey);
            painter.fillRect(400, 500, 30, 30, Qt::black);
        }
        QTest::newRow("one mark on grey") << grey << false;
        QImage yellow(850, 1100, QImage::Format_RGB32);
        yellow.fill(Qt::white);
        {
            QPainter painter(&yellow);
            painter.fillRect(400, 500, 30, 12, Qt::yellow);
        }
        QTest::newRow("one yellow mark") << yellow << false;
    }
    void pictures() {
        QFETCH(QImage, picture);
        QFETCH(bool, blank);
        const blank::Verdict verdict = blank::judge(picture);
        QVERIFY2(verdict.blank == blank, qPrintable(described(verdict)));
    }

    // Real pages: pages that draw nothing, and the corpus's pages with the
    // least on them (one letter, one line, one thin line, a fax scan).
    void corpusPages_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("blank");
        const auto add = [](const char* name, const char* file, int page, bool blank) {
            QTest::newRow(name) << QString::fromLatin1(file) << page << blank;
        };
        add("no contents", "qpdf__qpdf__qtest__qpdf__no-contents.pdf", 1, true);
        add("empty content stream", "qpdf__qpdf__qtest__qpdf__empty-stream-compressed.pdf", 1,
            true);
        add("second page without content", "qpdf__qpdf__qtest__qpdf__page-no-content.pdf", 2, true);
        add("one letter at 10 pt", "qpdf__qpdf__qtest__qpdf__qpdfjob-ctest3.pdf", 1, false);
        add("one letter at 24 pt", "qpdf__qpdf__qtest__qpdf__p1-a.pdf", 1, false);
        add("one short line", "qpdf__qpdf__qtest__qpdf__fax-decode-parms.pdf", 1, false);
        add("one thin line", "qpdf__qpdf__qtest__qpdf__fax-decode-parms.pdf", 2, false);
        add("framed digit, 300 dpi fax", "qpdf__qpdf__qtest__qpdf__fax-decode-parms.pdf", 8, false);
        add("TeX text page with its number", "pypdf__004-pdflatex-4-pages__pdflatex-4-pages.pdf", 2,
            false);
    }
    void corpusPages() {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(bool, blank);
        const QString dir = corpusDir();
        if (dir.isEmpty() || !QFileInfo(dir).isDir())
            QSKIP(qPrintable(
                QStringLiteral("no corpus at \"%1\" (set PAGELIFT_CORPUS_DIR)").arg(dir)));
        const QString pdf = QDir(dir).filePath(QStringLiteral("ok/") + file);
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
        QString error;
        const QImage picture = drawn(pdf, page, &error);
        QVERIFY2(!picture.isNull(), qPrintable(error));
        const blank::Verdict verdict = blank::judge(picture);
        QVERIFY2(verdict.blank == blank, qPrintable(described(verdict)));
    }
};

QTEST_MAIN(tst_blankpage)
#include "tst_blankpage.moc"
