/*
 * Pins down the pure planning rules behind an extraction: how output files and folders are named,
 * how page lists and typed ranges are written and read, how an outline is cut into chapters and
 * files, and how name templates expand. Each rule is a table of rows built in a _data slot and a
 * short test that fetches one row, calls the function in plan and compares the result with the
 * row. The object holds no state, so rows and tests do not depend on each other. The one order
 * that matters inside a test is in the chapter spans, where the last pages must be set before a
 * page can be looked up. Nothing here opens a PDF or touches the disk: documents are stood for by
 * names, page counts and small strings such as "1:9m".
 */
#include "Chapters.h"
#include "ExtractionPlan.h"
#include "NameTemplate.h"
#include "PageRanges.h"

#include <QTest>

using plan::ExtractMode;

// The heights in the startsMidPage and usualPageTop tables may be absent, so their columns hold an
// optional. addColumn and QFETCH pass values through Qt's meta-type system, which has to know the
// type.
Q_DECLARE_METATYPE(std::optional<double>)

class TestPlan : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: naming_data() fills the table, then naming() runs once
    // per row. If one of a pair is renamed alone, the test runs without its rows and QFETCH has
    // nothing to fetch.
    void naming_data();
    void naming();
    void combinedFileName_data();
    void combinedFileName();
    void rangeFileName_data();
    void rangeFileName();
    void pageListText_data();
    void pageListText();
    void pageRangesText_data();
    void pageRangesText();
    void normalizeFolder_data();
    void normalizeFolder();
    void pagesToExtract_data();
    void pagesToExtract();
    void progressCaption_data();
    void progressCaption();
    void pageRanges_data();
    void pageRanges();
    void pageRangesForm_data();
    void pageRangesForm();
    void chapters_data();
    void chapters();
    void chapterFiles_data();
    void chapterFiles();
    void startsMidPage_data();
    void startsMidPage();
    void usualPageTop_data();
    void usualPageTop();
    void nameTemplates_data();
    void nameTemplates();
    void safeTitles_data();
    void safeTitles();
};

// One row per document name: the folder and file a page of it goes to, with
// the destination folder D:/Out/.
void TestPlan::naming_data() {
    // The rows follow one rule: the last four characters of the name are its tail, whatever they
    // are, and each occurrence of that tail in the name is replaced, by "/" for folderPart and by
    // nothing for baseName. "Report.pdf" has the tail ".pdf", which gives "Report/" and "Report".
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("folderPart");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("pageFileName");
    QTest::addColumn<QString>("pageOutputPath");

    QTest::newRow("ordinary name") << "Report.pdf" << 3 << "Report/"
                                   << "Report"
                                   << "Report3.pdf"
                                   << "D:/Out/Report/Report3.pdf";
    QTest::newRow("two-digit page") << "Report.pdf" << 12 << "Report/"
                                    << "Report"
                                    << "Report12.pdf"
                                    << "D:/Out/Report/Report12.pdf";
    QTest::newRow("page 1 unpadded") << "Report.pdf" << 1 << "Report/"
                                     << "Report"
                                     << "Report1.pdf"
                                     << "D:/Out/Report/Report1.pdf";
    QTest::newRow("page 11 unpadded") << "Report.pdf" << 11 << "Report/"
                                      << "Report"
                                      << "Report11.pdf"
                                      << "D:/Out/Report/Report11.pdf";
    QTest::newRow("upper-case extension, lower-case output") << "scan.PDF" << 1 << "scan/"
                                                             << "scan"
                                                             << "scan1.pdf"
                                                             << "D:/Out/scan/scan1.pdf";
    // The tail need not be an extension. Here it is "utes", so "Min" is what remains and the page
    // goes to Min/Min2.pdf.
    QTest::newRow("no extension: last four characters") << "Minutes" << 2 << "Min/"
                                                        << "Min"
                                                        << "Min2.pdf"
                                                        << "D:/Out/Min/Min2.pdf";
    // The tail ".pdf" also stands in the middle, and both places are replaced. The folder part
    // becomes two nested folders, the second starting with a blank, while the base name just
    // closes up to "Invoice (copy)".
    QTest::newRow("tail twice: nested folders")
        << "Invoice.pdf (copy).pdf" << 1 << "Invoice/ (copy)/"
        << "Invoice (copy)"
        << "Invoice (copy)1.pdf"
        << "D:/Out/Invoice/ (copy)/Invoice (copy)1.pdf";
    // The tail is ".PDF", compared by exact case, so the ".pdf" before it stays in both folder and
    // file name. A comparison that ignored case would give "Scan//" here.
    QTest::newRow("only the exact case is replaced") << "Scan.pdf.PDF" << 1 << "Scan.pdf/"
                                                     << "Scan.pdf"
                                                     << "Scan.pdf1.pdf"
                                                     << "D:/Out/Scan.pdf/Scan.pdf1.pdf";
    // Two tails side by side leave two separators. They are kept as they come, in the folder part
    // and in the full path, and are not merged into one.
    QTest::newRow("tail twice in a row") << "notes.pdf.pdf" << 4 << "notes//"
                                         << "notes"
                                         << "notes4.pdf"
                                         << "D:/Out/notes//notes4.pdf";
    // With fewer than four characters the whole name is the tail, so the base name is empty, the
    // folder part is a lone "/" and the file name is just the page number.
    QTest::newRow("shorter than four: whole name") << "a.b" << 1 << "/"
                                                   << ""
                                                   << "1.pdf"
                                                   << "D:/Out//1.pdf";
    QTest::newRow("exactly four characters") << ".pdf" << 2 << "/"
                                             << ""
                                             << "2.pdf"
                                             << "D:/Out//2.pdf";
    // The tail "xxxx" fits at the first x and at the second. The search runs from the left and
    // goes on behind what it replaced, so one x is left over. The folder part then ends in "x" and
    // not in "/", and the file name joins straight on to it: "Log-/x" + "Log-x1.pdf".
    QTest::newRow("overlapping occurrences: left one wins") << "Log-xxxxx" << 1 << "Log-/x"
                                                            << "Log-x"
                                                            << "Log-x1.pdf"
                                                            << "D:/Out/Log-/xLog-x1.pdf";
    // The emoji takes two UTF-16 units in a QString but counts as one character. The tail is
    // therefore "tes" and the emoji, leaving "No"; counting units would take only "es" and the
    // emoji, and leave "Not".
    QTest::newRow("tail with non-BMP char counts it once")
        << QStringLiteral("Notes\U0001F600") << 1 << "No/"
        << "No"
        << "No1.pdf"
        << "D:/Out/No/No1.pdf";
    // Six UTF-16 units but four characters, so the tail is the whole name, as in the row of
    // exactly four characters.
    QTest::newRow("four characters, two outside the BMP")
        << QStringLiteral("ab\U0001F600\U0001F600") << 1 << "/"
        << ""
        << "1.pdf"
        << "D:/Out//1.pdf";
    QTest::newRow("non-BMP tail occurring twice")
        << QStringLiteral("x\U0001F4C4abcy\U0001F4C4abc") << 5 << QStringLiteral("x/y/") << "xy"
        << "xy5.pdf"
        << "D:/Out/x/y/xy5.pdf";
    // An empty name has no tail to replace, so the folder part stays empty too, unlike the "/" of
    // the short names, and the page lands directly in the destination folder.
    QTest::newRow("empty name") << "" << 1 << ""
                                << ""
                                << "1.pdf"
                                << "D:/Out/1.pdf";
}

