#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <map>
#include <string>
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

    // The page each named destination leads to (its first item, a page's
    // object), by the name a link gives: a name of the catalog's /Dests, or
    // a string of the /Dests name tree (UTF-8). A copy drops a link whose
    // name leads to none of its pages without looking the name up: looking
    // it up resolves the name tree's nodes, and the object streams they lie
    // in, on every parse. A name that leads elsewhere (a page number, a name
    // given twice) is there with an empty QPDFObjGen: looked up as ever. A
    // name not there leads nowhere. None of it when named is false (a tree
    // that could not be read whole).
    struct NamedTargets {
        bool named = false;
        std::map<std::string, QPDFObjGen> byName;
        std::map<std::string, QPDFObjGen> byString;
    };
    NamedTargets destinations;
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
