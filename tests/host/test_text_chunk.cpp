// A chunk of text (UTF-8 with property runs) against the plainest model of it: one code point and
// one property index per character. Every edit must leave text, offsets and per-character
// properties as the model has them, and the runs merged.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/emu/emu_model.h"

namespace {

// One code point and one property index per character, kept the same length.
struct Model {
    std::u32string text;
    std::vector<uint32_t> props;
};

// The chunk says what the model says: characters, UTF-8, each character's properties, and runs
// that cover the text without two neighbours of the same properties.
void expectSame(const emu::Chunk &c, const Model &m, const std::string &step) {
    // Asserted first, so the loops below index m.props only within its size.
    ASSERT_EQ(c.size(), static_cast<int32_t>(m.text.size())) << step;
    EXPECT_EQ(c.text(), m.text) << step;
    EXPECT_EQ(c.utf8(), emu::toU8(m.text)) << step;
    for (int32_t i = 0; i < c.size(); i++)
        ASSERT_EQ(c.propsAt(i), m.props[static_cast<size_t>(i)]) << step << " at " << i;
    // The runs must start at 0, follow each other without gap, be non-empty and never have equal
    // neighbours.
    int32_t covered = 0;
    bool havePrev = false;
    uint32_t prev = 0;
    c.forEachRun(0, c.size(), [&](int32_t from, int32_t to, uint32_t props) {
        EXPECT_EQ(from, covered) << step;
        EXPECT_LT(from, to) << step;
        EXPECT_FALSE(havePrev && prev == props) << step << ": runs not merged at " << from;
        for (int32_t i = from; i < to; i++)
            EXPECT_EQ(props, m.props[static_cast<size_t>(i)]) << step << " at " << i;
        covered = to;
        prev = props;
        havePrev = true;
    });
    EXPECT_EQ(covered, c.size()) << step;
    // a stretch in the middle reads as the model's stretch
    int32_t a = c.size() / 3, b = c.size() - c.size() / 4;
    EXPECT_EQ(c.text(a, b), m.text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a))) << step;
}

enum Op { Insert, Erase, SetProps, MapProps, Split, Append };

// Only Insert and Append use text; a and b are clamped by apply.
struct Step {
    Op op;
    int32_t a = 0, b = 0; // a stretch, or a position and nothing
    uint32_t props = 0;
    const char32_t *text = nullptr;
};

// Does the same edit to the chunk and the model, so expectSame can compare them.
void apply(emu::Chunk &c, Model &m, const Step &s) {
    int32_t n = static_cast<int32_t>(m.text.size());
    // a is clamped to 0..n and b to a..n; e.g. Insert at 99 into 12 characters inserts at 12, and
    // Erase 0..99 clears all.
    int32_t a = std::clamp(s.a, 0, n), b = std::clamp(s.b, a, n);
    switch (s.op) {
    case Insert: {
        std::u32string t = s.text;
        // insertedText gives both the UTF-8 bytes and the character count that insert takes.
        emu::InsertedText inserted = emu::insertedText(t);
        c.insert(a, inserted.utf8, inserted.chars, s.props);
        m.text.insert(static_cast<size_t>(a), t);
        m.props.insert(m.props.begin() + a, t.size(), s.props);
        break;
    }
    case Erase:
        c.erase(a, b);
        m.text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
        m.props.erase(m.props.begin() + a, m.props.begin() + b);
        break;
    case SetProps:
        c.setProps(a, b, s.props);
        std::fill(m.props.begin() + a, m.props.begin() + b, s.props);
        break;
    case MapProps:
        // Both sides map with the same formula; e.g. p = 2 and s.props = 1 give 6 % 7 + 1 = 7.
        c.mapProps(a, b, [&](uint32_t p) { return p * 3 % 7 + s.props; });
        for (int32_t i = a; i < b; i++)
            m.props[static_cast<size_t>(i)] = m.props[static_cast<size_t>(i)] * 3 % 7 + s.props;
        break;
    case Split: {
        // The chunk keeps the head; the tail is checked against the model's tail, then dropped.
        emu::Chunk tail;
        c.splitInto(a, tail);
        Model rest{m.text.substr(static_cast<size_t>(a)), std::vector<uint32_t>(m.props.begin() + a, m.props.end())};
        m.text.resize(static_cast<size_t>(a));
        m.props.resize(static_cast<size_t>(a));
        expectSame(tail, rest, "the tail split off");
        break;
    }
    case Append: {
        std::u32string t = s.text;
        c.appendUtf8(emu::toU8(t), s.props);
        m.text += t;
        m.props.insert(m.props.end(), t.size(), s.props);
        break;
    }
    }
}

