#include "PageCopy.h"

#include "AtomicFile.h"
#include "Errors.h"
#include "LoadedDocument.h"
#include "Outline.h"
#include "PageAnalysis.h"
#include "ResourcePruning.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace engine {

namespace {

using Handle = QPDFObjectHandle;

// Puts one entry of a page dictionary back as it was when it goes out of
// scope.
class AttributeRestorer {
public:
    AttributeRestorer(Handle page, const char* key)
        : m_page(std::move(page)), m_key(key), m_had(m_page.hasKey(key)),
          m_value(m_page.getKey(key)) {}
    ~AttributeRestorer() {
        if (m_had)
            m_page.replaceKey(m_key, m_value);
        else
            m_page.removeKey(m_key);
    }
    AttributeRestorer(const AttributeRestorer&) = delete;
    AttributeRestorer& operator=(const AttributeRestorer&) = delete;

private:
    Handle m_page;
    const char* m_key;
    bool m_had;
    Handle m_value;
};

// The annotations of page that are dictionaries; broken is set when its
// /Annots holds anything else (null, a missing object, a number, a stream),
// which the copy cannot take.
std::vector<Handle> annotationsOf(Handle page, bool& broken) {
    std::vector<Handle> good;
    broken = false;
    Handle annots = page.getKey("/Annots");
    if (!annots.isArray())
        return good;
    for (Handle annotation : annots.aitems()) {
        if (annotation.isDictionary())
            good.push_back(annotation);
        else
            broken = true;
    }
    return good;
}

// Where a link leads, as its file gives it: its /Dest, or the /D of its
// GoTo action (an array, or the name of a named destination); null for a
// link that goes nowhere in the document (a web address, another file).
Handle destinationOf(Handle annotation) {
    Handle dest = annotation.getKey("/Dest");
    if (dest.isNull()) {
        Handle action = annotation.getKey("/A");
        if (action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo"))
            dest = action.getKey("/D");
    }
    return dest;
}

// Gives annotation the destination dest where it had its own.
void setDestination(Handle annotation, Handle dest) {
    if (annotation.hasKey("/Dest")) {
        annotation.replaceKey("/Dest", dest);
        return;
    }
    Handle action = annotation.getKey("/A");
    if (action.isDictionary())
        action.replaceKey("/D", dest);
}

// qpdf 11.3 can leave an uninitialised handle inside the new document when
// a form's /DR is the page tree (fixCopiedAnnotations); writing or destroying
// the document then dereferences it. Such values are dropped from the direct
// objects of every indirect object (references are not followed).
void dropUninitialised(Handle object, int depth) {
    if (depth > 64)
        return;
    if (object.isStream())
        object = object.getDict();
    if (object.isDictionary()) {
        for (const auto& [key, value] : object.getDictAsMap()) {
            if (!value.isInitialized())
                object.removeKey(key);
            else if (!value.isIndirect())
                dropUninitialised(value, depth + 1);
        }
    } else if (object.isArray()) {
        for (int i = object.getArrayNItems() - 1; i >= 0; --i) {
            const Handle item = object.getArrayItem(i);
            if (!item.isInitialized())
                object.eraseItem(i);
            else if (!item.isIndirect())
                dropUninitialised(item, depth + 1);
        }
    }
}

void dropUninitialised(QPDF& pdf) {
    for (Handle object : pdf.getAllObjects())
        if (object.isInitialized())
            dropUninitialised(object, 0);
}

// Scrubs a new document with form fields before it is destroyed, when the
// copy failed before its own scrub.
struct ScrubBeforeDestruction {
    QPDF& pdf;
    bool active;
    ~ScrubBeforeDestruction() {
        if (!active)
            return;
        try {
            dropUninitialised(pdf);
        } catch (...) {
        }
    }
};

Handle copyForeign(QPDF& to, Handle object) {
    if (object.isIndirect()) {
        // qpdf copies no page tree node (it answers an empty handle).
        Handle copy = to.copyForeignObject(object);
        return copy.isInitialized() ? copy : Handle::newNull();
    }
    if (object.isDictionary() || object.isArray()) {
        Handle copy = object.isDictionary() ? Handle::newDictionary() : Handle::newArray();
        if (object.isDictionary()) {
            for (const auto& key : object.getKeys())
                copy.replaceKey(key, copyForeign(to, object.getKey(key)));
        } else {
            for (const auto& item : object.aitems())
                copy.appendItem(copyForeign(to, item));
        }
        return copy;
    }
    // A direct value still belongs to its file: write it out and read it back.
    return object.isScalar() ? Handle::parse(object.unparseBinary()) : Handle::newNull();
}

// The version a copy of in declares at least: the source's, where it is one
// a PDF can have. A header that declares none ("%PDF-1.7999999999999999",
// which qpdf's writer cannot even compare) does not count: a 1.x or 2.x
// document gets the last version of its kind, which every feature of that
// kind needs at most; anything else gets what the copy itself needs.
struct Version {
    std::string version; // empty: none
    int extensionLevel = 0;
};

Version leastVersionOf(QPDF& in) {
    const std::string declared = in.getPDFVersion();
    const size_t dot = declared.find('.');
    if (dot == std::string::npos)
        return {};
    // Each part a number, of any length, without its leading zeros.
    const auto number = [](std::string text, std::string& digits) {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        digits = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
        return true;
    };
    std::string major;
    std::string minor;
    if (!number(declared.substr(0, dot), major) || !number(declared.substr(dot + 1), minor))
        return {};
    if (major == "1" && minor.size() == 1 && minor <= "7")
        return {declared, minor == "7" ? std::max(0, in.getExtensionLevel()) : 0};
    if (major == "1")
        return {"1.7", 0};
    if (major == "2")
        return {"2.0", 0};
    return {};
}

// How a copy is written: streams that are already compressed are copied as
// they are, without object streams (quicker to write, and every reader reads
// them), at the source's PDF version at least and with its encryption.
void applyCopyPreset(QPDFWriter& w, QPDF& in) {
    w.setDecodeLevel(qpdf_dl_none);
    w.setCompressStreams(true);
    w.setObjectStreamMode(qpdf_o_disable);
    const Version least = leastVersionOf(in);
    if (!least.version.empty())
        w.setMinimumPDFVersion(least.version, least.extensionLevel);
    if (in.isEncrypted())
        w.copyEncryptionParameters(in);
}

} // namespace

struct PageCopier::CopiedPage {
    Handle from;
    std::vector<Handle> annotations; // those of from that were copied, in order
    Handle to;
};

PageCopier::PageCopier(LoadedDocument& source)
    : m_source(source), m_pruner(std::make_unique<ResourcePruner>()) {}

PageCopier::~PageCopier() = default;

void PageCopier::copy(const std::vector<int>& pages, const Destination& destination) {
    AtomicFile file(destination, FileAccess::Shared);
    write(pages, file);
    file.commit();
}

void PageCopier::write(const std::vector<int>& pages, AtomicFile& file) {
    write(pages, file, Outline::OfSeveralPages);
}

void PageCopier::write(const std::vector<int>& pages, AtomicFile& file, Outline outline) {
    try {
        writePages(pages, file, outline);
    } catch (const PdfError&) {
        throw; // the file cannot be written
    } catch (const std::bad_alloc&) {
        throw errors::outOfMemory(m_source.shownPath());
    } catch (const std::exception&) {
        // What qpdf could not get past lies in the pages copied, not in the
        // whole document: the other pages may well copy.
        throw errors::pagesDamaged(m_source.shownPath(), pages);
    }
}

void PageCopier::writePages(const std::vector<int>& pages, AtomicFile& file, Outline outline) {
    QPDF& in = m_source.pdf();
    const PageAnalysis& analysis = m_source.analysis();
    std::vector<Handle> from;
    from.reserve(pages.size());
    for (const int number : pages)
        from.push_back(m_source.page(number));
    m_source.listOnly(from);
    const bool hasForm = in.getRoot().getKey("/AcroForm").isDictionary();
    if (hasForm && !m_acroForm)
        m_acroForm = std::make_unique<QPDFAcroFormDocumentHelper>(in);
    if (!m_labels)
        m_labels = std::make_unique<QPDFPageLabelDocumentHelper>(in);

    QPDF out;
    out.emptyPDF();
    makeQuiet(out);
    ScrubBeforeDestruction scrub{out, hasForm};
    std::unique_ptr<QPDFAcroFormDocumentHelper> outForm;
    if (hasForm)
        outForm = std::make_unique<QPDFAcroFormDocumentHelper>(out);

    std::vector<CopiedPage> copied;
    for (size_t i = 0; i < pages.size(); ++i) {
        CopiedPage page;
        page.from = from[i];
        const PageAnalysis::Page& entry = analysis.pages.at(size_t(pages[i] - 1));
        bool broken = false;
        page.annotations = annotationsOf(page.from, broken);
        {
            // For the copy only, the source page gets back what it had: the
            // attributes it inherits from the page tree, its resources
            // pruned, and its annotations without the broken ones (the
            // pruned copies of shared dictionaries must not pile up on the
            // pages of a long run).
            std::vector<std::unique_ptr<AttributeRestorer>> restorers;
            for (size_t key = 0; key < kInheritedKeys.size(); ++key) {
                if (key != 0 && !page.from.getKey(kInheritedKeys[key]).isNull())
                    continue;
                restorers.push_back(
                    std::make_unique<AttributeRestorer>(page.from, kInheritedKeys[key]));
                if (!page.from.getKey(kInheritedKeys[key]).isNull())
                    continue;
                Handle value = inheritedValue(in, page.from, entry, key);
                if (!value.isNull())
                    page.from.replaceKey(kInheritedKeys[key], value);
            }
            std::optional<AttributeRestorer> annotations;
            if (broken) {
                annotations.emplace(page.from, "/Annots");
                page.from.replaceKey("/Annots", Handle::newArray(page.annotations));
            }
            if (analysis.sharesResources)
                m_pruner->prune(page.from);
            // Copied first, then added: adding a page of another document
            // makes qpdf push the inherited attributes onto every page of
            // that document.
            out.addPage(out.copyForeignObject(page.from), false);
            page.to = out.getAllPages().back();
            if (outForm)
                outForm->fixCopiedAnnotations(page.to, page.from, *m_acroForm);
        }
        copied.push_back(page);
    }
    relink(copied, out);
    if (pages.size() > 1 || outline == Outline::Kept)
        copyOutline(pages, copied, out);
    if (hasForm) {
        dropUninitialised(out);
        // Scrubbed: what follows adds no form field.
        scrub.active = false;
    }

    if (m_labels->hasPageLabels()) {
        // One label range per run of consecutive pages.
        std::vector<Handle> nums;
        for (size_t i = 0; i < pages.size();) {
            size_t j = i;
            while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
                ++j;
            m_labels->getLabelsForPageRange(pages[i] - 1, pages[j] - 1, (long long)i, nums);
            i = j + 1;
        }
        Handle pageLabels = Handle::newDictionary();
        for (auto& entry : nums)
            entry = copyForeign(out, entry);
        pageLabels.replaceKey("/Nums", Handle::newArray(nums));
        out.getRoot().replaceKey("/PageLabels", pageLabels);
    }
    Handle info = in.getTrailer().getKey("/Info");
    if (info.isDictionary() && !info.isPagesObject() && !info.isPageObject()) {
        Handle copy = copyForeign(out, info);
        if (copy.isDictionary())
            out.getTrailer().replaceKey("/Info",
                                        copy.isIndirect() ? copy : out.makeIndirectObject(copy));
    }
    Handle metadata = in.getRoot().getKey("/Metadata");
    if (metadata.isStream() && metadata.isIndirect())
        out.getRoot().replaceKey("/Metadata", out.copyForeignObject(metadata));
    Handle lang = in.getRoot().getKey("/Lang");
    if (lang.isString())
        out.getRoot().replaceKey("/Lang", copyForeign(out, lang));

    AtomicFilePipeline pipe(file);
    QPDFWriter w(out);
    w.setOutputPipeline(&pipe);
    applyCopyPreset(w, in);
    w.write();
}

// A file of one page is a page, not a document: it gets no outline.
void PageCopier::copyOutline(const std::vector<int>& pages, const std::vector<CopiedPage>& copied,
                             QPDF& out) {
    if (!m_outline)
        m_outline = m_source.outline();
    std::vector<Handle> newPages;
    for (const CopiedPage& page : copied)
        newPages.push_back(page.to);
    m_outline->copyInto(out, pages, newPages);
}

Handle PageCopier::namedDestination(Handle name) {
    QPDF& in = m_source.pdf();
    Handle root = in.getRoot();
    Handle found;
    try {
        if (name.isName()) {
            Handle dests = root.getKey("/Dests");
            if (dests.isDictionary())
                found = dests.getKey(name.getName());
        } else if (name.isString()) {
            if (!m_namesLookedUp) {
                m_namesLookedUp = true;
                Handle names = root.getKey("/Names");
                Handle tree = names.isDictionary() ? names.getKey("/Dests") : Handle::newNull();
                if (tree.isDictionary())
                    m_namedDestinations =
                        std::make_unique<QPDFNameTreeObjectHelper>(tree, in, false);
            }
            if (m_namedDestinations)
                m_namedDestinations->findObject(name.getUTF8Value(), found);
        }
    } catch (const std::exception&) {
        // A broken name tree resolves nothing.
        return Handle::newNull();
    }
    if (found.isDictionary())
        found = found.getKey("/D");
    return found.isArray() ? found : Handle::newNull();
}

bool PageCopier::leadsElsewhere(Handle name, const std::map<QPDFObjGen, Handle>& newPages) {
    const PageAnalysis::NamedTargets& targets = m_source.analysis().destinations;
    if (!targets.named)
        return false;
    const std::map<std::string, QPDFObjGen>& byName =
        name.isName() ? targets.byName : targets.byString;
    const auto found = byName.find(name.isName() ? name.getName() : name.getUTF8Value());
    if (found == byName.end())
        return true; // leads nowhere
    return found->second.isIndirect() && newPages.count(found->second) == 0;
}

// Copying one page at a time cuts links to the other copied pages (qpdf does
// not follow references into other pages, it leaves null in their place):
// links to a page the new file holds are pointed at its new page, links to
// any other are dropped (a null destination is a dead link viewers complain
// about). Named destinations are resolved in the source, as the new file
// keeps none.
void PageCopier::relink(std::vector<CopiedPage>& copied, QPDF& out) {
    std::map<QPDFObjGen, Handle> newPageOf;
    for (const CopiedPage& page : copied)
        newPageOf[page.from.getObjGen()] = page.to;
    for (CopiedPage& page : copied) {
        Handle annots = page.to.getKey("/Annots");
        if (!annots.isArray() || annots.getArrayNItems() != int(page.annotations.size()))
            continue;
        std::vector<Handle> kept;
        bool dropped = false;
        for (size_t i = 0; i < page.annotations.size(); ++i) {
            Handle from = page.annotations[i];
            Handle to = annots.getArrayItem(int(i));
            Handle dest = from.getKey("/Subtype").isNameAndEquals("/Link") ? destinationOf(from)
                                                                           : Handle::newNull();
            if (dest.isNull()) {
                kept.push_back(to);
                continue;
            }
            // An explicit destination is an array; a dictionary holds one
            // as /D; a name or a string names one.
            const bool explicitArray = dest.isArray();
            if (dest.isDictionary())
                dest = dest.getKey("/D");
            if ((dest.isName() || dest.isString()) && leadsElsewhere(dest, newPageOf)) {
                dropped = true;
                continue;
            }
            if (dest.isName() || dest.isString())
                dest = namedDestination(dest);
            if (dest.isArray() && dest.getArrayNItems() > 0 && dest.getArrayItem(0).isInteger()) {
                kept.push_back(to); // a page number: for the viewer to read
                continue;
            }
            const Handle target =
                dest.isArray() && dest.getArrayNItems() > 0 ? dest.getArrayItem(0) : Handle();
            const auto newPage = target.isInitialized() && target.isIndirect()
                                     ? newPageOf.find(target.getObjGen())
                                     : newPageOf.end();
            if (newPage == newPageOf.end()) {
                dropped = true;
                continue;
            }
            if (!explicitArray) {
                // The new file resolves no names: it gets the array itself.
                std::vector<Handle> items{newPage->second};
                for (int k = 1; k < dest.getArrayNItems(); ++k)
                    items.push_back(copyForeign(out, dest.getArrayItem(k)));
                setDestination(to, Handle::newArray(items));
            } else {
                Handle copiedDest = destinationOf(to);
                if (copiedDest.isArray() && copiedDest.getArrayNItems() > 0)
                    copiedDest.setArrayItem(0, newPage->second);
            }
            kept.push_back(to);
        }
        if (!dropped)
            continue;
        if (kept.empty())
            page.to.removeKey("/Annots");
        else
            page.to.replaceKey("/Annots", Handle::newArray(kept));
    }
}

} // namespace engine