// Checks the parts one by one and then the path they make together, so a failing row shows which
// part is off before the joined path is looked at.
void TestPlan::naming() {
    QFETCH(QString, fileName);
    QFETCH(int, page);
    QFETCH(QString, folderPart);
    QFETCH(QString, baseName);
    QFETCH(QString, pageFileName);
    QFETCH(QString, pageOutputPath);

    QCOMPARE(plan::DocumentFolderPart(fileName), folderPart);
    QCOMPARE(plan::DocumentBaseName(fileName), baseName);
    QCOMPARE(plan::PageFileName(fileName, page), pageFileName);
    // The overload for a single page has to give the plain number, the same text as a list holding
    // that one page.
    QCOMPARE(plan::PageListText(page), QString::number(page));

    // The path is joined by plain concatenation. NormalizeFolder brings the "/" after D:/Out and
    // the folder part brings its own, if it has one; nothing is added between the folder and the
    // file name.
    const QString documentFolder =
        plan::NormalizeFolder(QStringLiteral("D:/Out")) + plan::DocumentFolderPart(fileName);
    QCOMPARE(documentFolder + plan::PageFileName(fileName, page), pageOutputPath);
}

// The single-file option's one file: the base name of the rules above, then
// "_selected.pdf".
void TestPlan::combinedFileName_data() {
    // These rows show that the base name comes from the same tail rule as in naming(): "Minutes"
    // loses "utes", and ".pdf" goes from both places in the name with the copy mark.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("combined");
    QTest::newRow("ordinary name") << "Report.pdf"
                                   << "Report_selected.pdf";
    QTest::newRow("upper-case extension") << "scan.PDF"
                                          << "scan_selected.pdf";
    QTest::newRow("tail twice") << "Invoice.pdf (copy).pdf"
                                << "Invoice (copy)_selected.pdf";
    QTest::newRow("no extension: last four characters") << "Minutes"
                                                        << "Min_selected.pdf";
    // The whole of "a.b" is the tail, so nothing stands before the suffix. The name is still
    // usable as a file name, and the function does not refuse it.
    QTest::newRow("shorter than four") << "a.b"
                                       << "_selected.pdf";
}

void TestPlan::combinedFileName() {
    QFETCH(QString, fileName);
    QFETCH(QString, combined);
    QCOMPARE(plan::CombinedFileName(fileName), combined);
}

// A file of a few pages: the base name, its first and last page, ".pdf".
void TestPlan::rangeFileName_data() {
    // Page numbers go in unpadded, and both ends are written even when they are the same page, so
    // "7-7" tells a range file from the "Report7.pdf" that PageFileName gives for page 7.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("name");
    QTest::newRow("ten pages") << "Report.pdf" << 11 << 20 << "Report11-20.pdf";
    QTest::newRow("one page: first and last alike") << "Report.pdf" << 7 << 7 << "Report7-7.pdf";
    QTest::newRow("upper-case extension") << "scan.PDF" << 1 << 10 << "scan1-10.pdf";
    QTest::newRow("tail twice") << "Invoice.pdf (copy).pdf" << 1 << 2 << "Invoice (copy)1-2.pdf";
}

void TestPlan::rangeFileName() {
    QFETCH(QString, fileName);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, name);
    QCOMPARE(plan::RangeFileName(fileName, first, last), name);
}

