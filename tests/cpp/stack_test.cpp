// Whatever the input, a call of the C ABI stays within a small part of the caller's stack:
// rustc may run a proc macro on a thread of 2 MiB. Each shape below makes the core recurse as
// deep as the input nests (types, expressions, left-deep chains, groups, attributes). Every
// call runs on a thread with `caller_stack` bytes: shallow input is derived there, deeper input
// on a thread of the core's own. Up to the depths rustc itself parses each shape to, an impl
// comes back; past the core's limits, a compile error that names the limit.
#include "loancast/capi/stack.hpp"

#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "loancast/capi/answer.hpp"
#include "loancast/capi/capi.h"
#include "loancast/derive/derive.hpp"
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
    return body.empty() ? std::string() : std::string(body.front().text);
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

// The work a call does for deep input, with the full limits: the request decoded, derived, and
// the reply encoded, each destroyed as it goes.
void deep_stage(void* arg) noexcept {
    const auto* request = static_cast<const wire::Bytes*>(arg);
    token::SpanTable spans;
    Result<wire::Request> req = wire::decode_request(request->data(), request->size(), spans);
    if (!req) return;
    const Reply reply = reply_of(spans.arena(), derive::lc_derive(req->stream, spans));
    if (!reply.failure) (void)wire::encode_response(spans, reply.tokens);
}

// The bytes of a stack of `size` that `work(context)` touches: the thread's stack is mapped
// here, and its pages that became resident are counted from the top down to the lowest.
std::size_t stack_touched(std::size_t size, void (*work)(void*), void* context) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, size + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(map, MAP_FAILED);
    if (map == MAP_FAILED) return 0;
    auto* low = static_cast<unsigned char*>(map) + page;
    mprotect(map, page, PROT_NONE);  // a guard page: an overflow faults, as on any thread
#if defined(MADV_NOHUGEPAGE)
    madvise(low, size, MADV_NOHUGEPAGE);  // so that a touched page is a page
#endif
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, low, size);
    struct Work {
        void (*work)(void*);
        void* context;
        static void* run(void* w) {
            static_cast<Work*>(w)->work(static_cast<Work*>(w)->context);
            return nullptr;
        }
    } w{work, context};
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, Work::run, &w), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    std::vector<unsigned char> resident((size + page - 1) / page);
    mincore(low, size, resident.data());
    std::size_t first = 0;
    while (first < resident.size() && !(resident[first] & 1)) ++first;
    munmap(map, size + page);
    return (resident.size() - first) * page;
}

std::size_t trees(const token::TokenStream& s) {
    std::size_t n = s.size();
    for (const token::TokenTree& t : s) {
        if (t.is_group()) n += trees(t.children);
    }
    return n;
}

// The call sizes its thread by the trees of the input (stack_for): what each shape touches,
// deep input derived with the full limits, stays within that.
TEST(Stack, DeepInputTouchesNoMoreThanTheStackItsTreesAreGiven) {
    for (const Shape& s : shapes) {
        for (std::size_t n : {std::size_t{30}, std::size_t{400}, std::size_t{3000}}) {
            const std::string text = nested(s, n);
            const std::size_t count = trees(test::lex(text).tokens);
            const wire::Bytes request = test::derive_request(text);
            const std::size_t touched =
                stack_touched(deep_stack_bytes, deep_stage, const_cast<wire::Bytes*>(&request));
            EXPECT_LE(touched, stack_for(count)) << s.name << ' ' << n << ": " << count << " trees";
        }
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

#if defined(__GLIBC__) && !defined(LOANCAST_SANITIZED_FRAMES)
// Where no thread can be made for deep input, the call runs it on the caller's stack with the
// limits lowered to what that stack holds. A child process calls on a thread of 8 MiB, its
// address space limited so that no thread's stack fits in what is left, its heap grown
// beforehand (sanitisers need an address space no limit allows).
struct Limited {
    std::vector<wire::Bytes> requests;
    std::vector<test::Answer> answers;
};

std::size_t address_space_used() {
    unsigned long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void* call_limited(void* arg) {
    auto* run = static_cast<Limited*>(arg);
    void* volatile heap = std::malloc(64 << 20);  // volatile: the pair is not left out
    std::free(heap);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = address_space_used() + stack_floor / 2;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return nullptr;
    for (const wire::Bytes& request : run->requests) run->answers.push_back(test::call(request));
    return nullptr;
}

// The limit a refusal names, or 0 for any other answer.
std::size_t refused_at(const test::Answer& run) {
    const std::string prefix = "\"nesting is too deep; the limit is ";
    const std::string message = first_message(run);
    if (message.rfind(prefix, 0) != 0) return 0;
    return std::stoul(message.substr(prefix.size()));
}

TEST(Stack, WithNoThreadForItDeepInputRunsOnTheCallersStackWithinWhatItHolds) {
    const Shape& parens = shapes[9];
    ASSERT_STREQ(parens.name, "parentheses");
    // The first two fit on 8 MiB in any build, with the full limits; the last in none.
    const std::size_t depths[] = {30, 200, 5000};
    Limited run;
    for (std::size_t n : depths) run.requests.push_back(test::derive_request(nested(parens, n)));
    constexpr std::size_t caller = 8 << 20;
    const std::size_t most = levels_within(caller) / 2;  // each of groups and syntax
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Every block from one heap, grown before the limit and kept.
        mallopt(M_ARENA_MAX, 1);
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, caller);
        pthread_t thread;
        if (pthread_create(&thread, &attr, call_limited, &run) != 0) _exit(3);
        pthread_join(thread, nullptr);
        if (run.answers.size() != std::size(depths)) _exit(4);
        int status = 0;
        for (std::size_t i = 0; i < run.answers.size(); ++i) {
            const test::Answer& a = run.answers[i];
            const std::size_t limit = refused_at(a);
            const bool derived = a.error.empty() && !a.failed && !is_compile_error(a);
            const bool refused = limit > shallow_depth && limit <= most;
            if (depths[i] == 5000 ? !refused : !derived) {
                std::fprintf(stderr, "%zu deep: %s%s\n", depths[i], a.failure.c_str(),
                             first_message(a).c_str());
                status = 1;
            }
        }
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
}  // namespace loancast
