// The one-process MuPDF splitter that bench/run measures Pagelift against:
// for every page, a new document, the page grafted into it, saved.
// Usage: mutool run bench/mutool-split.js IN.pdf OUTDIR [PAGES]
// PAGES is an optional comma-separated list of 1-based page numbers.
var input = scriptArgs[0];
var outDir = scriptArgs[1];
var source = new PDFDocument(input);
var pages = [];
if (scriptArgs.length > 2) {
    var list = scriptArgs[2].split(",");
    for (var k = 0; k < list.length; ++k)
        pages.push(parseInt(list[k], 10));
} else {
    for (var n = 1; n <= source.countPages(); ++n)
        pages.push(n);
}
for (var i = 0; i < pages.length; ++i) {
    var single = new PDFDocument();
    single.graftPage(-1, source, pages[i] - 1);
    single.save(outDir + "/page-" + pages[i] + ".pdf", "compress");
}