// The page-list text of several pages, in their order.
void TestPlan::pageListText_data() {
    // This list is separated by bare commas, without blanks and without folding neighbours into
    // ranges. The order of the pages is kept, so {12, 3} must not come out sorted.
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<int>{} << "";
    QTest::newRow("one page") << QList<int>{7} << "7";
    QTest::newRow("three pages") << QList<int>{2, 5, 9} << "2,5,9";
    QTest::newRow("in the order given") << QList<int>{12, 3} << "12,3";
    // Numbers above 999 must not take a locale's group separator: with one, 1234 would become
    // "1,234" and read as the pages 1 and 234.
    QTest::newRow("no group separator") << QList<int>{1234, 12345} << "1234,12345";
}

void TestPlan::pageListText() {
    QFETCH(QList<int>, pages);
    QFETCH(QString, text);
    QCOMPARE(plan::PageListText(pages), text);
}

// Pages as a reader takes them in, consecutive ones as ranges.
void TestPlan::pageRangesText_data() {
    // Unlike PageListText this text has a blank after each comma and joins runs of pages: 2, 3, 4,
    // 5 become "2-5", and the 9 that does not follow on stands alone.
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("text");
    // A thousand pages are built in a loop to show that the length of the text depends on the
    // number of runs, not of pages: one run gives "1-1000".
    QList<int> thousand;
    for (int page = 1; page <= 1000; ++page)
        thousand << page;
    QTest::newRow("none") << QList<int>{} << "";
    QTest::newRow("one page") << QList<int>{7} << "7";
    QTest::newRow("a thousand in a row") << thousand << "1-1000";
    QTest::newRow("a range and a page") << QList<int>{2, 3, 4, 5, 9} << "2-5, 9";
    // Two pages in a row are already a range, written "4-5" and not "4, 5".
    QTest::newRow("two neighbours") << QList<int>{4, 5} << "4-5";
    QTest::newRow("apart") << QList<int>{1, 3, 5} << "1, 3, 5";
    QTest::newRow("ranges either side") << QList<int>{1, 2, 5, 7, 8, 9} << "1-2, 5, 7-9";
}

void TestPlan::pageRangesText() {
    QFETCH(QList<int>, pages);
    QFETCH(QString, text);
    QCOMPARE(plan::PageRangesText(pages), text);
}

// The rule is to append "/" unless the text is empty or already ends with one. Nothing else about
// the path is tidied up.
void TestPlan::normalizeFolder_data() {
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("destination");

    // An empty pick has to stay empty, as the sign that there is no destination. With a separator
    // added it would turn into "/", the root folder.
    QTest::newRow("empty pick, no destination") << ""
                                                << "";
    QTest::newRow("separator appended") << "D:/Out"
                                        << "D:/Out/";
    QTest::newRow("already ends with one") << "D:/Out/"
                                           << "D:/Out/";
    QTest::newRow("root stays") << "/"
                                << "/";
    QTest::newRow("two trailing stay two") << "x//"
                                           << "x//";
    // A backslash at the end does not count as a separator, so the "/" is still added behind it.
    QTest::newRow("backslash is an ordinary character") << "D:\\"
                                                        << "D:\\/";
    QTest::newRow("single character") << "a"
                                      << "a/";
}

void TestPlan::normalizeFolder() {
    QFETCH(QString, picked);
    QFETCH(QString, destination);
    QCOMPARE(plan::NormalizeFolder(picked), destination);
}

// The position in rowChecked is zero-based and the pages are one-based: the entry at index i
// stands for page i + 1. The mode decides whether the list is looked at.
void TestPlan::pagesToExtract_data() {
    QTest::addColumn<ExtractMode>("mode");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QList<bool>>("rowChecked");
    QTest::addColumn<QList<int>>("pages");

    // True at the indexes 1 and 4, which are the pages 2 and 5, in a list of twelve rows.
    const QList<bool> rows2and5 = {false, true,  false, false, true,  false,
                                   false, false, false, false, false, false};
    QTest::newRow("all pages") << ExtractMode::AllPages << 3 << QList<bool>{}
                               << QList<int>{1, 2, 3};
    // In AllPages the count alone decides, so the same checks that give {2, 5} in SelectedPages
    // give the pages 1 to 12 here.
    QTest::newRow("all pages ignore the checks")
        << ExtractMode::AllPages << 12 << rows2and5
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("all pages of an empty document")
        << ExtractMode::AllPages << 0 << QList<bool>{} << QList<int>{};
    // A negative count must give an empty list as zero does, not a fault or a list that runs the
    // wrong way.
    QTest::newRow("all pages, negative count")
        << ExtractMode::AllPages << -1 << QList<bool>{} << QList<int>{};
    QTest::newRow("selected rows in order")
        << ExtractMode::SelectedPages << 12 << rows2and5 << QList<int>{2, 5};
    QTest::newRow("selected first and last")
        << ExtractMode::SelectedPages << 3 << QList<bool>{true, false, true} << QList<int>{1, 3};
    QTest::newRow("selected, none checked")
        << ExtractMode::SelectedPages << 3 << QList<bool>{false, false, false} << QList<int>{};
    QTest::newRow("selected, no rows")
        << ExtractMode::SelectedPages << 0 << QList<bool>{} << QList<int>{};
}

void TestPlan::pagesToExtract() {
    QFETCH(ExtractMode, mode);
    QFETCH(int, pageCount);
    QFETCH(QList<bool>, rowChecked);
    QFETCH(QList<int>, pages);
    QCOMPARE(plan::PagesToExtract(mode, pageCount, rowChecked), pages);
}

