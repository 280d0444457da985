/* Byte-window search shared by the foundation's string operations (internal to foundation/,
 * C++ only). A window of length(sub) bytes matches sub byte for byte (case flag non-zero) or
 * through the host kit's case-insensitive comparison of the window (case flag 0), so a match
 * always spans exactly length(sub) bytes. */
#ifndef QF_TEXT_SEARCH_H
#define QF_TEXT_SEARCH_H

#include <cstring>

#include "../host/fdk_base.h"

namespace qf_internal {

inline int windowEqual(const char *at, const char *sub, int m, int caseSensitive) {
    if (caseSensitive)
        return std::memcmp(at, sub, static_cast<size_t>(m)) == 0;
    char small[256];
    char *window = m < static_cast<int>(sizeof small) ? small
                                                       : static_cast<char *>(FdkAlloc(static_cast<size_t>(m) + 1));
    std::memcpy(window, at, static_cast<size_t>(m));
    window[m] = '\0';
    int equal = FdkStrICmp(window, sub) == 0;
    if (window != small)
        FdkFree(window);
    return equal;
}

/* First position p with from <= p <= n - m where the window at p matches sub, or -1. An empty
 * sub matches at from when from <= n. */
inline int findFrom(const char *text, int n, int from, const char *sub, int m, int caseSensitive) {
    if (from < 0)
        from = 0;
    if (m == 0)
        return from <= n ? from : -1;
    if (from > n - m)
        return -1;
    if (caseSensitive) {
        for (int p = from; p <= n - m; p++)
            if (text[p] == sub[0] && std::memcmp(text + p + 1, sub + 1, static_cast<size_t>(m - 1)) == 0)
                return p;
        return -1;
    }
    for (int p = from; p <= n - m; p++)
        if (windowEqual(text + p, sub, m, 0))
            return p;
    return -1;
}

inline int len(const char *text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

/* A new heap string of the n bytes at text. */
inline char *copyBytes(const char *text, int n) {
    char *copy = static_cast<char *>(FdkAlloc(static_cast<size_t>(n) + 1));
    if (n > 0)
        std::memcpy(copy, text, static_cast<size_t>(n));
    copy[n] = '\0';
    return copy;
}

/* Replaces *s by fresh (a heap string), freeing the old one. */
inline void replace(char **s, char *fresh) {
    char *old = *s;
    *s = fresh;
    FdkFreeString(old);
}

/* A growing heap buffer for results built piece by piece. */
struct Builder {
    char *data = nullptr;
    int size = 0;
    int capacity = 0;

    void reserve(int extra) {
        if (size + extra + 1 <= capacity)
            return;
        int want = capacity ? capacity : 32;
        while (want < size + extra + 1)
            want *= 2;
        data = static_cast<char *>(FdkRealloc(data, static_cast<size_t>(want)));
        capacity = want;
    }
    void add(const char *bytes, int n) {
        if (n <= 0)
            return;
        reserve(n);
        std::memcpy(data + size, bytes, static_cast<size_t>(n));
        size += n;
    }
    void add(const char *text) { add(text, len(text)); }
    void addByte(char c, int times = 1) {
        if (times <= 0)
            return;
        reserve(times);
        std::memset(data + size, c, static_cast<size_t>(times));
        size += times;
    }
    /* Hands the text over as a heap string (an exact-size copy on the kit's heap). */
    char *take() {
        char *out = copyBytes(data ? data : "", size);
        FdkFree(data);
        data = nullptr;
        size = capacity = 0;
        return out;
    }
    ~Builder() { FdkFree(data); }
};

} // namespace qf_internal

#endif