TEST(TextChunk, EditsKeepTextAndPropertiesPerCharacter) {
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"typing into plain text", {{Append, 0, 0, 0, U"Paragraph 1 "}, {Insert, 4, 0, 0, U"xyz"}, {Insert, 99, 0, 0, U"!"}}},
        {"a property over the middle splits one run into three",
         {{Append, 0, 0, 1, U"abcdefghij"}, {SetProps, 3, 6, 2}, {SetProps, 6, 8, 2}, {SetProps, 0, 10, 1}}},
        {"neighbours that come to share properties merge",
         {{Append, 0, 0, 1, U"abc"}, {Append, 0, 0, 2, U"def"}, {Append, 0, 0, 1, U"ghi"}, {SetProps, 3, 6, 1}}},
        {"inserting other properties inside, at the start and at the end",
         {{Append, 0, 0, 1, U"abcdef"}, {Insert, 3, 0, 2, U"XY"}, {Insert, 0, 0, 3, U"<"}, {Insert, 99, 0, 4, U">"},
          {Insert, 4, 0, 1, U"m"}}},
        {"erasing across runs, a whole run and everything",
         {{Append, 0, 0, 1, U"aaa"}, {Append, 0, 0, 2, U"bbb"}, {Append, 0, 0, 3, U"ccc"}, {Erase, 2, 7, 0},
          {Append, 0, 0, 4, U"ddd"}, {Erase, 4, 7, 0}, {Erase, 0, 99, 0}, {Insert, 0, 0, 5, U"new"}}},
        {"erasing exactly the run between two of the same properties merges them",
         {{Append, 0, 0, 1, U"aaa"}, {Append, 0, 0, 2, U"bbb"}, {Append, 0, 0, 1, U"ccc"}, {Erase, 3, 6, 0}}},
        {"mapping a stretch over several runs",
         {{Append, 0, 0, 1, U"aaaa"}, {Append, 0, 0, 2, U"bbbb"}, {Append, 0, 0, 3, U"cccc"}, {MapProps, 2, 10, 1},
          {MapProps, 0, 12, 0}}},
        {"splitting inside a run, at a run's start and at the ends",
         {{Append, 0, 0, 1, U"aaaa"}, {Append, 0, 0, 2, U"bbbb"}, {Split, 6}, {Append, 0, 0, 3, U"cc"},
          {Split, 4}, {Split, 4}, {Split, 0}}},
        {"characters of two, three and four bytes",
         {{Append, 0, 0, 1, U"a\u00e9\u20ac\U0001F600b"}, {Insert, 2, 0, 2, U"\u00fc\u00df"}, {SetProps, 1, 4, 3},
          {Erase, 3, 5, 0}, {Split, 2}, {Append, 0, 0, 1, U"\u4e2d\u6587"}}},
    };
    // Each case starts from an empty chunk and model and is checked after every step.
    for (const Case &tc : cases) {
        emu::Chunk c;
        Model m;
        for (size_t i = 0; i < tc.steps.size(); i++) {
            apply(c, m, tc.steps[i]);
            expectSame(c, m, std::string(tc.name) + ", step " + std::to_string(i + 1));
        }
    }
}

// Long mixed edits (a fixed seed): the runs stay right however the edits fall.
TEST(TextChunk, ManyMixedEditsAgreeWithTheModel) {
    const char32_t *texts[] = {U"x", U"hello", U"\u00e9t\u00e9", U"\U0001F600!", U"  "};
    // The ASCII pass inserts only "hello"; the other picks any of the five texts, with two- and
    // four-byte characters among them.
    for (bool ascii : {true, false}) {
        // Fixed seeds make a failing edit reproducible.
        std::mt19937 rng(ascii ? 7 : 11);
        emu::Chunk c;
        Model m;
        for (int i = 0; i < 400; i++) {
            auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
            // n is size + 1, so positions range over 0..size, the end included.
            int32_t n = static_cast<int32_t>(m.text.size()) + 1;
            Step s{static_cast<Op>(pick(6)), pick(n), pick(n), static_cast<uint32_t>(pick(4)), texts[ascii ? 1 : pick(5)]};
            if (s.a > s.b)
                std::swap(s.a, s.b);
            // Three of four Splits become Inserts, since a split drops the tail and would keep the
            // text short.
            if (s.op == Split && pick(4) != 0)
                s.op = Insert; // keep the text growing
            apply(c, m, s);
            expectSame(c, m, "edit " + std::to_string(i + 1));
            // A failed ASSERT inside expectSame ends only that call; this stops the test at the
            // first one.
            if (HasFatalFailure())
                return;
        }
    }
}

// Text read from a file: offsets count its code points, stretches give back its bytes, and an
// empty piece adds no run.
TEST(TextChunk, AppendedTextReadsAsItsCodePoints) {
    emu::Chunk c;
    // The 9 bytes hold 6 code points, so offsets 3..4 give back the two bytes of one character.
    c.appendUtf8("caf\xC3\xA9 \xE2\x82\xAC", 1);
    EXPECT_EQ(c.size(), 6);
    EXPECT_EQ(c.text(4, 6), U" \u20ac");
    EXPECT_EQ(c.utf8(3, 4), "\xC3\xA9");
    // The empty piece with properties 2 adds no run, and "z" with properties 1 joins the first
    // run, leaving one.
    c.appendUtf8("", 2); // nothing: no run of its own
    c.appendUtf8("z", 1);
    int runs = 0;
    c.forEachRun(0, c.size(), [&](int32_t, int32_t, uint32_t) { runs++; });
    EXPECT_EQ(runs, 1);
}

} // namespace