// The caption takes the page and the count as they are, zeros included, and writes large numbers
// without a group separator.
void TestPlan::progressCaption_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("caption");

    QTest::newRow("before any run") << 0 << 0 << "Extracted Page(s) 0 (of 0)";
    QTest::newRow("second of twelve") << 2 << 12 << "Extracted Page(s) 2 (of 12)";
    QTest::newRow("last page") << 12 << 12 << "Extracted Page(s) 12 (of 12)";
    QTest::newRow("no group separator") << 1234 << 12345 << "Extracted Page(s) 1234 (of 12345)";
}

void TestPlan::progressCaption() {
    QFETCH(int, page);
    QFETCH(int, pageCount);
    QFETCH(QString, caption);
    QCOMPARE(plan::ProgressCaption(page, pageCount), caption);
}

// Range texts in a document of pageCount pages: the pages they tick, or the
// part named as bad (and then no pages at all).
void TestPlan::pageRanges_data() {
    // When badPart is filled, pages is empty: one bad part voids the whole text. An empty badPart
    // with empty pages is the case of a text that names nothing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("badPart");

    // "10-" runs to the last page, so in 12 pages it gives 10, 11 and 12. The same text in a
    // document of another length ticks other pages.
    QTest::newRow("pages, ranges, open end")
        << "1-5, 8, 10-" << 12 << QList<int>{1, 2, 3, 4, 5, 8, 10, 11, 12} << "";
    QTest::newRow("blanks everywhere")
        << " 2 - 3 ,7 ,  9- " << 10 << QList<int>{2, 3, 7, 9, 10} << "";
    // The result is sorted and free of duplicates, whatever the order of the text: 7 and 8 lie in
    // both ranges and 1 is given twice, yet each comes out once.
    QTest::newRow("overlapping and unordered, each page once")
        << "6-8, 1, 7-9, 1" << 9 << QList<int>{1, 6, 7, 8, 9} << "";
    QTest::newRow("one-page range") << "4-4" << 4 << QList<int>{4} << "";
    QTest::newRow("open end on the last page") << "5-" << 5 << QList<int>{5} << "";
    QTest::newRow("leading zeros") << "007" << 9 << QList<int>{7} << "";
    QTest::newRow("empty parts skipped") << "1,,3," << 3 << QList<int>{1, 3} << "";
    QTest::newRow("page 150 of 150") << "150" << 150 << QList<int>{150} << "";
    QTest::newRow("odd") << "odd" << 7 << QList<int>{1, 3, 5, 7} << "";
    QTest::newRow("even") << "even" << 7 << QList<int>{2, 4, 6} << "";
    QTest::newRow("even beside a range")
        << "1-5, even" << 10 << QList<int>{1, 2, 3, 4, 5, 6, 8, 10} << "";
    QTest::newRow("odd and even: every page") << "even,odd" << 4 << QList<int>{1, 2, 3, 4} << "";
    QTest::newRow("any letter case, blanks around")
        << " ODD , Even " << 3 << QList<int>{1, 2, 3} << "";
    QTest::newRow("odd of a one-page document") << "odd" << 1 << QList<int>{1} << "";
    // A word that matches no page counts as a bad part, just like a page beyond the end. With one
    // page there is no even one, so "even" is named; in a document without pages the same happens
    // to "odd".
    QTest::newRow("even of a one-page document") << "even" << 1 << QList<int>{} << "even";
    QTest::newRow("odd of a document without pages") << "odd" << 0 << QList<int>{} << "odd";
    // "odd" and "even" are understood only as a whole part between commas. Joined to a number or
    // shortened, the part is named as bad in full.
    QTest::newRow("a word inside a range") << "odd-5" << 9 << QList<int>{} << "odd-5";
    QTest::newRow("a word joined to a page") << "3 even" << 9 << QList<int>{} << "3 even";
    QTest::newRow("a word's start only") << "ev" << 9 << QList<int>{} << "ev";

    // The good "1-5" before the bad part is given up too, so that a mistyped text never ticks half
    // of what was meant.
    QTest::newRow("backwards range") << "1-5, 5-2" << 9 << QList<int>{} << "5-2";
    QTest::newRow("page 0") << "0" << 9 << QList<int>{} << "0";
    QTest::newRow("range from 0") << "3, 0-4" << 9 << QList<int>{} << "0-4";
    QTest::newRow("range to 0") << "3-0" << 9 << QList<int>{} << "3-0";
    QTest::newRow("beyond the document") << "2, 11" << 10 << QList<int>{} << "11";
    // A range that reaches past the end is refused, not cut to 8-10. For pages to the end there is
    // the open form "8-".
    QTest::newRow("range past the end") << "8-12" << 10 << QList<int>{} << "8-12";
    QTest::newRow("open end beyond the document") << "11-" << 10 << QList<int>{} << "11-";
    // The number does not fit a 32-bit int. It has to be reported as typed and must not wrap round
    // to some page that exists.
    QTest::newRow("too long for a number") << "99999999999" << 10 << QList<int>{} << "99999999999";
    QTest::newRow("letters") << "1, two, 3" << 10 << QList<int>{} << "two";
    QTest::newRow("letters after a dash") << "1-x" << 10 << QList<int>{} << "1-x";
    QTest::newRow("missing start") << "-4" << 10 << QList<int>{} << "-4";
    QTest::newRow("two dashes") << "1-2-3" << 10 << QList<int>{} << "1-2-3";
    QTest::newRow("sign") << "+3" << 10 << QList<int>{} << "+3";
    QTest::newRow("blank inside a number") << "1 0" << 10 << QList<int>{} << "1 0";
    // An Arabic-Indic three is a digit to Unicode, and QChar::isDigit() would accept it. Page
    // numbers take only the digits 0 to 9.
    QTest::newRow("digits of another script")
        << QStringLiteral("\u0663") << 10 << QList<int>{} << QStringLiteral("\u0663");
    // All three parts are bad in a ten-page document; the one furthest to the left is reported.
    QTest::newRow("first bad part named") << "x, 0, 99" << 10 << QList<int>{} << "x";
    // Blank parts are skipped, so nothing is left to read. No part can be blamed and badPart stays
    // empty, yet the result is not ok and still has an error sentence.
    QTest::newRow("nothing given") << " , " << 10 << QList<int>{} << "";
    QTest::newRow("any page of a document without pages") << "1" << 0 << QList<int>{} << "1";
}

