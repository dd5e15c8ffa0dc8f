#include "Outline.h"

#include "LoadedDocument.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace engine {

namespace {

using Handle = QPDFObjectHandle;

// How deep qpdf's outline helper reads: the entries of the 51st level get
// no children.
constexpr int kDeepestRead = 50;

// qpdf 11.3's outline helper follows the /Next links of an entry's children
// without noticing when they come round again (it notices at the top level
// only): it would read such an outline for ever. Before it reads, each list
// of entries is walked as it walks them, and ended where it comes to an
// entry met before (one of the list, an entry above it, or one read
// elsewhere), as other readers end it: the link that leads there is taken
// away until the reading is done.
class OutlineLoopCut {
public:
    explicit OutlineLoopCut(Handle outlines) {
        // The helper reads the root as no entry; as an entry again it would
        // bring the whole outline below itself.
        if (outlines.isIndirect())
            m_seen.insert(outlines.getObjGen());
        walkChildren(outlines, 1);
    }
    ~OutlineLoopCut() {
        for (auto it = m_cut.rbegin(); it != m_cut.rend(); ++it)
            it->holder.replaceKey(it->key, it->value);
    }
    OutlineLoopCut(const OutlineLoopCut&) = delete;
    OutlineLoopCut& operator=(const OutlineLoopCut&) = delete;

private:
    struct Cut {
        Handle holder;
        std::string key;
        Handle value;
    };

    // As the helper reads item at depth: not beyond its deepest level, and
    // the children of an entry only the first time it meets it.
    void walk(Handle item, int depth) {
        if (depth > kDeepestRead || !m_seen.insert(item.getObjGen()).second || !item.isDictionary())
            return;
        walkChildren(item, depth + 1);
    }

    void walkChildren(Handle parent, int depth) {
        std::set<QPDFObjGen> chain; // beyond the deepest level, entries are not marked met
        Handle holder = parent;
        std::string key = "/First";
        for (Handle kid = parent.getKey(key); !kid.isNull();) {
            if (kid.isIndirect() &&
                (m_seen.count(kid.getObjGen()) || !chain.insert(kid.getObjGen()).second)) {
                m_cut.push_back({holder, key, holder.getKey(key)});
                holder.removeKey(key);
                return;
            }
            walk(kid, depth);
            if (!kid.isDictionary())
                return;
            holder = kid;
            key = "/Next";
            kid = kid.getKey(key);
        }
    }

    std::set<QPDFObjGen> m_seen;
    std::vector<Cut> m_cut; // in the order taken away
};

// A number, name, boolean or null as the file writes it; null for anything
// else, which no destination holds.
std::string scalarText(Handle value) {
    return value.isScalar() && !value.isIndirect() && !value.isString() ? value.unparse()
                                                                        : std::string("null");
}

} // namespace

struct OutlineNode {
    std::string title;              // UTF-8, for the window
    std::string titleBytes;         // as the document holds it (PDFDocEncoding or UTF-16)
    int page = -1;                  // 0-based index of the page it leads to, -1 for none
    std::vector<std::string> place; // the destination after its page ("/XYZ", "72", ...)
    bool open = false;
    int flags = -1;             // /F: 1 italic, 2 bold; -1 when not given
    std::vector<double> colour; // /C: red, green, blue; empty when not given
    std::vector<OutlineNode> kids;
};

