// List<T>: the places where a hand-written vector goes wrong. An element that is itself part of
// the list when the buffer moves, a gap opened or closed in the middle, deep copies, and a
// copy that throws halfway. The sanitize preset runs these under ASan as well.
#include "loancast/token/list.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>

namespace loancast::token {
namespace {

// Long enough that std::string keeps its text on the heap, so a stale element shows up.
std::string word(int i) { return "element number " + std::to_string(i) + " of the list under test"; }

List<std::string> words(int n) {
    List<std::string> l;
    for (int i = 0; i < n; ++i) l.push_back(word(i));
    return l;
}

std::string joined(const List<std::string>& l) {
    std::string out;
    for (const std::string& s : l) out += s.substr(15, 2) + "|";
    return out;
}

TEST(List, AnElementOfTheListIsAppendedWhileTheBufferMoves) {
    for (int n : {1, 7, 8, 9, 64}) {
        List<std::string> l = words(n);
        while (l.size() != l.capacity()) l.push_back(word(n));
        const std::string first = l.front();
        l.push_back(l.front());  // the buffer moves now
        l.emplace_back(l[1]);
        ASSERT_EQ(l.size(), l.capacity() / 2 + 2) << n;
        EXPECT_EQ(l[l.size() - 2], first) << n;
        EXPECT_EQ(l.back(), word(1)) << n;
    }
}

TEST(List, GapsInTheMiddle) {
    List<std::string> l = words(5);
    l.insert(l.begin(), word(9));
    l.insert(l.begin() + 3, word(8));
    EXPECT_EQ(joined(l), "9 |0 |1 |8 |2 |3 |4 |");
    l.erase(l.begin() + 1, l.begin() + 4);
    EXPECT_EQ(joined(l), "9 |2 |3 |4 |");
    l.insert(l.begin() + 1, l.begin() + 2, l.end());  // a run of the list itself
    EXPECT_EQ(joined(l), "9 |3 |4 |2 |3 |4 |");
    l.insert(l.end(), l.begin(), l.begin() + 2);
    EXPECT_EQ(joined(l), "9 |3 |4 |2 |3 |4 |9 |3 |");
    l.erase(l.begin());
    l.resize(2);
    EXPECT_EQ(joined(l), "3 |4 |");
    l.resize(3);
    EXPECT_EQ(l.back(), "");
    l.assign(l.begin(), l.begin() + 1);
    EXPECT_EQ(joined(l), "3 |");
}

TEST(List, CopiesAreDeepAndMovesLeaveAnEmptyList) {
    List<List<std::string>> outer{words(3), words(2)};
    List<List<std::string>> copy = outer;
    copy[0][0] = "changed";
    EXPECT_EQ(outer[0][0], word(0));
    List<List<std::string>> moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved[0][0], "changed");
    moved = outer;
    EXPECT_EQ(moved[1][1], word(1));
    // Past the end is the core's own fault: an internal error, as a failed check is.
    try {
        static_cast<void>(moved.at(2));
        ADD_FAILURE() << "at(2) of two elements returned";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "List::at: index past the end");
    }
}

// Counts live objects; the copy constructor throws on the copy numbered `fail_at`.
struct Counted {
    static inline int live = 0;
    static inline int copies = 0;
    static inline int fail_at = -1;
    std::string text = word(0);

    Counted() { ++live; }
    Counted(const Counted& o) : text(o.text) {
        if (copies++ == fail_at) throw std::runtime_error("copy");
        ++live;
    }
    Counted(Counted&& o) noexcept : text(std::move(o.text)) { ++live; }
    ~Counted() { --live; }
};

TEST(List, ACopyThatThrowsLeavesNothingBehind) {
    {
        List<Counted> l;
        for (int i = 0; i < 10; ++i) l.emplace_back();
        Counted::copies = 0;
        Counted::fail_at = 6;
        EXPECT_THROW({ List<Counted> copy(l); }, std::runtime_error);
        EXPECT_EQ(Counted::live, 10);
        Counted::fail_at = -1;
    }
    EXPECT_EQ(Counted::live, 0);
}

// The new element is made in the fresh buffer before the old elements move over: when making
// it throws, the list keeps its buffer and its elements, and the fresh buffer goes.
TEST(List, AnAppendThatThrowsWhileTheBufferMovesLeavesTheListAsItWas) {
    for (int n : {0, 1, 8}) {
        {
            List<Counted> l;
            for (int i = 0; i < n; ++i) l.emplace_back();
            while (l.size() != l.capacity()) l.emplace_back();
            const std::size_t size = l.size();
            const Counted* data = l.data();
            Counted source;
            Counted::copies = 0;
            Counted::fail_at = 0;
            EXPECT_THROW(l.push_back(source), std::runtime_error) << n;
            Counted::fail_at = -1;
            EXPECT_EQ(l.size(), size) << n;
            EXPECT_EQ(l.data(), data) << n;
            EXPECT_EQ(Counted::live, static_cast<int>(size) + 1) << n;
            if (size != 0) {
                l.push_back(l.front());  // and the list still grows
                EXPECT_EQ(l.back().text, word(0)) << n;
            }
        }
        EXPECT_EQ(Counted::live, 0) << n;
    }
}

// Bytes grow by one fill: elements that come back after a shrink are zero, not what was there.
TEST(List, ResizedBytesAreZero) {
    List<std::uint8_t> b;
    for (int i = 0; i < 12; ++i) b.push_back(0xFF);
    b.resize(3);
    b.resize(40);  // past the capacity: the buffer moves too
    ASSERT_EQ(b.size(), 40u);
    for (std::size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], i < 3 ? 0xFF : 0) << i;
    List<std::uint8_t> empty;
    empty.resize(0);
    EXPECT_TRUE(empty.empty());
}

TEST(List, EqualityComparesElements) {
    EXPECT_EQ(words(3), words(3));
    EXPECT_NE(words(3), words(2));
    List<std::string> other = words(3);
    other[1] = word(7);
    EXPECT_NE(words(3), other);
}

}  // namespace
}  // namespace loancast::token
