#include "PageAnalysis.h"

#include "ResourcePruning.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>

#include <map>
#include <set>

namespace engine {

namespace {

using Handle = QPDFObjectHandle;

// The node above page that holds key (a value that is not null), as qpdf
// finds an inherited attribute: up the /Parent chain, once round a loop at
// most. Null when none does.
Handle holderOf(Handle page, const char* key) {
    std::set<QPDFObjGen> seen{page.getObjGen()};
    for (Handle node = page.getKey("/Parent"); node.isDictionary(); node = node.getKey("/Parent")) {
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
        if (!node.getKey(key).isNull())
            return node;
    }
    return Handle::newNull();
}

// The page dest leads to (a destination as a named one gives it: an array,
// or a dictionary holding one as /D): the object of its first item; empty
// where that is no page's object.
QPDFObjGen targetOf(Handle dest) {
    if (dest.isDictionary())
        dest = dest.getKey("/D");
    if (!dest.isArray() || dest.getArrayNItems() == 0)
        return QPDFObjGen();
    const Handle first = dest.getArrayItem(0);
    return first.isIndirect() ? first.getObjGen() : QPDFObjGen();
}

// Adds name's target to targets; a name given twice is looked up as ever.
void addTarget(std::map<std::string, QPDFObjGen>& targets, const std::string& name,
               QPDFObjGen target) {
    const auto [at, added] = targets.emplace(name, target);
    if (!added)
        at->second = QPDFObjGen();
}

PageAnalysis::NamedTargets namedTargetsOf(QPDF& pdf) {
    PageAnalysis::NamedTargets targets;
    try {
        Handle root = pdf.getRoot();
        Handle dests = root.getKey("/Dests");
        if (dests.isDictionary())
            for (const auto& [name, dest] : dests.ditems())
                addTarget(targets.byName, name, targetOf(dest));
        Handle names = root.getKey("/Names");
        Handle tree = names.isDictionary() ? names.getKey("/Dests") : Handle::newNull();
        if (tree.isDictionary())
            for (const auto& [name, dest] : QPDFNameTreeObjectHelper(tree, pdf, false))
                addTarget(targets.byString, name, targetOf(dest));
        targets.named = true;
    } catch (const std::exception&) {
        // Looked up name by name, as a copy without the analysis does.
        targets = PageAnalysis::NamedTargets();
    }
    return targets;
}

} // namespace

PageAnalysis analysePages(QPDF& pdf, const std::vector<Handle>& pages) {
    PageAnalysis analysis;
    analysis.pages.reserve(pages.size());
    // What sharesResources looks at for each page: the page, or a stand-in
    // holding the resources it inherits (changing nothing in the document).
    std::vector<Handle> scopes;
    scopes.reserve(pages.size());
    std::map<QPDFObjGen, int> inheritingResources; // per holder, how many pages
    bool unnamedResources = false;
    for (Handle page : pages) {
        PageAnalysis::Page entry;
        entry.object = page.getObjGen();
        Handle scope = page;
        for (size_t key = 0; key < kInheritedKeys.size(); ++key) {
            if (!page.getKey(kInheritedKeys[key]).isNull())
                continue;
            Handle holder = holderOf(page, kInheritedKeys[key]);
            if (holder.isNull())
                continue;
            if (holder.isIndirect())
                entry.inheritedFrom[key] = holder.getObjGen();
            else
                entry.inheritsFromUnnamed = true;
            if (key == 0) {
                if (holder.isIndirect())
                    ++inheritingResources[holder.getObjGen()];
                else
                    unnamedResources = true;
                scope = Handle::newDictionary();
                scope.replaceKey("/Resources", holder.getKey("/Resources"));
            }
        }
        analysis.pages.push_back(entry);
        scopes.push_back(scope);
    }
    // Resources inherited by more than one page are one dictionary for all.
    bool shared = unnamedResources && pages.size() > 1;
    for (const auto& [holder, count] : inheritingResources)
        shared = shared || count > 1;
    analysis.sharesResources = shared || sharesResources(scopes);
    analysis.wholeTree = pdf.getRoot().getKey("/AcroForm").isDictionary() || pdf.anyWarnings();
    analysis.destinations = namedTargetsOf(pdf);
    return analysis;
}

Handle inheritedValue(QPDF& pdf, Handle page, const PageAnalysis::Page& entry, size_t key) {
    const char* name = kInheritedKeys[key];
    Handle holder;
    if (entry.inheritedFrom[key].isIndirect())
        holder = pdf.getObject(entry.inheritedFrom[key]);
    else if (entry.inheritsFromUnnamed)
        holder = holderOf(page, name);
    if (!holder.isInitialized() || !holder.isDictionary())
        return Handle::newNull();
    Handle value = holder.getKey(name);
    if (!value.isIndirect() && (value.isDictionary() || value.isArray()))
        value = value.shallowCopy();
    return value;
}

} // namespace engine
