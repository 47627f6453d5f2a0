// Text: where a hand-written string goes wrong. The edge between a text kept in the object and
// one on the heap, appending or assigning a part of the text itself while its buffer moves,
// moves that must not share a buffer, and comparisons across the kinds of text. The sanitize
// preset runs these under ASan as well.
#include "loancast/token/text.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace loancast::token {
namespace {

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// Around the size a text keeps in the object (15 bytes), and well past it.
constexpr std::size_t lengths[] = {0, 1, 14, 15, 16, 17, 31, 32, 100};

void expect_text(const Text& t, std::string_view want, std::size_t n) {
    EXPECT_EQ(std::string_view(t), want) << n;
    ASSERT_EQ(t.size(), want.size()) << n;
    EXPECT_EQ(t.c_str()[t.size()], '\0') << n;
    EXPECT_GE(t.capacity(), t.size()) << n;
}

TEST(Text, CopiesAndMovesAtEverySize) {
    for (std::size_t n : lengths) {
        const std::string want = letters(n);
        Text t(want);
        expect_text(t, want, n);
        Text copy = t;
        if (n) copy[0] = 'Z';
        expect_text(t, want, n);  // the copy has a buffer of its own
        Text moved = std::move(t);
        expect_text(moved, want, n);
        expect_text(t, "", n);
        t = "again";  // a moved-from text is usable
        expect_text(t, "again", n);
        Text& same = moved;
        moved = std::move(same);  // a move into itself keeps the text
        expect_text(moved, want, n);
        t = moved;
        expect_text(t, want, n);
        Text assigned("x");
        assigned = std::move(moved);
        expect_text(assigned, want, n);
    }
}

TEST(Text, AppendsAndAssignsPartsOfItselfWhileTheBufferMoves) {
    for (std::size_t n : lengths) {
        const std::string want = letters(n);
        Text t(want);
        t.append(t);  // the buffer moves when 2n passes the capacity
        expect_text(t, want + want, n);
        t.assign(std::string_view(t).substr(n / 2));
        expect_text(t, (want + want).substr(n / 2), n);
        t.clear();
        for (char c : want) t += c;
        t += std::string_view(t);
        expect_text(t, want + want, n);
        t.insert(n, "--");
        expect_text(t, want + "--" + want, n);
        t.pop_back();
        if (n) expect_text(t, want + "--" + want.substr(0, n - 1), n);
    }
}

TEST(Text, ComparesAndJoinsWithEveryKindOfText) {
    const Text ab("ab");
    const std::string_view view = "ab";
    const std::string str = "ab";
    EXPECT_TRUE(ab == "ab" && "ab" == ab && ab == view && view == ab && ab == str && str == ab);
    EXPECT_TRUE(ab == Text("ab") && ab != Text("abc") && ab != "a" && !(ab != view));
    EXPECT_EQ(ab + "c", "abc");
    EXPECT_EQ("'" + ab, "'ab");
    EXPECT_EQ(ab + ab, "abab");
    const std::string back = ab;  // the tools' strings come from a Text
    EXPECT_EQ(back, "ab");
    EXPECT_EQ(Text(str.data(), str.data() + 1), "a");
    EXPECT_TRUE(ab.starts_with("a") && ab.ends_with("b") && ab.find('b') == 1 && ab.substr(1) == "b");
}

// Str's searches and comparisons run one way when the compiler evaluates them (the quote
// builder's fixed texts, the keyword table) and another at run time: both must agree.
constexpr std::size_t find_at_compile_time(Str hay, Str needle, std::size_t from) {
    return hay.find(needle, from);
}

TEST(Str, SearchesAndComparesAlikeWhenCompiledAndWhenRun) {
    struct Case {
        Str hay, needle;
        std::size_t from, want;
    };
    constexpr Case cases[] = {
        {"abcabc", "c", 0, 2},       {"abcabc", "c", 3, 5}, {"abcabc", "c", 6, Str::npos},
        {"abcabc", "bc", 2, 4},      {"abcabc", "", 6, 6},  {"abc", "", 4, Str::npos},
        {"ab", "abc", 0, Str::npos}, {"aab", "ab", 0, 1},   {"", "a", 0, Str::npos},
    };
    static_assert(find_at_compile_time(cases[3].hay, cases[3].needle, cases[3].from) == 4);
    static_assert(find_at_compile_time(cases[7].hay, cases[7].needle, cases[7].from) == 1);
    for (const Case& c : cases) {
        const std::string hay(c.hay);
        Str run(hay);  // not a constant: the run-time path
        EXPECT_EQ(run.find(c.needle, c.from), c.want) << hay << " / " << c.needle << " from " << c.from;
        if (c.needle.size() == 1) {
            EXPECT_EQ(run.find(c.needle[0], c.from), c.want) << hay;
        }
    }
    static_assert(Str("ab") < Str("abc") && Str("abc") < Str("abd") && !(Str("b") < Str("ab")));
    static_assert(Str("\xff").compare("a") > 0);  // bytes compare unsigned
    const std::string ab = "ab", abc = "abc", high = "\xff";
    EXPECT_TRUE(Str(ab) < Str(abc) && !(Str(abc) < Str(ab)) && Str(high).compare("a") > 0);
    EXPECT_EQ(Str(abc).compare(abc), 0);
    EXPECT_EQ(Str(abc).substr(1), "bc");
    EXPECT_EQ(Str(abc).substr(3), "");
    EXPECT_EQ(Str(abc).substr(1, 1), "b");
    EXPECT_THROW(static_cast<void>(Str(abc).substr(4)), std::exception);  // a failed check
}

}  // namespace
}  // namespace loancast::token
