#pragma once

#include "PdfError.h"

#include <QString>

#include <chrono>
#include <memory>
#include <vector>

// Pages of one document, each copied into a file of its own on worker
// threads ahead of the caller, who names them in its own order. Each worker
// has its own parse of the document (opened with its password), which reads
// the cross-reference table and resolves only what the worker's pages reach
// (where the pages are, and what they inherit, is found once for the run, by
// the loaded document's parse or the run's first), and copies a page as
// CopyPagesToFile does, into a new unnamed file in its destination's folder:
// the file has no name, and replaces nothing, until name() gives it its
// name. Whatever is written and not named is gone with the run, the
// program's end included: no file is left of it (where the system has no
// unnamed files, a killed program leaves the hidden named ones that serve
// instead, and the first page a run writes into a folder removes those that
// no living writer holds). Pages written ahead wait on disk, not in memory,
// and only those the caller asks for are written. A worker takes its pages
// in blocks of neighbouring pages (whose objects lie together), and its
// parse starts again, from the same bytes, once it holds more than a bound
// (by what the heap says it holds: the fonts and the like that most pages
// reach, some times over), so that memory grows with the workers, not with
// the pages.
//
// A PageRun is used by one thread (the caller's), which may hand it whole
// to another to end it; its workers touch no object of the caller's. Made
// by PdfEngine::startPageRun.
class PageRun {
public:
    struct Impl;
    explicit PageRun(std::unique_ptr<Impl> impl);
    // Stops the workers and waits for each to end the page in hand and to
    // release its parse (a while for a long document: a caller that must not
    // wait hands the finished run to a thread of its own to end it).
    ~PageRun();
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;

    // How many workers it may use; they start as pages are asked for, the
    // first alone until its first pages have shown how many more are worth
    // starting and how many the memory holds.
    int workers() const;
    // How many it has started so far.
    int startedWorkers() const;
    // How many pages are worth asking for ahead: pages differ in cost and are
    // named in order, so a worker keeps busy only with many pages beyond the
    // one the caller waits for; each waits as an open file, within what the
    // system lets a process keep open.
    int aheadLimit() const;
    // Pages asked for and neither named nor dropped yet.
    int pending() const;
    bool isAsked(int page) const;

    // Asks for page (1-based) to be written ahead for destination, a file
    // name in a folder that exists. Pages are written in the order asked;
    // a page asked already stays as it is.
    void ask(int page, const QString& destination);

    // As ask(), for a file of several pages (1-based, valid, in their order;
    // a page may be in several files) that the caller knows by key, which
    // stands for the page number in name(), discard() and isAsked(). Keys
    // are the caller's own (the files' numbers, say): a run either asks
    // for pages or for files by their keys, never both. The file keeps the
    // outline entries that lead to its pages, as CopyPagesToFile keeps them
    // for a file of several pages; with outline, a file of one page too.
    void askPages(int key, const std::vector<int>& pages, const QString& destination,
                  bool outline = false);

    // The caller's turn for page: gives it the name destination once it is
    // written, replacing whatever stands there, and answers true; false when
    // it is not written yet after waiting up to wait (call again). A page not
    // asked for is asked now, before every page asked ahead. What went wrong
    // ahead of the caller's turn does not count: a page that failed then, or
    // was copied from a version of the document that is no longer the file's
    // (the whole run then starts again from the file), is written anew.
    // Throws PdfError: why the page cannot be written at its turn, or named.
    bool name(int page, const QString& destination, std::chrono::milliseconds wait);

    // Drops page: not written if it is not yet, never named.
    void discard(int page);

    // Lets the workers go (dropping what they have written, each after the
    // page in hand), waiting up to wait: true once nothing written ahead is
    // left, no page being written and every file it wrote and did not name
    // closed. The workers then release their parses on their own threads,
    // which the destructor waits for. Nothing can be asked after it.
    bool finish(std::chrono::milliseconds wait);

private:
    std::unique_ptr<Impl> d;
};
