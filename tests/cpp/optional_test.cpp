// Optional<T>: every way a value enters, leaves or passes between two optionals, counted, so a
// value destroyed twice or never shows up; and the trivially copyable storage kept trivial.
#include "loancast/token/optional.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "loancast/token/token.hpp"

namespace loancast::token {
namespace {

// Shared by the tests of this file, which expect it to be back at zero whenever their optionals
// are gone.
int live = 0;

// A value with a heap text, counted while it lives.
struct Counted {
    std::string text;
    explicit Counted(std::string t) : text(std::move(t)) { ++live; }
    Counted(const Counted& o) : text(o.text) { ++live; }
    Counted(Counted&& o) noexcept : text(std::move(o.text)) { ++live; }
    // Assignment neither makes nor ends an object, so it leaves the count alone. An object that
    // was moved from still counts until its destructor runs.
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) noexcept = default;
    ~Counted() { --live; }
};

const std::string long_a = "a text long enough to live on the heap, first";
const std::string long_b = "a text long enough to live on the heap, second";

// Both arms name the optional type, so the empty and the engaged case are built by different
// constructors but have one type.
Optional<Counted> make(bool engaged, const std::string& text) {
    return engaged ? Optional<Counted>(Counted(text)) : Optional<Counted>(nullopt);
}

// Three flags give eight rounds: source empty or engaged, target empty or engaged, copy or move.
// The target has to construct, assign, destroy or do nothing, depending on the two states.
TEST(Optional, CopiesAndMovesBetweenEveryPairOfStates) {
    for (bool from : {false, true}) {
        for (bool to : {false, true}) {
            for (bool move : {false, true}) {
                {
                    Optional<Counted> src = make(from, long_a);
                    Optional<Counted> dst = make(to, long_b);
                    if (move) {
                        dst = std::move(src);
                    } else {
                        dst = src;
                        // Only a copy promises to leave the source as it was, so the state after a
                        // move is not checked.
                        ASSERT_EQ(src.has_value(), from);
                    }
                    ASSERT_EQ(dst.has_value(), from) << from << to << move;
                    if (from) {
                        EXPECT_EQ(dst->text, long_a);
                    }
                    // The assigned value then goes through the copy and the move constructor,
                    // which the assignments above do not cover.
                    Optional<Counted> copied(dst);
                    Optional<Counted> moved(std::move(copied));
                    EXPECT_EQ(moved.has_value(), from);
                    if (from) {
                        EXPECT_EQ((*moved).text, long_a);
                    }
                }
                // The block has closed, so all the optionals are gone. A count above zero means a
                // value was never destroyed, one below zero that a value was destroyed twice.
                EXPECT_EQ(live, 0) << from << to << move;
            }
        }
    }
}

TEST(Optional, ValuesInAndOut) {
    {
        Optional<Counted> o;
        EXPECT_FALSE(o);
        o = Counted(long_a);
        o = Counted(long_b);  // assigned over the held value
        EXPECT_EQ(o->text, long_b);
        o.emplace(long_a);
        EXPECT_EQ(o->text, long_a);
        // The temporaries and the two replaced values are gone by now, which leaves the one that
        // emplace made.
        EXPECT_EQ(live, 1);
        Optional<Counted>& same = o;
        o = same;  // self-assignment keeps the value
        EXPECT_EQ(o->text, long_a);
        o = nullopt;
        EXPECT_FALSE(o.has_value());
        o.emplace(long_b);
        o.reset();
        // Checked while o is still in scope: reset itself has to destroy the value, not the
        // destructor of the optional later.
        EXPECT_EQ(live, 0);
    }
    Optional<int> none;
    Optional<int> some = 7;
    EXPECT_EQ(none.value_or(3), 3);
    EXPECT_EQ(some.value_or(3), 7);
}

TEST(Optional, TriviallyCopyableValuesKeepTheirOptionalTrivial) {
    // These are checked when the file compiles. The string case shows that the trivial storage
    // depends on the value type and is not claimed for a type that needs its destructor.
    static_assert(std::is_trivially_copyable_v<Optional<Span>>);
    static_assert(std::is_trivially_destructible_v<Optional<Span>>);
    static_assert(!std::is_trivially_copyable_v<Optional<std::string>>);
    Optional<Span> a = Span{};
    Optional<Span> b = a;
    EXPECT_TRUE(b.has_value());
    b = nullopt;
    EXPECT_FALSE(b);
    // b is a copy of its own, so emptying it leaves a engaged.
    EXPECT_TRUE(a);
}

}  // namespace
}  // namespace loancast::token
