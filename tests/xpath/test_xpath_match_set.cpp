// The match set of the duplicate tests: keys told apart by each of their parts, the set grown
// past many keys of ids close together, and a cleared set used again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "xpath/xpath_match_set.h"

namespace {

TEST(XPathMatchSet, KeysDifferingInOnePartAreApart) {
    struct Case {
        XPathMatchKey key;
        bool added; // what adding it answers after the ones above it
    };
    const Case cases[] = {
        {{600, -1, 0}, true},  {{600, -1, 0}, false}, {{601, -1, 0}, true},  {{600, 0, 0}, true},
        {{600, 1, 0}, true},   {{600, -1, 7}, true},  {{600, 0, 7}, true},   {{600, -1, 7}, false},
        {{664, -1, 0}, true},  {{536, -1, 0}, true},  {{600, 1, 0}, false},
    };
    XPathMatchSet set;
    EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{600, -1, 0})); // nothing added yet
    size_t count = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(xpath_MatchSetAdd(set, c.key), c.added) << c.key.node << " " << c.key.attr << " " << c.key.doc;
        count += c.added;
        EXPECT_TRUE(xpath_MatchSetHas(set, c.key));
    }
    EXPECT_EQ(set.count, count);
    EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{602, -1, 0}));
    EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{600, 2, 0}));
    EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{600, -1, 8}));
}

TEST(XPathMatchSet, GrowsPastManyKeysOfCloseIds) {
    // Runs of ids side by side, as a walk finds them, in two documents and with attributes.
    std::vector<XPathMatchKey> keys;
    for (uint32_t doc : {0u, 3u})
        for (uint32_t node = 0x1000001; node < 0x1000001 + 3000; node++)
            keys.push_back(XPathMatchKey{node, node % 5 == 0 ? 2 : -1, doc});
    XPathMatchSet set;
    for (const XPathMatchKey &k : keys)
        ASSERT_TRUE(xpath_MatchSetAdd(set, k));
    EXPECT_EQ(set.count, keys.size());
    for (const XPathMatchKey &k : keys) {
        EXPECT_TRUE(xpath_MatchSetHas(set, k));
        EXPECT_FALSE(xpath_MatchSetAdd(set, k));
    }
    EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{0x1000001 + 3000, -1, 0}));
    EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{0x1000001, -1, 1}));
}

TEST(XPathMatchSet, ClearedSetHoldsNothingAndTakesKeysAgain) {
    XPathMatchSet set;
    for (uint32_t node = 500; node < 700; node++)
        xpath_MatchSetAdd(set, XPathMatchKey{node, -1, 0});
    xpath_MatchSetClear(set);
    EXPECT_EQ(set.count, 0u);
    for (uint32_t node = 500; node < 700; node++)
        EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{node, -1, 0}));
    EXPECT_TRUE(xpath_MatchSetAdd(set, XPathMatchKey{510, -1, 0}));
    EXPECT_FALSE(xpath_MatchSetAdd(set, XPathMatchKey{510, -1, 0}));
    EXPECT_FALSE(xpath_MatchSetHas(set, XPathMatchKey{511, -1, 0}));
    EXPECT_EQ(set.count, 1u);
}

} // namespace
