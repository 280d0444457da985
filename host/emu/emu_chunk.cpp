// How text is held: a chunk of text is UTF-8 bytes with the characters' properties as runs
// (offsets count characters; a chunk of ASCII text, bytes and characters alike, is indexed
// directly, any other is scanned); texts many objects share are kept once.
#include <vector>

#include "emu_model.h"

namespace emu {

namespace {

// Bytes of the UTF-8 sequence a lead byte starts (as toU8 writes them).
inline size_t sequenceLength(unsigned char c) { return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4; }

bool allAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

uint64_t Chunk::clearings = 0;

// The shared texts in the order first met, side by side in blocks that never move, and a flat
// table of them by hash: each slot 32 bits of the text's hash above its index + 1 (0 an empty
// slot), at most half full, grown without reading the texts again.
// Speed: halves "wide open/100000" (and takes 45% off its plain XML row) against a table of one
// node per text, whose look-ups of 100,000 names missed the caches three times each.
struct SharedText::Pool {
    static constexpr size_t kBlock = 256;
    std::vector<std::vector<Entry>> blocks; // each with room for kBlock texts
    size_t count = 0;
    std::vector<uint64_t> slots;
    size_t last = 0; // the index of the text given last
    const Entry &at(size_t i) const { return blocks[i / kBlock][i % kBlock]; }
};

namespace {

void placeText(std::vector<uint64_t> &slots, uint64_t slot) {
    size_t mask = slots.size() - 1, i = static_cast<uint32_t>(slot >> 32) & mask;
    while (slots[i])
        i = (i + 1) & mask;
    slots[i] = slot;
}

} // namespace

const SharedText::Entry &SharedText::intern(std::string_view t) {
    // Never destroyed: objects held by other statics may still read their texts at exit.
    static auto *pool = new Pool;
    // Speed: texts are asked for again in the order they were first met (the names of a file's
    // attributes), so the one after the last given is tried first, without the table (two fifths
    // of "wide open plain xml/100000": each slot read there missed the caches).
    if (pool->last + 1 < pool->count && pool->at(pool->last + 1).first == t)
        return pool->at(++pool->last);
    if (2 * (pool->count + 1) > pool->slots.size()) {
        std::vector<uint64_t> grown(pool->slots.empty() ? 64 : 2 * pool->slots.size(), 0);
        for (uint64_t slot : pool->slots)
            if (slot)
                placeText(grown, slot);
        pool->slots.swap(grown);
    }
    uint64_t full = TextHash{}(t);
    uint32_t hash = static_cast<uint32_t>(full >> 32 ^ full);
    size_t mask = pool->slots.size() - 1, i = hash & mask;
    for (; pool->slots[i]; i = (i + 1) & mask) {
        uint64_t slot = pool->slots[i];
        if (static_cast<uint32_t>(slot >> 32) == hash) {
            size_t index = (slot & 0xFFFFFFFFu) - 1;
            if (pool->at(index).first == t) {
                pool->last = index;
                return pool->at(index);
            }
        }
    }
    if (pool->count % Pool::kBlock == 0) {
        pool->blocks.emplace_back();
        pool->blocks.back().reserve(Pool::kBlock);
    }
    pool->blocks.back().emplace_back(std::string(t), Position{});
    pool->slots[i] = (uint64_t{hash} << 32) | ++pool->count;
    pool->last = pool->count - 1;
    return pool->blocks.back().back();
}

size_t Chunk::byteAt(int32_t i) const {
    if (static_cast<size_t>(length_) == bytes_.size())
        return static_cast<size_t>(i);
    size_t at = 0;
    for (int32_t k = 0; k < i && at < bytes_.size(); k++)
        at += sequenceLength(static_cast<unsigned char>(bytes_[at]));
    return at;
}

std::string Chunk::utf8(int32_t from, int32_t to) const {
    from = std::max(from, 0);
    to = std::min(to, length_);
    if (from >= to)
        return std::string();
    size_t a = byteAt(from), b = byteAt(to);
    return bytes_.substr(a, b - a);
}

std::u32string Chunk::text(int32_t from, int32_t to) const { return toU32(utf8(from, to)); }

uint32_t Chunk::propsAt(int32_t i) const {
    settle();
    if (!more_)
        return length_ == 0 ? 0 : props0_;
    auto it = std::upper_bound(more_->begin(), more_->end(), i, [](int32_t at, const PropRun &r) { return at < r.from; });
    return it == more_->begin() ? props0_ : (it - 1)->props;
}

std::vector<PropRun> Chunk::allRuns() const {
    std::vector<PropRun> runs;
    int32_t count = runCount();
    runs.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; k++)
        runs.push_back(run(k));
    return runs;
}

std::vector<PropRun> Chunk::splitRuns(int32_t from, int32_t to) const {
    std::vector<PropRun> runs;
    int32_t count = runCount();
    runs.reserve(static_cast<size_t>(count) + 2);
    for (int32_t k = 0; k < count; k++) {
        PropRun r = run(k);
        int32_t end = k + 1 < count ? run(k + 1).from : length_;
        runs.push_back(r);
        for (int32_t cut : {from, to})
            if (cut > r.from && cut < end && cut > runs.back().from)
                runs.push_back(PropRun{cut, r.props});
    }
    return runs;
}

// A chunk joins its document as it is: the document's earlier clearings are not its own.
void Chunk::setOwner(Element *textNode) {
    settle();
    owner_ = reinterpret_cast<uintptr_t>(textNode);
    settledAt_ = clearings;
}

void Chunk::setOwner(Paragraph *pgf) {
    settle();
    owner_ = pgf ? reinterpret_cast<uintptr_t>(pgf) | kOwnerPgf : 0;
    settledAt_ = clearings;
}

void Chunk::settleSlow() const {
    const Document *doc = nullptr;
    if (Element *e = node())
        doc = e->doc;
    else if (Paragraph *p = ownerPgf())
        doc = p->doc;
    bool cleared = doc && settledAt_ < doc->clearedAt;
    // Settling changes what the chunk holds only as the clearing would have: no chunk is made const.
    auto *self = const_cast<Chunk *>(this);
    self->settledAt_ = clearings;
    if (cleared) {
        const std::vector<uint32_t> &to = doc->clearedEntry;
        self->mapSettled(0, length_, [&to](uint32_t idx) { return idx < to.size() ? to[idx] : idx; });
    }
}

void Chunk::storeRuns(std::vector<PropRun> runs) {
    // The runs kept are gathered in place at the list's front: runs[0, kept).
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); i++) {
        PropRun r = runs[i];
        if (r.from >= length_)
            break;
        if (kept > 0 && runs[kept - 1].from == r.from)
            kept--;
        if (kept == 0 || runs[kept - 1].props != r.props)
            runs[kept++] = r;
    }
    if (kept == 0) {
        props0_ = 0;
        more_.reset();
        return;
    }
    props0_ = runs[0].props;
    if (kept == 1) {
        more_.reset();
    } else {
        if (!more_)
            more_ = std::make_unique<std::vector<PropRun>>();
        more_->assign(runs.begin() + 1, runs.begin() + static_cast<std::ptrdiff_t>(kept));
    }
}

