// Small containers the model's objects keep their fields in, so that the many objects that set few
// of their fields stay small: texts shared by many objects (SharedText) and the positions of such
// names in a list (NameIndex), lists and texts most objects leave empty (SparseList, SparseText),
// an attribute's values in one piece (AttrValues), and a link to another object held as its serial
// (SerialLink).
#ifndef EMU_STORAGE_H
#define EMU_STORAGE_H

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emu_internal.h"

namespace emu {

// Texts hashed as they are given, so that a table keyed by strings is searched with a view, without
// a copy made to look for one held already.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view t) const { return std::hash<std::string_view>()(t); }
};

// A text of the few that many objects share (paragraph formats, attribute names): a pointer to
// one copy kept for the session's life.
class SharedText {
  public:
    SharedText() : text_(&intern(std::string_view())) {}
    SharedText(const std::string &t) : text_(&intern(t)) {}
    SharedText(const char *t) : text_(&intern(t ? t : "")) {}
    SharedText(std::string_view t) : text_(&intern(t)) {}
    const std::string &str() const { return text_->first; }
    operator const std::string &() const { return text_->first; }
    const char *c_str() const { return text_->first.c_str(); }
    bool empty() const { return text_->first.empty(); }
    bool operator==(const SharedText &o) const { return text_ == o.text_; }
    bool operator==(const std::string &o) const { return text_->first == o; }
    bool operator==(const char *o) const { return text_->first == o; }

  private:
    friend class NameIndex;
    // Where the text stands in the list a NameIndex was made of.
    struct Position {
        mutable uint64_t index = 0; // the NameIndex that wrote it (0: none)
        mutable uint32_t at = 0;
    };
    using Entry = std::pair<const std::string, Position>;
    struct Pool; // the texts kept (emu_chunk.cpp)
    static const Entry &intern(std::string_view t);
    const Entry *text_;
};

// The positions of the names of one list, each found in one step: the index writes a name's
// position into its shared text, marked with the index's number, so that a lookup needs neither a
// search of the list nor a table. Only the index made last answers (a later one takes over the
// names' positions): one at a time, each used before the next is made.
class NameIndex {
  public:
    NameIndex() : number_(++last_) {}
    // Records the name's position, unless the name has one here already (the first one stays).
    void add(const SharedText &name, uint32_t at) {
        const SharedText::Position &p = name.text_->second;
        if (p.index != number_) {
            p.index = number_;
            p.at = at;
        }
    }
    // The position recorded for the name, or -1.
    int64_t find(const SharedText &name) const {
        const SharedText::Position &p = name.text_->second;
        return p.index == number_ ? static_cast<int64_t>(p.at) : -1;
    }

  private:
    static inline uint64_t last_ = 0;
    uint64_t number_;
};

// A list most objects leave empty (attributes of an element, anchors of a paragraph): one
// pointer, the items and their count in one block once there is one.
template <class T> class SparseList {
  public:
    SparseList() = default;
    SparseList(const SparseList &o) {
        for (const T &x : o)
            push_back(x);
    }
    SparseList &operator=(const SparseList &o) {
        if (this != &o) {
            clear();
            for (const T &x : o)
                push_back(x);
        }
        return *this;
    }
    SparseList &operator=(std::vector<T> v) {
        clear();
        for (T &x : v)
            push_back(std::move(x));
        return *this;
    }
    ~SparseList() { clear(); }
    std::vector<T> items() const { return std::vector<T>(begin(), end()); }
    T *begin() { return block_ ? block_->items() : nullptr; }
    T *end() { return block_ ? block_->items() + block_->size : nullptr; }
    const T *begin() const { return block_ ? block_->items() : nullptr; }
    const T *end() const { return block_ ? block_->items() + block_->size : nullptr; }
    size_t size() const { return block_ ? block_->size : 0; }
    bool empty() const { return !block_; }
    void push_back(T x) {
        if (!block_ || block_->size == block_->capacity)
            grow(block_ ? block_->capacity * 2 : 1);
        new (block_->items() + block_->size) T(std::move(x));
        block_->size++;
    }
    // Room for n items in all, taken at once.
    void reserve(size_t n) {
        if (n > (block_ ? block_->capacity : 0))
            grow(static_cast<uint32_t>(n));
    }
    // Removes every item equal to x; the others keep their order.
    void remove(const T &x) {
        T *out = begin();
        for (T *in = begin(); in != end(); ++in)
            if (!(*in == x)) {
                if (out != in)
                    *out = std::move(*in);
                ++out;
            }
        size_t kept = static_cast<size_t>(out - begin());
        for (T *p = out; p != end(); ++p)
            p->~T();
        if (block_)
            block_->size = static_cast<uint32_t>(kept);
        if (kept == 0)
            clear();
    }
    void clear() {
        if (!block_)
            return;
        for (T *p = begin(); p != end(); ++p)
            p->~T();
        ::operator delete(block_);
        block_ = nullptr;
    }

  private:
    struct Block {
        uint32_t size, capacity;
        T *items() { return reinterpret_cast<T *>(reinterpret_cast<char *>(this) + kItems); }
    };
    static constexpr size_t kItems = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);
    void grow(uint32_t capacity) {
        auto *b = static_cast<Block *>(::operator new(kItems + capacity * sizeof(T)));
        b->size = 0;
        b->capacity = capacity;
        for (T *p = begin(); p != end(); ++p)
            new (b->items() + b->size++) T(std::move(*p));
        clear();
        block_ = b;
    }
    Block *block_ = nullptr;
};