void TestPlan::pageRanges() {
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(QList<int>, pages);
    QFETCH(QString, badPart);

    const plan::PageRanges ranges = plan::ParsePageRanges(text, pageCount);
    QCOMPARE(ranges.pages, pages);
    QCOMPARE(ranges.badPart, badPart);
    // ok() has to agree with the list: true exactly when at least one page came out. A caller can
    // rely on either one.
    QCOMPARE(ranges.ok(), pages.size() > 0);
    // The error is shown to a person, so it must be a sentence with its full stop, and it must
    // quote the bad part exactly as the result names it.
    if (!ranges.ok()) {
        QVERIFY(ranges.error.endsWith(QLatin1Char('.')));
        if (!badPart.isEmpty())
            QVERIFY2(ranges.error.contains(QLatin1Char('"') + badPart + QLatin1Char('"')),
                     qPrintable(ranges.error));
    }
}

// The form alone, as a command line reads it before any document: pages
// beyond a document are no fault of the form, the rest is as above.
void TestPlan::pageRangesForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("badPart"); // empty: well formed
    QTest::newRow("even") << "even"
                          << "";
    QTest::newRow("a page and even") << "1,even"
                                     << "";
    QTest::newRow("odd and even") << "odd, EVEN"
                                  << "";
    // The end has twenty digits, more than a 64-bit integer holds. As form it is still a number
    // after a smaller one, so it passes here, whereas ParsePageRanges names a number that is too
    // long as bad.
    QTest::newRow("huge numbers") << "1-99999999999999999999"
                                  << "";
    QTest::newRow("open end") << "10-"
                              << "";
    // Order within a range and the ban on page 0 can be judged without a document, so they belong
    // to the form and are reported here.
    QTest::newRow("backwards") << "1-3, 5-2"
                               << "5-2";
    QTest::newRow("page 0") << "0-3"
                            << "0-3";
    QTest::newRow("not a page") << "first"
                                << "first";
    QTest::newRow("a word's start") << "ev"
                                    << "ev";
    QTest::newRow("nothing") << " , "
                             << "";
}

void TestPlan::pageRangesForm() {
    QFETCH(QString, text);
    QFETCH(QString, badPart);
    const QString error = plan::PageRangesFormError(text);
    // The row " , " has an empty badPart like the well-formed rows but must give an error. This
    // flag tells it apart; it recognises a lone comma between blanks and no other way of giving
    // nothing.
    const bool nothing = text.trimmed() == QLatin1String(",");
    QCOMPARE(error.isEmpty(), badPart.isEmpty() && !nothing);
    if (!badPart.isEmpty()) {
        QVERIFY2(error.contains(QLatin1Char('"') + badPart + QLatin1Char('"')), qPrintable(error));
        // The same sentence as a document's check gives.
        QCOMPARE(error, plan::ParsePageRanges(text, 1000).error);
    }
}

