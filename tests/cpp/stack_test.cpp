// Whatever the input, a call of the C ABI stays within a small part of the caller's stack:
// rustc may run a proc macro on a thread of 2 MiB. Each shape below makes the core recurse as
// deep as the input nests (types, expressions, left-deep chains, groups, attributes). Every
// call runs on a thread with `caller_stack` bytes: shallow input is derived there, deeper input
// on a thread of the core's own. Up to the depths rustc itself parses each shape to, an impl
// comes back; past the core's limits, a compile error that names the limit.
#include "loancast/capi/stack.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "loancast/capi/capi.h"
#include "loancast/syntax/node.hpp"
#include "loancast/token/wire.hpp"
#include "support.hpp"

namespace loancast {
namespace {

// The figures the README gives: 192 KiB as cargo builds the core (optimised), 512 KiB
// unoptimised; sanitised frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
#define LOANCAST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOANCAST_ASAN 1
#endif
#endif
#if defined(LOANCAST_ASAN)
constexpr std::size_t caller_stack = 2048 * 1024;
#elif defined(__OPTIMIZE__)
constexpr std::size_t caller_stack = 192 * 1024;
#else
constexpr std::size_t caller_stack = 512 * 1024;
#endif

struct StackRun {
    wire::Bytes request;
    test::Answer answer;
};

void* call_on_thread(void* arg) {
    auto* run = static_cast<StackRun*>(arg);
    run->answer = test::call(run->request);
    return nullptr;
}

// The derive of `text` (`$( ... )` is an invisible group) through the C ABI, on a small stack.
test::Answer derive_on_small_stack(const std::string& text) {
    StackRun run{test::derive_request(text), {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, caller_stack);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, call_on_thread, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return std::move(run.answer);
}

using test::repeat;

struct Shape {
    const char* name;
    const char* before;  // the item up to the nested part
    const char* open;    // repeated n times
    const char* inner;
    const char* close;  // repeated n times
    const char* after;
    std::size_t rustc_depth;  // about what rustc parses on its 8 MiB stack, measured
    bool groups;              // each level is a group too (the lexer bounds those)
};

// `f()` and `.f()` chains run through the same loop as `.a` and `a[0]`.
const Shape shapes[] = {
    {"path type", "struct S<'a> { a: ", "Option<", "&'a str", ">", " }", 6000, false},
    {"reference", "struct S<'a> { a: ", "&'a ", "str", "", " }", 2944, false},
    {"tuple", "struct S<'a> { a: &'a ", "(", "u8", ",)", " }", 10585, true},
    {"array", "struct S<'a> { a: &'a ", "[", "u8", "; 1]", " }", 6000, true},
    {"fn pointer", "struct S<'a> { a: ", "fn(", "&'a u8", ")", " }", 6000, true},
    {"trait object", "struct S<'a> { a: &'a ", "dyn Tr<", "u8", ">", " }", 6000, false},
    {"qualified path", "struct S<'a> { a: &'a ", "<", "u8", " as Tr>::X", " }", 6000, false},
    {"where clause", "struct S<'a, T> where T: ", "Tr<", "u8", ">", " { a: &'a T }", 6000, false},
    {"macro-made type", "struct S<'a> { a: ", "Option<$(", "&'a str", ")>", " }", 6000, true},
    {"parentheses", "struct S<'a> { a: &'a [u8; ", "(", "1", ")", "] }", 1188, true},
    {"blocks", "struct S<'a> { a: &'a [u8; ", "{", "1", "}", "] }", 1188, true},
    {"negation", "struct S<'a> { a: &'a [u8; ", "-", "1", "", "] }", 5463, false},
    {"sum", "struct S<'a> { a: &'a [u8; 1", "", "", " + 1", "] }", 5336, false},
    {"index chain", "struct S<'a> { a: &'a [u8; V", "", "", "[0]", "] }", 5300, false},
    {"cast chain", "struct S<'a> { a: &'a [u8; 1", "", "", " as usize", "] }", 5333, false},
    {"field chain", "struct S<'a> { a: &'a [u8; V", "", "", ".a", "] }", 6000, false},
    {"chain of chains", "struct S<'a> { a: &'a [u8; ", "(", "V.a.a", ").a.a + 1", "] }", 1188, true},
    {"discriminant", "enum E<'a> { A(&'a u8) = ", "(", "1", ")", " }", 1188, true},
    {"attribute", "struct S<'a> { #[a", "(b", "", ")", "] a: &'a u8 }", 6000, true},
};

std::string nested(const Shape& s, std::size_t n) {
    std::string out(s.before);
    out += repeat(s.open, n);
    out += s.inner;
    out += repeat(s.close, n);
    out += s.after;
    return out;
}

bool is_compile_error(const test::Answer& run) {
    // `::core::compile_error!{"text"}`
    return run.stream.size() >= 8 && run.stream[2].is_ident("core") &&
           run.stream[5].is_ident("compile_error");
}

std::string first_message(const test::Answer& run) {
    if (!is_compile_error(run)) return {};
    const token::TokenStream& body = run.stream[7].children;
    return body.empty() ? std::string() : body.front().text;
}

TEST(Stack, EveryDepthRustcParsesIsDerivedWithinTheCallersStack) {
    // Around the depth where the core moves to its own stack, and rustc's own depth.
    for (const Shape& s : shapes) {
        for (std::size_t n :
             {std::size_t{8}, shallow_depth - 2, shallow_depth - 1, shallow_depth + 8, s.rustc_depth}) {
            const test::Answer run = derive_on_small_stack(nested(s, n));
            ASSERT_EQ(run.error, "") << s.name << ' ' << n;
            ASSERT_FALSE(run.failed) << s.name << ' ' << n << ": " << run.failure;
            EXPECT_FALSE(is_compile_error(run)) << s.name << ' ' << n << ": " << first_message(run);
        }
    }
}

// The deepest input the limits let through is derived on the core's own stack.
TEST(Stack, TheDeepestInputAllowedIsDerived) {
    struct Deepest {
        const char* name;
        std::size_t levels;  // what one repetition counts, at most
    };
    const Deepest deepest[] = {{"path type", 1},   {"tuple", 1},      {"macro-made type", 1}, {"sum", 1},
                               {"index chain", 1}, {"cast chain", 1}, {"chain of chains", 6}};
    for (const Deepest& d : deepest) {
        const Shape* s = nullptr;
        for (const Shape& x : shapes) {
            if (std::string(x.name) == d.name) s = &x;
        }
        ASSERT_TRUE(s) << d.name;
        const test::Answer run = derive_on_small_stack(nested(*s, (syntax::max_nesting - 8) / d.levels));
        ASSERT_FALSE(run.failed) << d.name << ": " << run.failure;
        EXPECT_FALSE(is_compile_error(run)) << d.name << ": " << first_message(run);
    }
}

// Groups past their limit are refused by the decoder (capi_test) and the lexer (lexer_test).
TEST(Stack, NestingPastTheLimitIsACompileErrorNamingIt) {
    const std::size_t n = syntax::max_nesting + 10;
    for (const Shape& s : shapes) {
        if (s.groups) continue;
        const test::Answer run = derive_on_small_stack(nested(s, n));
        ASSERT_EQ(run.error, "") << s.name;
        ASSERT_FALSE(run.failed) << s.name << ": " << run.failure;
        ASSERT_TRUE(is_compile_error(run)) << s.name;
        const std::string message = first_message(run);
        EXPECT_EQ(message, "\"nesting is too deep; the limit is 16384 levels\"") << s.name;
    }
    // Two chains, each within the limit, one the first link of the other: the tree is as deep
    // as both together.
    const std::size_t half = syntax::max_nesting / 2 + 10;
    std::string len("(V");
    len += repeat(".a", half);
    len += ")";
    len += repeat(".a", half);
    const test::Answer run = derive_on_small_stack("struct T<'a> { a: &'a [u8; " + len + "] }");
    EXPECT_EQ(first_message(run), "\"nesting is too deep; the limit is 16384 levels\"");
}

}  // namespace
}  // namespace loancast
