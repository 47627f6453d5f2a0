// The arena, and lists that keep their elements in one: alignment, blocks of their own for large
// allocations, growth in place, and where copies and moves keep their elements. The sanitize
// preset runs these under ASan, which would see an arena buffer given to the heap.
#include "loancast/token/arena.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "loancast/token/list.hpp"

namespace loancast::token {
namespace {

bool aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % Arena::alignment == 0; }

TEST(Arena, AllocationsAreAlignedApartAndLinearInWhatIsAsked) {
    Arena arena;
    EXPECT_EQ(arena.reserved(), 0u);
    char* previous = nullptr;
    std::size_t asked = 0;
    for (std::size_t n : {1, 3, 16, 17, 100, 5000, 70000, 2, 1 << 21, 9}) {
        for (int i = 0; i < 50; ++i) {
            auto* p = static_cast<char*>(arena.allocate(n));
            ASSERT_TRUE(aligned(p)) << n;
            std::memset(p, 0x5a, n);  // ASan sees a write past what the arena holds
            if (previous) {
                EXPECT_NE(p, previous);
            }
            previous = p;
            asked += n;
        }
    }
    EXPECT_GE(arena.reserved(), asked);
    EXPECT_LE(arena.reserved(), 2 * asked + (std::size_t{2} << 20));
}

TEST(Arena, OnlyTheLatestAllocationGrowsInPlace) {
    Arena arena;
    void* a = arena.allocate(64);
    EXPECT_TRUE(arena.extend(a, 64, 128));
    void* b = arena.allocate(32);
    EXPECT_EQ(static_cast<char*>(b), static_cast<char*>(a) + 128);
    EXPECT_FALSE(arena.extend(a, 128, 256));  // b follows it
    EXPECT_TRUE(arena.extend(b, 32, 48));
    EXPECT_FALSE(arena.extend(b, 48, std::size_t{1} << 30));  // past its block
    // A large allocation has a block of its own, behind the current one, which stays in use.
    void* large = arena.allocate(std::size_t{1} << 20);
    EXPECT_FALSE(arena.extend(large, std::size_t{1} << 20, (std::size_t{1} << 20) + 16));
    EXPECT_FALSE(arena.extend(b, 48, 64));  // no longer the latest either
    void* c = arena.allocate(16);
    EXPECT_EQ(static_cast<char*>(c), static_cast<char*>(b) + 48);
}

std::string word(int i) { return "element number " + std::to_string(i) + " of the list under test"; }

TEST(ListInArena, AppendsGapsAndAnElementOfItselfAsOnTheHeap) {
    Arena arena;
    List<std::string> l(arena);
    for (int i = 0; i < 20; ++i) {
        l.push_back(word(i));
        l.push_back(l.back());  // may move the buffer, or grow it in place
    }
    ASSERT_EQ(l.size(), 40u);
    EXPECT_EQ(l[39], word(19));
    EXPECT_EQ(l[38], word(19));
    l.insert(l.begin() + 1, l.begin() + 30, l.end());
    EXPECT_EQ(l.size(), 50u);
    EXPECT_EQ(l[1], l[40]);
    l.erase(l.begin(), l.begin() + 11);
    ASSERT_EQ(l.size(), 39u);
    EXPECT_EQ(l.front(), word(0));
    EXPECT_EQ(l[29], word(15));
    EXPECT_EQ(l.arena(), &arena);
}

TEST(ListInArena, TheLatestBufferGrowsWhereItStands) {
    Arena arena;
    List<int> l(arena);
    l.reserve(8);
    const int* data = l.data();
    for (int i = 0; i < 1000; ++i) l.push_back(i);
    EXPECT_EQ(l.data(), data);  // nothing else was allocated in between
    List<int> other(arena);
    other.push_back(1);
    l.push_back(1000);
    l.resize(5000);
    EXPECT_EQ(l[999], 999);
    EXPECT_EQ(l[4999], 0);
}

TEST(ListInArena, CopiesStayInTheArenaAndABufferTakesItsHomeAlong) {
    Arena arena;
    List<List<std::string>> outer(arena);
    outer.emplace_back(arena).push_back(word(1));
    List<List<std::string>> copy = outer;
    EXPECT_EQ(copy.arena(), &arena);
    EXPECT_EQ(copy[0].arena(), &arena);
    copy[0][0] = "changed";
    EXPECT_EQ(outer[0][0], word(1));

    List<List<std::string>> heap;
    heap = outer;  // assigned to a list on the heap, the copy is made where the source is
    EXPECT_EQ(heap.arena(), &arena);
    List<std::string> on_heap{word(2)};
    List<std::string> in_arena(arena);
    in_arena = on_heap;  // and into an arena list's own arena
    EXPECT_EQ(in_arena.arena(), &arena);
    in_arena = std::move(on_heap);  // a moved buffer keeps its home
    EXPECT_EQ(in_arena.arena(), nullptr);
    EXPECT_EQ(in_arena[0], word(2));

    List<std::string> moved = std::move(copy[0]);
    EXPECT_EQ(moved.arena(), &arena);
    EXPECT_TRUE(copy[0].empty());
    EXPECT_EQ(copy[0].arena(), &arena);  // empty, and still in the arena
    copy[0].push_back(word(3));
    EXPECT_EQ(moved[0], "changed");
    EXPECT_EQ(copy[0][0], word(3));
}

}  // namespace
}  // namespace loancast::token