// Chapters as "depth:first" in the outline's order, in a document of 20
// pages: the span of each, and the chapter of each page as "index" (or -1).
void TestPlan::chapters_data() {
    // A chapter ends on the page before the next entry of the same or a smaller depth, or on the
    // last page when there is none. In the first row "0:3" runs past the deeper entries to the one
    // at 12 and ends on 11, while "1:3" is ended by "1:9" on 8. Where spans overlap, innermost is
    // the last entry in outline order that holds the page: page 5 lies in entries 0, 1 and 2 and
    // gets 2.
    QTest::addColumn<QStringList>("outline");
    QTest::addColumn<QStringList>("spans");
    QTest::addColumn<QList<int>>("innermost"); // of pages 1 to 20
    QTest::newRow("parts, chapters, a section")
        << QStringList{"0:3", "1:3", "2:5", "1:9", "0:12", "1:15"}
        << QStringList{"3-11", "3-8", "5-8", "9-11", "12-20", "15-20"}
        << QList<int>{-1, -1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 5, 5};
    // The first entry at page 4 would end on page 3, before it starts, so its end is held at its
    // own first page: "4-4". Page 4 then belongs to both, and the later entry, index 2, wins it.
    QTest::newRow("two chapters on one page, the last to the end")
        << QStringList{"0:1", "0:4", "0:4", "0:10"} << QStringList{"1-3", "4-4", "4-9", "10-20"}
        << QList<int>{0, 0, 0, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    // The entries are taken in the outline's order and not sorted. The one at page 10 is followed
    // by one at 2, so it is held to "10-10"; the last entry spans 1 to 20 and therefore wins each
    // page.
    QTest::newRow("out of page order")
        << QStringList{"0:10", "0:2", "1:1"} << QStringList{"10-10", "2-20", "1-20"}
        << QList<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    QTest::newRow("a deeper entry after a shallow one")
        << QStringList{"0:1", "2:5", "1:8"} << QStringList{"1-20", "5-7", "8-20"}
        << QList<int>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // Without chapters each of the twenty pages has to answer -1, the value for a page that lies
    // in no chapter.
    QTest::newRow("none") << QStringList{} << QStringList{} << QList<int>(20, -1);
    // "m": the chapter starts below the top of its page's text.
    QTest::newRow("the next one starts mid-page: its page ends this one")
        << QStringList{"0:1", "0:4m", "1:6m", "1:9", "0:12m"}
        << QStringList{"1-4", "4-12", "6-8", "9-12", "12-20"}
        << QList<int>{0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
}

// Turns the strings of a row into chapters, lets SetChapterEnds fill in the last pages, and then
// checks the spans before the lookup that is built on them.
void TestPlan::chapters() {
    QFETCH(QStringList, outline);
    QFETCH(QStringList, spans);
    QFETCH(QList<int>, innermost);
    QList<plan::Chapter> chapters;
    for (const QString& entry : outline) {
        plan::Chapter chapter;
        chapter.depth = entry.section(u':', 0, 0).toInt();
        // The "m" has to go before toInt(), which gives 0 for a text like "4m" because of the
        // letter. The mark itself is read from the whole entry in the next step.
        chapter.firstPage = entry.section(u':', 1).remove(u'm').toInt();
        chapter.startsMidPage = entry.endsWith(u'm');
        chapters << chapter;
    }
    // Sets lastPage from the entries that follow, so the list must be complete by now.
    // InnermostChapter needs these ends, which is why it is called afterwards.
    plan::SetChapterEnds(chapters, 20);
    QStringList ends;
    for (const plan::Chapter& chapter : std::as_const(chapters))
        ends << QStringLiteral("%1-%2").arg(chapter.firstPage).arg(chapter.lastPage);
    QCOMPARE(ends, spans);
    QList<int> found;
    for (int page = 1; page <= 20; ++page)
        found << plan::InnermostChapter(chapters, page);
    QCOMPARE(found, innermost);
}

// The files of a 20-page document split by chapters at a level, from the
// outline as "depth:first" (m: starting mid-page): "number first-last title".
void TestPlan::chapterFiles_data() {
    // Level 1 takes the entries of depth 0, level 2 those of depth 0 and 1, and so on. Pages
    // before the first entry go to a file with number 0 and no title, which is why its expected
    // text ends in a blank; the chapters count from 1. The titles e0, e1 and so on are positions
    // in the outline.
    QTest::addColumn<QStringList>("outline");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("files");
    // Two entries share page 3, at depths 0 and 1, and two start mid-page, at 9 and 19. The three
    // levels below cut this same outline more and more finely.
    const QStringList book{"0:3", "1:3", "2:5", "1:9m", "0:12", "1:15", "0:19m"};
    // Entries 0, 4 and 6 are taken, at 3, 12 and 19. Page 19 is in two files, since e6 starts
    // below its top and the end of e4 stands above.
    QTest::newRow("the top level, pages before it")
        << book << 1 << QStringList{"0 1-2 ", "1 3-11 e0", "2 12-19 e4", "3 19-20 e6"};
    // e0 and e1 both start at page 3, and e0 is the parent with nothing before its child, so it
    // gets no file and no number. Page 9 is in both e1 and e3, because e3 starts mid-page.
    QTest::newRow("level 2: a part with no page of its own makes no file")
        << book << 2
        << QStringList{"0 1-2 ", "1 3-9 e1", "2 9-11 e3", "3 12-14 e4", "4 15-19 e5", "5 19-20 e6"};
    QTest::newRow("level 3") << book << 3
                             << QStringList{"0 1-2 ",     "1 3-4 e1",   "2 5-9 e2",  "3 9-11 e3",
                                            "4 12-14 e4", "5 15-19 e5", "6 19-20 e6"};
    QTest::newRow("a level deeper than the outline: every entry")
        << QStringList{"0:1", "0:10"} << 5 << QStringList{"1 1-9 e0", "2 10-20 e1"};
    // Page 1 holds text above the first entry, so it makes a file 0 of its own and is also the
    // first page of e0.
    QTest::newRow("the first entry mid-page: its page before it too")
        << QStringList{"0:1m", "0:8"} << 1 << QStringList{"0 1-1 ", "1 1-7 e0", "2 8-20 e1"};
    // Same page as with the part and its chapter above, but here both entries have the same depth.
    // Neither is the other's parent, so each gets a file and page 5 is in both.
    QTest::newRow("two at the top of one page: both have it")
        << QStringList{"0:5", "0:5", "0:9"} << 1
        << QStringList{"0 1-4 ", "1 5-5 e0", "2 5-8 e1", "3 9-20 e2"};
    // Here, unlike in SetChapterEnds, the entries are put in page order first: e1 at 2 comes
    // before e0 at 12, and the numbers follow that order. The entry at 30 lies beyond the 20 pages
    // and is dropped.
    QTest::newRow("out of page order, and beyond the document")
        << QStringList{"0:12", "0:2", "0:30"} << 1
        << QStringList{"0 1-1 ", "1 2-11 e1", "2 12-20 e0"};
    // No outline gives no files at all, not a file 0 holding the whole document.
    QTest::newRow("no outline") << QStringList{} << 1 << QStringList{};
}

void TestPlan::chapterFiles() {
    QFETCH(QStringList, outline);
    QFETCH(int, level);
    QFETCH(QStringList, files);
    QList<plan::Chapter> chapters;
    for (const QString& entry : outline) {
        plan::Chapter chapter;
        // The title is made before the chapter is appended, so the size is the index it will get,
        // and a title in the result shows which entry the file came from.
        chapter.title = QStringLiteral("e%1").arg(chapters.size());
        chapter.depth = entry.section(u':', 0, 0).toInt();
        chapter.firstPage = entry.section(u':', 1).remove(u'm').toInt();
        chapter.startsMidPage = entry.endsWith(u'm');
        chapters << chapter;
    }
    // Each file is written out as one line of text, so that a failing row shows number, pages and
    // title together.
    QStringList found;
    for (const plan::ChapterFile& file : plan::ChapterFiles(chapters, level, 20))
        found << QStringLiteral("%1 %2-%3 %4")
                     .arg(file.number)
                     .arg(file.firstPage)
                     .arg(file.lastPage)
                     .arg(file.title);
    QCOMPARE(found, files);
}

// A start below body text of its page is mid-page; a heading above it, a
// running header above where pages start, or nothing, are not.
void TestPlan::startsMidPage_data() {
    // Heights are measured upwards, so a larger number is higher on the page. An empty top is an
    // entry that points to the page as a whole, and an empty pageTop a document with no usual
    // starting height.
    QTest::addColumn<std::optional<double>>("top");
    QTest::addColumn<QStringList>("text"); // "baseline/size" of each piece
    QTest::addColumn<std::optional<double>>("pageTop");
    QTest::addColumn<bool>("midPage");
    using D = std::optional<double>;
    // Six lines of one size, four near the top and two further down. A top of 600 has the four
    // above it; one of 720 has none above it, being level with the first.
    const QStringList page{"720/12", "706/12", "692/12", "678/12", "500/12", "486/12"};
    QTest::newRow("above the text") << D(760) << page << D() << false;
    QTest::newRow("beside its first line") << D(720) << page << D() << false;
    QTest::newRow("below lines of the body") << D(600) << page << D() << true;
    QTest::newRow("the page as a whole") << D() << page << D() << false;
    QTest::newRow("a page without text") << D(300) << QStringList{} << D() << false;
    // The piece at 700 stands above the start at 650 but is twice the size of the two lines left
    // from page, at 500 and 486. It counts as the chapter's own heading, not as text of the
    // chapter before.
    QTest::newRow("below its own heading, larger than the body")
        << D(650) << QStringList{"700/24.9"} + page.mid(4) << D() << false;
    // The same heading again, now with a line at 760 in the body's size of 10. That line alone is
    // enough to make the start mid-page.
    QTest::newRow("below a line of the body and a heading")
        << D(650) << QStringList{"760/10", "700/24.9", "600/10", "580/10"} << D() << true;
    // The line at 800 has the body's size and is above the start, so by the text alone this would
    // be mid-page. The start lies within a fraction of the usual 762, and that settles it.
    QTest::newRow("below a running header, where pages start")
        << D(761.9) << QStringList{"800/10", "740/10", "726/10"} << D(762) << false;
    QTest::newRow("below where pages start") << D(500) << page << D(762) << true;
}

void TestPlan::startsMidPage() {
    QFETCH(std::optional<double>, top);
    QFETCH(QStringList, text);
    QFETCH(std::optional<double>, pageTop);
    QFETCH(bool, midPage);
    QList<plan::TextLine> lines;
    for (const QString& piece : text)
        lines << plan::TextLine{piece.section(u'/', 0, 0).toDouble(),
                                piece.section(u'/', 1).toDouble()};
    QCOMPARE(plan::StartsMidPage(top, lines, pageTop), midPage);
    // The bound 748 belongs to the usual height 762, the one value of pageTop in the table: 761.9
    // passes and 500 does not. An absent top counts as the top of the page, whatever pageTop is,
    // while a top without a usual height does not.
    QCOMPARE(plan::StartsAtPageTop(top, pageTop), !top || (pageTop && *top >= 748));
}

// The height most entries share, where pages start; none when it is no
// custom of the document's.
void TestPlan::usualPageTop_data() {
    QTest::addColumn<QList<double>>("tops");
    QTest::addColumn<std::optional<double>>("usual");
    using D = std::optional<double>;
    // 761.9 three times and 761.8 once differ by less than a unit and count as one height, four
    // entries of eight. The result is the whole number 762, not their mean.
    QTest::newRow("chapters and sections of a book")
        << QList<double>{761.9, 761.9, 300, 761.8, 450.2, 761.9, 122, 600} << D(762);
    // Both heights come three times among seven entries, which also shows that three alike are
    // enough. The higher one is taken, as the likelier place for pages to start.
    QTest::newRow("a tie: the higher")
        << QList<double>{700, 700, 700, 720, 720, 720, 100} << D(720);
    QTest::newRow("two alike are chance") << QList<double>{700, 700, 300, 200} << D();
    // 100 is the most frequent height, three of eight, but the other five entries start far above
    // it, so it cannot be where pages begin.
    QTest::newRow("common, but low on the page")
        << QList<double>{100, 100, 100, 500, 600, 700, 710, 720} << D();
    QTest::newRow("none") << QList<double>{} << D();
}

void TestPlan::usualPageTop() {
    QFETCH(QList<double>, tops);
    QFETCH(std::optional<double>, usual);
    QCOMPARE(plan::UsualPageTop(tops), usual);
}

// Templates and the names they give file 3 of a 120-page document's 12,
// pages 21 to 30, of chapter "Intro" of Report.pdf; or the fault named.
void TestPlan::nameTemplates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("errorPart"); // a part of the error; empty: none

    // {page} is the first page of the file, here 21. Without a width it is padded to as many
    // digits as the page count has: 120 has three, so "021", and names sort in page order.
    QTest::newRow("page padded to the page count") << "{name}-{page}.pdf"
                                                   << "Report-021.pdf"
                                                   << "";
    QTest::newRow("a width given") << "{name}-{page:04}.pdf"
                                   << "Report-0021.pdf"
                                   << "";
    QTest::newRow("a width of 1: no padding") << "{page:1}.pdf"
                                              << "21.pdf"
                                              << "";
    QTest::newRow("first and last") << "{name} {first}-{last}.pdf"
                                    << "Report 021-030.pdf"
                                    << "";
    // The file number is padded to the digits of the last file's number, not of the page count: 3
    // of 12 becomes "03".
    QTest::newRow("file number padded to the last one") << "{n} {chapter}.pdf"
                                                        << "03 Intro.pdf"
                                                        << "";
    // Read from the left, "{{" is a brace to be written, "{name}" the field, and "}}" the closing
    // brace to be written.
    QTest::newRow("braces written twice") << "{{{name}}}.pdf"
                                          << "{Report}.pdf"
                                          << "";
    QTest::newRow("no extension is added") << "{name}_{page}"
                                           << "Report_021"
                                           << "";
    QTest::newRow("a folder") << "out/{name}{page}.pdf"
                              << ""
                              << "\"/\"";
    QTest::newRow("an unknown field") << "{nam}{page}.pdf"
                                      << ""
                                      << "\"{nam}\" is no field";
    // The second "{" comes before the first is closed, so the first is reported as open instead of
    // "name{page" being looked up as a field.
    QTest::newRow("a brace left open") << "{name{page}.pdf"
                                       << ""
                                       << "without its \"}\"";
    QTest::newRow("a closing brace alone") << "name}.pdf"
                                           << ""
                                           << "without its \"{\"";
    QTest::newRow("a width for text") << "{name:3}.pdf"
                                      << ""
                                      << "only the numbers";
    // A width of 10 is refused while 1 and 04 are accepted above. The message is the same as for a
    // width on a text field or one that is no number.
    QTest::newRow("a width too wide") << "{page:10}.pdf"
                                      << ""
                                      << "only the numbers";
    QTest::newRow("a width that is no number") << "{page:x}.pdf"
                                               << ""
                                               << "only the numbers";
    QTest::newRow("nothing") << ""
                             << ""
                             << "empty";
}

void TestPlan::nameTemplates() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, errorPart);
    const plan::NameTemplate names(text);
    // A faulty template is known as soon as it is built, before any field has a value. Such rows
    // check the message and stop here, so their empty name is not compared.
    if (!errorPart.isEmpty()) {
        QVERIFY2(names.error().contains(errorPart), qPrintable(names.error()));
        return;
    }
    QCOMPARE(names.error(), QString());
    // The numbers differ in their digits on purpose of the rows: 21 and 30 are padded by 120, and
    // 3 by 12, so a mix-up of the two widths shows in the name.
    plan::NameFields fields;
    fields.name = QStringLiteral("Report");
    fields.first = 21;
    fields.last = 30;
    fields.pageCount = 120;
    fields.number = 3;
    fields.lastNumber = 12;
    fields.chapter = QStringLiteral("Intro");
    QCOMPARE(names.expand(fields), name);
    // A name made from a template that was accepted must also pass the check for file names, the
    // row without an extension included.
    QCOMPARE(plan::FileNameError(name), QString());
}