namespace {

// An entry of the new file's outline: a source entry, and where it leads.
struct KeptEntry {
    const OutlineNode* node = nullptr;
    Handle page; // in the new file
    const std::vector<std::string>* place = nullptr;
    std::vector<KeptEntry> kids;
};

// The entries of items that have not been met before, each with its page
// found in pageIndex, and their children below them.
std::vector<OutlineNode> readEntries(const std::vector<QPDFOutlineObjectHelper>& items,
                                     const std::map<QPDFObjGen, int>& pageIndex,
                                     std::set<QPDFObjGen>& taken) {
    std::vector<OutlineNode> nodes;
    for (QPDFOutlineObjectHelper item : items) {
        Handle entry = item.getObjectHandle();
        if (!entry.isDictionary() ||
            (entry.isIndirect() && !taken.insert(entry.getObjGen()).second))
            continue;
        OutlineNode node;
        Handle title = entry.getKey("/Title");
        if (title.isString()) {
            node.title = item.getTitle();
            node.titleBytes = title.getStringValue();
        }
        Handle dest = item.getDest();
        // A named destination may be a dictionary holding it as /D, which
        // qpdf 11.3 answers as it is.
        if (dest.isDictionary())
            dest = dest.getKey("/D");
        Handle target =
            dest.isArray() && dest.getArrayNItems() > 0 ? dest.getArrayItem(0) : Handle();
        if (target.isInitialized() && target.isIndirect()) {
            const auto found = pageIndex.find(target.getObjGen());
            if (found != pageIndex.end()) {
                node.page = found->second;
                for (int i = 1; i < dest.getArrayNItems(); ++i)
                    node.place.push_back(scalarText(dest.getArrayItem(i)));
            }
        }
        Handle count = entry.getKey("/Count");
        node.open = count.isInteger() && item.getCount() > 0;
        Handle flags = entry.getKey("/F");
        if (flags.isInteger())
            node.flags = flags.getIntValueAsInt();
        Handle colour = entry.getKey("/C");
        if (colour.isArray() && colour.getArrayNItems() == 3) {
            for (Handle part : colour.aitems())
                node.colour.push_back(part.isNumber() ? part.getNumericValue() : 0.0);
        }
        node.kids = readEntries(item.getKids(), pageIndex, taken);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// The top of the view a destination names after its page ("/XYZ", "72",
// "700", "null"): none for the page as a whole, or a top left as it was.
std::optional<double> topOf(const std::vector<std::string>& place) {
    if (place.empty())
        return std::nullopt;
    const std::string& kind = place.front();
    const size_t at = kind == "/XYZ"                        ? 2
                      : kind == "/FitH" || kind == "/FitBH" ? 1
                      : kind == "/FitR"                     ? 4
                                                            : 0;
    if (at == 0 || at >= place.size())
        return std::nullopt;
    // Read in the C locale, as the file writes numbers; null keeps the top
    // as the viewer has it.
    bool ok = false;
    const double top = QByteArray::fromStdString(place[at]).toDouble(&ok);
    return ok ? std::optional<double>(top) : std::nullopt;
}

// The entries of nodes as the window shows them.
std::vector<OutlineEntry> entriesOf(const std::vector<OutlineNode>& nodes) {
    std::vector<OutlineEntry> entries;
    for (const OutlineNode& node : nodes) {
        OutlineEntry entry;
        entry.children = entriesOf(node.kids);
        if (node.page >= 0) {
            entry.page = node.page + 1;
            entry.top = topOf(node.place);
        } else if (!entry.children.empty()) {
            entry.page = entry.children.front().page;
            entry.top = entry.children.front().top;
        } else {
            continue;
        }
        entry.title = QString::fromStdString(node.title);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

SourceOutline::SourceOutline(LoadedDocument& source) {
    QPDF& pdf = source.pdf();
    try {
        Handle outlines = pdf.getRoot().getKey("/Outlines");
        if (!outlines.isDictionary())
            return;
        std::map<QPDFObjGen, int> pageIndex;
        const std::vector<QPDFObjGen> pages = source.pageObjects();
        for (size_t i = 0; i < pages.size(); ++i)
            pageIndex.emplace(pages[i], int(i));
        OutlineLoopCut cut(outlines);
        QPDFOutlineDocumentHelper helper(pdf);
        std::set<QPDFObjGen> taken;
        m_top = readEntries(helper.getTopLevelOutlines(), pageIndex, taken);
    } catch (const std::exception&) {
        // An outline that cannot be read is no outline.
        m_top.clear();
    }
}

SourceOutline::~SourceOutline() = default;

std::vector<OutlineEntry> SourceOutline::entries() const {
    return entriesOf(m_top);
}

namespace {

// The kept entries of nodes: those whose page newPageOf holds, and those
// with kept entries below them.
std::vector<KeptEntry> keptOf(const std::vector<OutlineNode>& nodes,
                              const std::map<int, Handle>& newPageOf) {
    std::vector<KeptEntry> kept;
    for (const OutlineNode& node : nodes) {
        KeptEntry entry;
        entry.node = &node;
        entry.kids = keptOf(node.kids, newPageOf);
        const auto page = node.page >= 0 ? newPageOf.find(node.page) : newPageOf.end();
        if (page != newPageOf.end()) {
            entry.page = page->second;
            entry.place = &node.place;
        } else if (!entry.kids.empty()) {
            entry.page = entry.kids.front().page;
            entry.place = entry.kids.front().place;
        } else {
            continue;
        }
        kept.push_back(std::move(entry));
    }
    return kept;
}

// Writes entries as the children of parent; answers how many entries below
// parent show while it is open (each entry, and those below the open ones).
int writeEntries(QPDF& out, const std::vector<KeptEntry>& entries, Handle parent) {
    int shown = 0;
    Handle previous;
    for (const KeptEntry& entry : entries) {
        Handle item = out.makeIndirectObject(Handle::newDictionary());
        item.replaceKey("/Title", Handle::newString(entry.node->titleBytes));
        item.replaceKey("/Parent", parent);
        std::vector<Handle> dest{entry.page};
        for (const std::string& part : *entry.place)
            dest.push_back(Handle::parse(part));
        item.replaceKey("/Dest", Handle::newArray(dest));
        if (entry.node->flags >= 0)
            item.replaceKey("/F", Handle::newInteger(entry.node->flags));
        if (!entry.node->colour.empty()) {
            std::vector<Handle> colour;
            for (double part : entry.node->colour)
                colour.push_back(Handle::newReal(part, 4));
            item.replaceKey("/C", Handle::newArray(colour));
        }
        ++shown;
        if (!entry.kids.empty()) {
            const int below = writeEntries(out, entry.kids, item);
            // Positive while open, negative while closed.
            item.replaceKey("/Count", Handle::newInteger(entry.node->open ? below : -below));
            if (entry.node->open)
                shown += below;
        }
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        } else {
            parent.replaceKey("/First", item);
        }
        previous = item;
    }
    if (previous.isInitialized())
        parent.replaceKey("/Last", previous);
    return shown;
}

} // namespace

void SourceOutline::copyInto(QPDF& out, const std::vector<int>& pages,
                             const std::vector<QPDFObjectHandle>& newPages) const {
    if (m_top.empty())
        return;
    std::map<int, Handle> newPageOf;
    for (size_t i = 0; i < pages.size() && i < newPages.size(); ++i)
        newPageOf.emplace(pages[i] - 1, newPages[i]);
    const std::vector<KeptEntry> kept = keptOf(m_top, newPageOf);
    if (kept.empty())
        return;
    Handle outlines = out.makeIndirectObject(Handle::newDictionary());
    outlines.replaceKey("/Type", Handle::newName("/Outlines"));
    outlines.replaceKey("/Count", Handle::newInteger(writeEntries(out, kept, outlines)));
    out.getRoot().replaceKey("/Outlines", outlines);
}

} // namespace engine
