#include "ResourcePruning.h"

#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <new>

namespace engine {

namespace {

using Handle = QPDFObjectHandle;

bool isForm(Handle x) {
    return x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Form");
}

bool hasOwnResources(Handle form) {
    return form.getDict().getKey("/Resources").isDictionary();
}

// The names a content stream mentions, found by the tokenizer alone, which
// is much cheaper than parsing the operands: every name (a resource whose
// name appears anywhere is kept), and the names given to Tf and Do, the
// fonts and XObjects it draws with (which must be defined where it looks).
class ContentNames : public QPDFObjectHandle::TokenFilter {
public:
    void handleToken(QPDFTokenizer::Token const& token) override {
        switch (token.getType()) {
        case QPDFTokenizer::tt_bad:
            bad = true;
            break;
        case QPDFTokenizer::tt_name:
            all.insert(token.getValue());
            m_operands.push_back(token.getValue());
            break;
        case QPDFTokenizer::tt_word:
            if (!m_operands.empty()) {
                if (token.getValue() == "Tf")
                    fonts.insert(m_operands.front());
                else if (token.getValue() == "Do")
                    xobjects.insert(m_operands.back());
            }
            m_operands.clear();
            break;
        default:
            break;
        }
    }

    std::set<std::string> all;
    std::set<std::string> fonts;
    std::set<std::string> xobjects;
    // A token that is none: what follows may be read wrongly, names included.
    bool bad = false;

private:
    std::vector<std::string> m_operands; // names since the last operator
};

std::set<std::string> keysOf(Handle dict) {
    return dict.isDictionary() ? dict.getKeys() : std::set<std::string>();
}

// Adds the names of the contents of scope (a page or a form) to names; false
// when they cannot all be read: a stream that cannot be decoded, a token that
// is none. Such contents may use any resource, as qpdf assumes too.
bool readNames(Handle scope, ContentNames& names) {
    try {
        QPDFPageObjectHelper(scope).filterContents(&names);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
    return !names.bad;
}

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
    pruneScope(page, true, 0);
}

std::optional<std::set<std::string>> ResourcePruner::pruneScope(Handle object, bool isPage,
                                                                int depth) {
    QPDFPageObjectHelper scope(object);
    Handle resources = scope.getAttribute("/Resources", false);
    if (!resources.isDictionary())
        return std::set<std::string>();
    ContentNames names;
    if (!readNames(object, names))
        return std::nullopt;
    // A form without resources of its own uses those of what shows it: what
    // it names counts as named here.
    Handle named = resources.getKey("/XObject");
    std::set<QPDFObjGen> borrowing;
    for (bool more = named.isDictionary(); more;) {
        more = false;
        for (const auto& key : named.getKeys()) {
            Handle x = named.getKey(key);
            if (names.all.count(key) && isForm(x) && !hasOwnResources(x) &&
                borrowing.insert(x.getObjGen()).second) {
                if (!readNames(x, names))
                    return std::nullopt;
                more = true;
            }
        }
    }

    // The forms with resources of their own shown here are pruned first:
    // the names they lack must be kept here.
    std::set<std::string> lacking;
    if (named.isDictionary() && depth <= 10) {
        for (const auto& key : named.getKeys()) {
            Handle x = named.getKey(key);
            if (!names.all.count(key) || !isForm(x) || !hasOwnResources(x))
                continue;
            auto done = m_forms.find(x.getObjGen());
            if (done == m_forms.end()) {
                // Marked before it is looked into: a form that shows itself
                // is pruned once.
                m_forms[x.getObjGen()].emplace();
                std::optional<std::set<std::string>> inner = pruneScope(x, false, depth + 1);
                done = m_forms.find(x.getObjGen());
                done->second = std::move(inner);
            }
            // A form whose contents cannot be read may look for anything
            // around it: nothing here is pruned.
            if (!done->second)
                return std::nullopt;
            lacking.insert(done->second->begin(), done->second->end());
        }
    }

    if (!isPage) {
        std::set<std::string> own;
        const std::set<std::string> fonts = keysOf(resources.getKey("/Font"));
        const std::set<std::string> xobjects = keysOf(named);
        for (const auto& name : names.fonts)
            if (!fonts.count(name))
                own.insert(name);
        for (const auto& name : names.xobjects)
            if (!xobjects.count(name))
                own.insert(name);
        if (!own.empty()) {
            // It may find them in whatever shows it: left whole, and what
            // it lacks is kept around it.
            lacking.insert(own.begin(), own.end());
            return lacking;
        }
    }

    resources = scope.getAttribute("/Resources", true);
    for (const char* kind : {"/Font", "/XObject"}) {
        Handle dict = resources.getKey(kind);
        if (!dict.isDictionary())
            continue;
        Handle kept = dict.shallowCopy();
        for (const auto& key : dict.getKeys()) {
            if (!names.all.count(key) && !lacking.count(key))
                kept.removeKey(key);
        }
        resources.replaceKey(kind, kept);
    }
    return lacking;
}

} // namespace engine
