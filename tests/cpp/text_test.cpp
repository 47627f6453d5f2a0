// Text: where a hand-written string goes wrong. The edge between a text kept in the object and
// one on the heap, appending or assigning a part of the text itself while its buffer moves,
// moves that must not share a buffer, and comparisons across the kinds of text. The sanitize
// preset runs these under ASan as well.
#include "loancast/token/text.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace loancast::token
