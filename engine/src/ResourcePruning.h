#pragma once

#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <optional>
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
// would carry what the others use. A page that inherits its resources from
// the page tree is given here as a stand-in holding them (the analysis of
// the pages counts one dictionary inherited by several pages as shared).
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
    // kept by the forms and the page around it. Contents that cannot be read
    // whole (a stream that cannot be decoded, a token that is none) may use
    // anything: their page, or form and whatever shows it, is left whole.
    void prune(QPDFObjectHandle page);

private:
    // Prunes a page or form; answers the names that forms it shows use
    // without defining them, or none when its contents cannot be read (then
    // nothing around it may be pruned either).
    std::optional<std::set<std::string>> pruneScope(QPDFObjectHandle object, bool isPage,
                                                    int depth);

    // Pruned, with what they lack (none: left whole, they may lack anything).
    std::map<QPDFObjGen, std::optional<std::set<std::string>>> m_forms;
};

} // namespace engine
