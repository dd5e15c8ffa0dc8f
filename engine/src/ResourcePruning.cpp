#include "ResourcePruning.h"

#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

namespace engine {

namespace {

using Handle = QPDFObjectHandle;

bool isForm(Handle x) {
    return x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Form");
}

bool hasOwnResources(Handle form) {
    return form.getDict().getKey("/Resources").isDictionary();
}

// The names a content stream mentions (fonts, images, forms, ...), found by
// the tokenizer alone, which is much cheaper than parsing the operands.
class NameCollector : public QPDFObjectHandle::TokenFilter {
public:
    void handleToken(QPDFTokenizer::Token const& token) override {
        if (token.getType() == QPDFTokenizer::tt_name)
            names.insert(token.getValue());
    }
    std::set<std::string> names;
};

} // namespace
bool sharesResources(const std::vector<Handle>& pages) {
    std::set<QPDFObjGen> resourcesSeen;
    std::set<QPDFObjGen> nodesSeen;
    std::vector<Handle> queue(pages.begin(), pages.end());
    while (!queue.empty()) {
        Handle node = queue.back();
        queue.pop_back();
        if (node.isIndirect() && !nodesSeen.insert(node.getObjGen()).second)
            continue;
        Handle dict = node.isStream() ? node.getDict() : node;
        Handle resources = dict.getKey("/Resources");
        if (!resources.isDictionary())
            continue;
        if (resources.isIndirect() && !resourcesSeen.insert(resources.getObjGen()).second)
            return true;
        for (const auto& key : resources.getKeys()) {
            Handle sub = resources.getKey(key);
            if (sub.isDictionary() && sub.isIndirect() &&
                !resourcesSeen.insert(sub.getObjGen()).second)
                return true;
        }
        Handle xobjects = resources.getKey("/XObject");
        if (xobjects.isDictionary()) {
            for (const auto& key : xobjects.getKeys()) {
                Handle x = xobjects.getKey(key);
                if (isForm(x))
                    queue.push_back(x);
            }
        }
    }
    return false;
}

void ResourcePruner::prune(Handle page) {
    pruneScope(page, 0);
}

void ResourcePruner::pruneScope(Handle object, int depth) {
    QPDFPageObjectHelper scope(object);
    Handle resources = scope.getAttribute("/Resources", false);
    if (!resources.isDictionary())
        return;
    NameCollector collector;
    scope.filterContents(&collector);
    // A form without resources of its own uses the page's: what it names
    // counts as named by the page.
    Handle named = resources.getKey("/XObject");
    std::set<QPDFObjGen> borrowing;
    for (bool more = named.isDictionary(); more;) {
        more = false;
        for (const auto& key : named.getKeys()) {
            Handle x = named.getKey(key);
            if (collector.names.count(key) && isForm(x) && !hasOwnResources(x) &&
                borrowing.insert(x.getObjGen()).second) {
                QPDFPageObjectHelper(x).filterContents(&collector);
                more = true;
            }
        }
    }
    resources = scope.getAttribute("/Resources", true);
    for (const char* kind : {"/Font", "/XObject"}) {
        Handle dict = resources.getKey(kind);
        if (!dict.isDictionary())
            continue;
        Handle kept = dict.shallowCopy();
        for (const auto& key : dict.getKeys()) {
            if (!collector.names.count(key))
                kept.removeKey(key);
        }
        resources.replaceKey(kind, kept);
    }
    Handle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary() || depth > 10)
        return;
    // Forms the page uses are pruned too, once each.
    for (const auto& key : xobjects.getKeys()) {
        Handle x = xobjects.getKey(key);
        if (isForm(x) && hasOwnResources(x) && m_prunedForms.insert(x.getObjGen()).second)
            pruneScope(x, depth + 1);
    }
}

} // namespace engine