void TestPlan::safeTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("safe");
    QTest::newRow("as it is") << "Chapter 1 Intro"
                              << "Chapter 1 Intro";
    // Each refused character becomes one underscore of its own and blanks stay, so the closing ?"
    // of "why?" gives two underscores in a row.
    QTest::newRow("separators and what Windows refuses") << "Input/Output: \"why?\" <a|b> \\ *"
                                                         << "Input_Output_ _why__ _a_b_ _ _";
    // The tab and line feed between the words shrink to one blank, and the blanks and the control
    // character at the ends vanish. None of them becomes an underscore.
    QTest::newRow("control characters and blanks run together") << "  One\t\nTwo  \u0007 "
                                                                << "One Two";
    QTest::newRow("dots at the ends") << "...hidden. . ."
                                      << "hidden";
    // Windows reserves CON as a device name in any letter case, so the title gets an underscore.
    // "Console" merely begins with it and stays as it is.
    QTest::newRow("a device name") << "con"
                                   << "con_";
    QTest::newRow("a device name inside") << "Console"
                                          << "Console";
    QTest::newRow("letters of any script")
        << QStringLiteral("Über die Größe ∑") << QStringLiteral("Über die Größe ∑");
    QTest::newRow("nothing left") << " / "
                                  << "_";
    // Stripping the dots leaves nothing and no underscore is put in, unlike for " / ". A caller
    // therefore has to reckon with an empty title.
    QTest::newRow("only dots") << "..."
                               << "";
    // The letter é takes two bytes in UTF-8, so 70 of them are 140 bytes and 60 are exactly the
    // 120 allowed. Counting characters instead of bytes would leave the title whole.
    QTest::newRow("long: cut at 120 bytes, at a character")
        << QString(70, QChar(0xe9)) << QString(60, QChar(0xe9));
}

void TestPlan::safeTitles() {
    QFETCH(QString, title);
    QFETCH(QString, safe);
    QCOMPARE(plan::SafeTitle(title), safe);
}

// Runs with a QCoreApplication alone, so these tests need no display or window system.
QTEST_GUILESS_MAIN(TestPlan)
#include "tst_plan.moc"