void Chunk::assign(const std::u32string &text, uint32_t props) {
    bytes_ = toU8(text);
    length_ = static_cast<int32_t>(text.size());
    props0_ = length_ ? props : 0;
    more_.reset();
    settledAt_ = clearings;
}

void Chunk::appendUtf8(std::string_view text, uint32_t props) {
    if (text.empty())
        return;
    settle();
    if (length_ == 0)
        props0_ = props;
    else if (props != run(runCount() - 1).props) {
        if (!more_)
            more_ = std::make_unique<std::vector<PropRun>>();
        more_->push_back(PropRun{length_, props});
    }
    if (allAscii(text)) {
        bytes_ += text;
        length_ += static_cast<int32_t>(text.size());
    } else {
        // the characters as toU32 reads them, written back as toU8 writes them
        std::u32string chars = toU32(std::string(text));
        bytes_ += toU8(chars);
        length_ += static_cast<int32_t>(chars.size());
    }
}

void Chunk::insert(int32_t pos, const std::string &utf8, int32_t chars, uint32_t props) {
    pos = std::clamp(pos, 0, length_);
    int32_t n = chars;
    if (n == 0)
        return;
    settle();
    bool sameProps = length_ > 0 && !more_ && props == props0_;
    std::vector<PropRun> runs;
    if (!sameProps) {
        // The runs moved past the new text, the run it falls inside cut around it.
        int32_t count = runCount();
        runs.reserve(static_cast<size_t>(count) + 3);
        for (int32_t k = 0; k < count; k++) {
            PropRun r = run(k);
            int32_t end = k + 1 < count ? run(k + 1).from : length_;
            if (r.from < pos && pos < end) {
                runs.push_back(r);
                runs.push_back(PropRun{pos, props});
                runs.push_back(PropRun{pos + n, r.props});
                continue;
            }
            if (r.from == pos)
                runs.push_back(PropRun{pos, props});
            runs.push_back(PropRun{r.from >= pos ? r.from + n : r.from, r.props});
        }
        if (length_ == 0 || pos == length_)
            runs.push_back(PropRun{pos, props});
    }
    bytes_.insert(byteAt(pos), utf8);
    length_ += n;
    if (!sameProps)
        storeRuns(std::move(runs));
}

void Chunk::erase(int32_t from, int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, length_);
    if (from >= to)
        return;
    settle();
    std::vector<PropRun> runs;
    if (more_) {
        for (const PropRun &r : allRuns())
            runs.push_back(PropRun{r.from < from ? r.from : r.from < to ? from : r.from - (to - from), r.props});
    } else {
        runs.push_back(PropRun{0, props0_});
    }
    size_t a = byteAt(from), b = byteAt(to);
    bytes_.erase(a, b - a);
    length_ -= to - from;
    storeRuns(std::move(runs));
}

void Chunk::splitInto(int32_t at, Chunk &tail) {
    at = std::clamp(at, 0, length_);
    settle();
    std::vector<PropRun> runs = splitRuns(at, at), head, rest;
    for (const PropRun &r : runs)
        (r.from < at ? head : rest).push_back(PropRun{r.from < at ? r.from : r.from - at, r.props});
    size_t cut = byteAt(at);
    tail.bytes_ = bytes_.substr(cut);
    tail.length_ = length_ - at;
    tail.more_.reset();
    tail.storeRuns(std::move(rest));
    tail.settledAt_ = clearings;
    bytes_.erase(cut);
    length_ = at;
    storeRuns(std::move(head));
}

void Chunk::setProps(int32_t from, int32_t to, uint32_t props) {
    from = std::max(from, 0);
    to = std::min(to, length_);
    if (from >= to)
        return;
    if (from == 0 && to == length_) {
        props0_ = props;
        more_.reset();
        settledAt_ = clearings;
        return;
    }
    settle();
    std::vector<PropRun> runs = splitRuns(from, to);
    for (PropRun &r : runs)
        if (r.from >= from && r.from < to)
            r.props = props;
    storeRuns(std::move(runs));
}

} // namespace emu
