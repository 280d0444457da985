// Helpers for the foundation tests: lists built from literals, their entries as std::string,
// and owners that free heap strings and lists when a case ends.
#ifndef VEXA_TEST_FOUNDATION_TEST_H
#define VEXA_TEST_FOUNDATION_TEST_H

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace ft {

// A heap string owned by the test (null stays null).
struct Str {
    // The pointer is owned by this object and released with qf_StrFree, so it must come from the
    // qf string routines: copied by the constructor or handed over through adopt.
    char *p = nullptr;
    Str() = default;
    // A null text leaves p null instead of copying, and str() later renders that as "(null)".
    explicit Str(const char *text) : p(text ? qf_StrCopy(text) : nullptr) {}
    // Takes ownership of a string the qf routines already allocated, such as the results of
    // qf_GetItemLabel, without copying it.
    static Str adopt(char *owned) {
        Str s;
        s.p = owned;
        return s;
    }
    Str(Str &&o) noexcept : p(o.p) { o.p = nullptr; }
    // Frees the current string before taking the other's, and empties the source so only one
    // object ever frees it.
    Str &operator=(Str &&o) noexcept {
        qf_StrFree(&p);
        p = o.p;
        o.p = nullptr;
        return *this;
    }
    Str(const Str &) = delete;
    Str &operator=(const Str &) = delete;
    ~Str() { qf_StrFree(&p); }
    // Null reads as "(null)", so an expectation can compare a missing string without dereferencing
    // null.
    std::string str() const { return p ? std::string(p) : std::string("(null)"); }
};

// A string list owned by the test.
struct List {
    FdkStrings l{0, nullptr};
    List() { qf_StrListInit(&l, 0, 0); }
    List(std::initializer_list<const char *> items) : List() {
        for (const char *s : items)
            qf_StrListAppend(&l, s);
    }
    explicit List(const std::vector<std::string> &items) : List() {
        for (const std::string &s : items)
            qf_StrListAppend(&l, s.c_str());
    }
    // The default constructor has already initialised an empty list; that list is freed before the
    // owned one replaces it.
    static List adopt(FdkStrings owned) {
        List list;
        qf_StrListFree(&list.l);
        list.l = owned;
        return list;
    }
    // The source is left as {0, nullptr}, so its destructor has nothing of the moved list to free.
    List(List &&o) noexcept : l(o.l) { o.l = FdkStrings{0, nullptr}; }
    List(const List &) = delete;
    List &operator=(const List &) = delete;
    ~List() { qf_StrListFree(&l); }
    FdkStrings *ptr() { return &l; }
    std::vector<std::string> items() const {
        std::vector<std::string> out;
        // A null val array yields an empty vector, and null entries come out as "(null)".
        for (uint32_t i = 0; l.val && i < l.len; i++)
            out.push_back(l.val[i] ? l.val[i] : "(null)");
        return out;
    }
};

struct Ints {
    FdkInts l{0, nullptr};
    Ints() { qf_IntListInit(&l, 0, 0); }
    Ints(std::initializer_list<int> values) : Ints() {
        for (int v : values)
            qf_IntListPush(&l, v);
    }
    // Works like List::adopt: the empty list from the default constructor is freed, then the owned
    // one is kept.
    static Ints adopt(FdkInts owned) {
        Ints list;
        qf_IntListFree(&list.l);
        list.l = owned;
        return list;
    }
    Ints(Ints &&o) noexcept : l(o.l) { o.l = FdkInts{0, nullptr}; }
    Ints(const Ints &) = delete;
    Ints &operator=(const Ints &) = delete;
    ~Ints() { qf_IntListFree(&l); }
    FdkInts *ptr() { return &l; }
    std::vector<int> items() const {
        std::vector<int> out;
        for (uint32_t i = 0; l.val && i < l.len; i++)
            out.push_back(l.val[i]);
        return out;
    }
};

using Strings = std::vector<std::string>;

// Collects the text of every alert the emulator has recorded, in the order they were shown.
inline std::vector<std::string> alertTexts() {
    std::vector<std::string> out;
    for (const emu::AlertShown &a : emu::alerts())
        out.push_back(a.text);
    return out;
}

} // namespace ft

#endif
