// Left-deep chains far past the nesting bound (`V.a.a…`, `1 + 1 + …`, `f()()…`, casts, index and
// method chains of 10,000 links) are refused with a compile error, and the refusal itself stays
// shallow: the whole derive runs on a thread with a stack of 512 KiB, a quarter of the 2 MiB a
// Rust thread gets by default. Built without the chain count, such a chain is a tree as deep as
// it is long, and copying, printing or destroying it overflows the stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "loancast/derive.hpp"
#include "loancast/lexer.hpp"

namespace loancast {
namespace {

constexpr std::size_t stack_bytes = 512 * 1024;

struct StackRun {
    std::string text;
    bool lexed = false;
    bool refused = false;  // a compile error came back
    bool done = false;
};

void* derive_on_thread(void* arg) {
    auto* run = static_cast<StackRun*>(arg);
    token::SpanTable spans;
    lexer::SourceMap map;
    lexer::LexResult r = lexer::lex(run->text, spans, map);
    run->lexed = !r.error;
    if (run->lexed) {
        const derive::Output out = derive::lc_derive(r.tokens, spans);
        run->refused = out.error.has_value();
        // What rustc is handed is copied and destroyed too.
        token::TokenStream tokens = out.to_tokens();
        run->done = !tokens.empty();
    }
    return nullptr;
}

StackRun derive_with_small_stack(std::string text) {
    StackRun run{std::move(text)};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack_bytes);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, derive_on_thread, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return run;
}

// `head` followed by `n` copies of `link`; appended in place (g++ 12 -O3 warns falsely about
// `"text" + std::string`).
std::string chain(const char* head, const char* link, std::size_t n) {
    std::string out(head);
    for (std::size_t i = 0; i < n; ++i) out += link;
    return out;
}

// A field whose array length is `len`, in an item that takes the borrowing implementation, so
// the length is parsed, copied twice, rewritten, printed and traversed.
std::string item_with_length(const std::string& len) {
    std::string out("struct S<'a> { a: &'a [u8; ");
    out += len;
    out += "] }";
    return out;
}

TEST(Stack, ChainsPastTheBoundAreRefused) {
    const std::size_t n = 10000;
    for (const std::string& len : {chain("V", ".a", n), chain("1", " + 1", n), chain("f", "()", n),
                                   chain("x", " as T", n), chain("a", "[0]", n), chain("x", ".f()", n)}) {
        const StackRun run = derive_with_small_stack(item_with_length(len));
        EXPECT_TRUE(run.lexed);
        EXPECT_TRUE(run.done && run.refused) << len.substr(0, 40);
    }
}

}  // namespace
}  // namespace loancast
