// Hypertext: the links a document carries in its markers of the type "Hypertext", and what the
// host does when the user clicks one. A link's text is a command and its target: "openObjectId
// PATH:5 ID" (the element with the unique id ID of the document at PATH) or "openlink
// PATH:firstpage" (that document's first page).
#include "emu_hypertext.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

#include "emu_docs_control.h"
#include "emu_internal.h"
#include "emu_model.h"

namespace emu {

namespace {

// The paragraph a marker stands in.
Paragraph *pgfOf(const Marker *m) { return m->pgf ? m->pgf : m->elem ? m->elem->pgf : nullptr; }

Element *withUniqueId(Element *e, int32_t id) {
    for (; e; e = e->next) {
        if (e->uniqueId == id && !e->isText())
            return e;
        if (Element *found = withUniqueId(e->first, id))
            return found;
    }
    return nullptr;
}

} // namespace

bool isHypertextMarker(const Marker *m) {
    auto *type = m->type ? objAs<Named>(m->type) : nullptr;
    return type && type->name == "Hypertext";
}

std::vector<const Marker *> hypertextMarkers(Document *doc) {
    // paragraphs in document order: the flows in order, each from its first paragraph
    std::map<const Paragraph *, size_t> order;
    for (Flow *f : doc->flows)
        for (Paragraph *p = firstPgfOf(f); p; p = nextPgfInOrder(p))
            order.emplace(p, order.size());
    std::vector<const Marker *> links;
    for (const Marker *m : doc->markers)
        if (isHypertextMarker(m) && order.count(pgfOf(m)))
            links.push_back(m);
    std::stable_sort(links.begin(), links.end(), [&](const Marker *a, const Marker *b) {
        size_t pa = order[pgfOf(a)], pb = order[pgfOf(b)];
        return pa != pb ? pa < pb : a->offset < b->offset;
    });
    return links;
}

bool parseHypertext(const std::string &text, HypertextTarget &out) {
    out = HypertextTarget{};
    size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return false;
    std::string command = text.substr(0, blank), target = text.substr(blank + 1);
    size_t colon = target.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    out.path = target.substr(0, colon);
    std::string where = target.substr(colon + 1);
    if (command == "openlink" && where == "firstpage")
        return true;
    if (command != "openObjectId" || where.rfind("5 ", 0) != 0)
        return false;
    char *end = nullptr;
    long id = std::strtol(where.c_str() + 2, &end, 10);
    if (where.size() == 2 || *end || id <= 0 || id > INT32_MAX)
        return false;
    out.uniqueId = static_cast<int32_t>(id);
    return true;
}

std::vector<std::string> hypertextLinks(FdkObjectId docId) {
    std::vector<std::string> out;
    if (Document *doc = docOf(docId))
        for (const Marker *m : hypertextMarkers(doc))
            out.push_back(m->text);
    return out;
}

FdkObjectId followHypertextLink(FdkObjectId docId, int nth, std::string &reason) {
    Document *doc = docOf(docId);
    std::vector<const Marker *> links = doc ? hypertextMarkers(doc) : std::vector<const Marker *>{};
    if (nth < 1 || static_cast<size_t>(nth) > links.size()) {
        reason = links.empty() ? "it has no links" : "it has " + std::to_string(links.size()) + " link" +
                                                        (links.size() == 1 ? "" : "s");
        return 0;
    }
    HypertextTarget target;
    const std::string text = links[static_cast<size_t>(nth) - 1]->text;
    if (!parseHypertext(text, target)) {
        reason = "the link \"" + text + "\" is not one the host follows";
        return 0;
    }
    // The document comes to the front, opened as the user opens it when it is not open.
    FdkObjectId shown = userOpen(target.path);
    Document *to = docOf(shown);
    if (!to) {
        reason = "cannot open " + target.path + ": " + lastOpenFailure();
        return 0;
    }
    if (!target.uniqueId) {
        // the first page: the insertion point at the start of the main flow
        Paragraph *first = to->mainFlow ? firstPgfOf(to->mainFlow) : nullptr;
        setTextSelection(to, first ? FdkTextRange{{first->id, 0}, {first->id, 0}} : FdkTextRange{});
        return shown;
    }
    Element *e = nullptr;
    for (Flow *f : to->flows)
        if (!e && f->structured)
            e = withUniqueId(f->root, target.uniqueId);
    if (!e) {
        reason = fileNameOf(to->path) + " has no element with the unique id " + std::to_string(target.uniqueId);
        return 0;
    }
    if (e->parent) {
        FdkObjectId next = e->next ? e->next->id : 0;
        setElementSelection(to, FdkElementRange{{e->parent->id, e->id, 0}, {e->parent->id, next, 0}});
    } else {
        setTextSelection(to, elementTextRange(e));
    }
    return shown;
}

} // namespace emu
