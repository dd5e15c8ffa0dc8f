#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <vector>

class QPDF;

// What a parse of a document needs to know of all its pages to copy some of
// them, found once by a parse that lists them all (qpdf resolves every page
// dictionary for that) and handed as plain data to parses on other threads,
// which then resolve only what their own pages reach.
namespace engine {

// The attributes a page may inherit from the page tree, in this order.
constexpr std::array<const char*, 4> kInheritedKeys = {"/Resources", "/MediaBox", "/CropBox",
                                                       "/Rotate"};

struct PageAnalysis {
    struct Page {
        QPDFObjGen object; // the page dictionary
        // Per inherited key: the page tree node it comes from when the page
        // has none of its own; an empty QPDFObjGen where it has its own, or
        // none comes from the tree.
        std::array<QPDFObjGen, kInheritedKeys.size()> inheritedFrom{};
        // A key the page inherits from a node that is no indirect object
        // (a tree of direct nodes): found by walking the page's parents.
        bool inheritsFromUnnamed = false;
    };

    std::vector<Page> pages; // in page order
    // Pages share resource dictionaries, directly, through the page tree or
    // through form XObjects: every copy must then be pruned.
    bool sharesResources = false;
    // A copy needs qpdf's own list of every page: the document has an
    // interactive form (whose fields qpdf finds through every page that
    // holds them), or qpdf repaired something while reading it (the page
    // tree included, as it lists the pages).
    bool wholeTree = false;
};

// The analysis of pdf, whose pages (as QPDF::getAllPages lists them) are
// pages. Changes nothing in pdf.
PageAnalysis analysePages(QPDF& pdf, const std::vector<QPDFObjectHandle>& pages);

// The value page inherits for kInheritedKeys[key] as analysed (the page's
// entry of the analysis), or null. A dictionary or array that is no indirect
// object is copied, so that changing what a page is given leaves the tree as
// it is.
QPDFObjectHandle inheritedValue(QPDF& pdf, QPDFObjectHandle page, const PageAnalysis::Page& entry,
                                size_t key);

} // namespace engine