// The values of an attribute set on an element: C texts one after another, each with its closing
// zero, in place when they fit (most attributes hold one short value), else in a block apart, so
// that reading an element's attributes touches one block. An attribute may hold no value at all.
class AttrValues {
  public:
    AttrValues() = default;
    AttrValues(const std::vector<std::string> &values);
    AttrValues(const AttrValues &o) { assign(o.bytes(), o.bytes_, o.count_); }
    AttrValues(AttrValues &&o) noexcept { take(o); }
    AttrValues &operator=(const AttrValues &o) {
        if (this != &o)
            assign(o.bytes(), o.bytes_, o.count_);
        return *this;
    }
    AttrValues &operator=(AttrValues &&o) noexcept {
        if (this != &o) {
            clear();
            take(o);
        }
        return *this;
    }
    ~AttrValues() { clear(); }
    // The values of a kit list (a null entry stands for "").
    static AttrValues of(const char *const *texts, size_t n);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The values' texts one after another, each with its closing zero.
    const char *bytes() const { return bytes_ <= kInline ? inline_ : heap_; }
    // Bytes held in place.
    static constexpr uint32_t kInline = 16;
    std::vector<std::string> list() const { return std::vector<std::string>(begin(), end()); }
    std::string operator[](size_t i) const;
    bool operator==(const AttrValues &o) const {
        return count_ == o.count_ && bytes_ == o.bytes_ && std::memcmp(bytes(), o.bytes(), bytes_) == 0;
    }

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        explicit const_iterator(const char *at = nullptr) : at_(at) {}
        std::string operator*() const { return std::string(at_); }
        const_iterator &operator++() {
            at_ += std::strlen(at_) + 1;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return at_ == o.at_; }
        bool operator!=(const const_iterator &o) const { return at_ != o.at_; }

      private:
        const char *at_;
    };
    const_iterator begin() const { return const_iterator(bytes()); }
    const_iterator end() const { return const_iterator(bytes() + bytes_); }

  private:
    char *reserve(uint32_t bytes);
    void assign(const char *bytes, uint32_t n, uint32_t count) {
        std::memcpy(reserve(n), bytes, n);
        count_ = count;
    }
    void take(AttrValues &o) {
        count_ = o.count_;
        bytes_ = o.bytes_;
        if (bytes_ > kInline)
            heap_ = o.heap_;
        else
            std::memcpy(inline_, o.inline_, kInline);
        o.count_ = o.bytes_ = 0;
    }
    void clear() {
        if (bytes_ > kInline)
            delete[] heap_;
        count_ = bytes_ = 0;
    }
    uint32_t count_ = 0;
    uint32_t bytes_ = 0;
    union {
        char inline_[kInline] = {};
        char *heap_;
    };
};

// A text most elements leave empty: a pointer, with the text held apart only once one is set.
class SparseText {
  public:
    SparseText() = default;
    SparseText(const SparseText &o) : text_(o.text_ ? new std::string(*o.text_) : nullptr) {}
    SparseText &operator=(const SparseText &o) { return *this = o.str(); }
    SparseText &operator=(const std::string &t) {
        if (t.empty())
            text_.reset();
        else if (text_)
            *text_ = t;
        else
            text_.reset(new std::string(t));
        return *this;
    }
    SparseText &operator=(const char *t) { return *this = std::string(t ? t : ""); }
    const std::string &str() const { return text_ ? *text_ : none(); }
    operator const std::string &() const { return str(); }
    bool empty() const { return !text_; }
    const char *c_str() const { return str().c_str(); }
    static const std::string &none() {
        static const std::string e;
        return e;
    }

  private:
    std::unique_ptr<std::string> text_;
};

// A link from an element to another object of a kind (another element, its document): the serial
// of the other's id (0: none), read and written as a pointer to it. Four bytes instead of eight, and
// a getter of a link answers the linked object's id without reading the linked object. The object
// lives in the object table under its serial: a link to a deleted one reads as null.
template <class T, uint32_t Kind> class SerialLink {
  public:
    SerialLink() = default;
    SerialLink(std::nullptr_t) {}
    // Objects are in the object table before anything links to them.
    explicit SerialLink(const T *o) : serial_(o ? o->id & 0xFFFFFFu : 0) {}
    SerialLink &operator=(const T *o) { return *this = SerialLink(o); }
    SerialLink &operator=(std::nullptr_t) {
        serial_ = 0;
        return *this;
    }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }
    T *get() const {
        if (!serial_)
            return nullptr;
        return static_cast<T *>(objectSlots::objects[Kind][serial_ - 1].get());
    }
    FdkObjectId id() const { return serial_ ? (static_cast<FdkObjectId>(Kind) << 24) | serial_ : 0; }
    explicit operator bool() const { return serial_ != 0; }

  private:
    uint32_t serial_ = 0;
};
} // namespace emu

#endif
