#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <set>
#include <string>
#include <vector>

// Cutting the resources a copied page carries down to what it uses, as
// qpdf's --remove-unreferenced-resources=auto does: without it every copy of
// a page whose resources are shared with the others (one dictionary for all
// pages, or one inherited from the page tree) is as large as the document.
namespace engine {

// Whether pages share resource dictionaries (or their font and image
// dictionaries), directly or through form XObjects: then every copied page
// would carry what the others use. Resources inherited from the page tree
// count once pushed onto the pages (QPDF::pushInheritedAttributesToPage,
// which makes them one object that every page points at): push them first.
bool sharesResources(const std::vector<QPDFObjectHandle>& pages);

// Prunes pages of one document, remembering the form XObjects done: a form
// shows the same whatever page shows it, so each is pruned once.
class ResourcePruner {
public:
    // Removes the fonts and XObjects that page's contents, and the forms it
    // shows, do not name. The page gets dictionaries of its own (shared ones
    // are copied, not changed); putting its old /Resources back afterwards is
    // the caller's choice. A form with resources of its own that names a
    // font or XObject it does not define may get it from whatever shows it
    // (viewers differ): such a form is left whole, and every name it lacks is
    // kept by the forms and the page around it.
    void prune(QPDFObjectHandle page);

private:
    // Prunes a page or form; answers the names that forms it shows use
    // without defining them.
    std::set<std::string> pruneScope(QPDFObjectHandle object, bool isPage, int depth);

    std::map<QPDFObjGen, std::set<std::string>> m_forms; // pruned, with what they lack
};

} // namespace engine
