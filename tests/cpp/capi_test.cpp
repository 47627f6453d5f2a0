/*
 * Sends token streams through the C interface and checks what comes back, with call returning each
 * encoded request's answer in decoded form. Input spans are numbered in the order a test creates
 * them, so a span in an answer can be traced to the token that was sent. Checks run in a fixed
 * order: `error` must be empty before `failed` means anything, and `failed` must be false before
 * the answer's stream is looked into. A refused item is not a failure, as its answer is a stream
 * that calls compile_error. The exception guard and the joining of failure messages are also
 * tested directly.
 */
#include "loancast/capi/capi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/capi/answer.hpp"
#include "loancast/capi/guard.hpp"
#include "loancast/derive/plan.hpp"
#include "loancast/token/check.hpp"
#include "loancast/token/wire.hpp"
#include "support.hpp"

namespace loancast {
namespace {

using token::Delimiter;
using token::Spacing;
using token::Span;
using token::SpanKind;
using token::SpanTable;
using token::TokenStream;
using token::TokenTree;

using test::Answer;
using test::call;

// `struct S { x: "lit" }`-ish input with every span a fresh input span.
wire::Request sample(SpanTable& spans, std::uint8_t kind) {
    std::uint32_t n = 0;
    // Numbers follow the order of these calls: `x` 0, `:` 1, the literal 2, `struct` 3, `S` 4,
    // then the group's whole span 5, its open 6 and its close 7. The echo test checks against
    // these numbers, so reordering the statements breaks it.
    auto fresh = [&] { return spans.input(n++); };
    TokenStream body = test::stream();
    body.push_back(TokenTree::make_ident(test::arena(), "x", fresh()));
    body.push_back(TokenTree::make_punct(':', Spacing::alone, fresh()));
    body.push_back(TokenTree::make_literal(test::arena(), "\"lit\"", fresh()));
    TokenStream stream = test::stream();
    stream.push_back(TokenTree::make_ident(test::arena(), "struct", fresh()));
    stream.push_back(TokenTree::make_ident(test::arena(), "S", fresh()));
    TokenTree g = TokenTree::make_group(Delimiter::brace, std::move(body), fresh());
    g.open = fresh();
    g.close = fresh();
    stream.push_back(std::move(g));
    return wire::Request{kind, std::move(stream), {}};
}

// The sample has a string literal where a field's type belongs, so compile-error tokens would pass
// too; the test asks only that the answer decodes and the derive does not fail.
TEST(Capi, DeriveAnswersTokens) {
    SpanTable spans;
    Answer a = call(wire::encode_request(spans, sample(spans, LOANCAST_REQUEST_DERIVE)));
    ASSERT_EQ(a.error, "");
    EXPECT_FALSE(a.failed) << a.failure;
}

TEST(Capi, EchoReturnsInputWithJoinedGroupsAndLocatedLiterals) {
    SpanTable spans;
    wire::Request req = sample(spans, LOANCAST_REQUEST_ECHO);
    Answer a = call(wire::encode_request(spans, req));
    ASSERT_EQ(a.error, "");
    ASSERT_FALSE(a.failed) << a.failure;
    ASSERT_TRUE(token::same_tokens(a.stream, req.stream)) << token::print(a.stream);
    auto input_number = [&](Span s) {
        EXPECT_EQ(a.spans.entry(s).kind, SpanKind::input);
        // For an input entry, `a` is the number the sender gave the span.
        return a.spans.entry(s).a;
    };
    EXPECT_EQ(input_number(a.stream[1].span), 4u);
    const TokenTree& g = a.stream[2];
    EXPECT_EQ(input_number(g.open), 6u);
    EXPECT_EQ(input_number(g.close), 7u);
    // The group was sent with span 5 but comes back with a join from its first child to its last,
    // while open and close keep their own spans 6 and 7.
    const token::SpanEntry& join = a.spans.entry(g.span);
    ASSERT_EQ(join.kind, SpanKind::join);
    EXPECT_EQ(input_number(Span{join.a}), 0u);  // `x`
    // The last child is the literal, whose span is now located at its input span.
    EXPECT_EQ(Span{join.b}.id, g.children[2].span.id);
    const token::SpanEntry& located = a.spans.entry(g.children[2].span);
    ASSERT_EQ(located.kind, SpanKind::located);
    EXPECT_EQ(input_number(Span{located.a}), 2u);
}

TEST(Capi, BadRequestsGetFailures) {
    SpanTable spans;
    const wire::Bytes valid = wire::encode_request(spans, sample(spans, LOANCAST_REQUEST_ECHO));
    std::vector<wire::Bytes> bad;
    // Takes every proper prefix, from the empty request to the one that lacks just the last byte.
    for (std::size_t len = 0; len < valid.size(); ++len) bad.emplace_back(valid.begin(), valid.begin() + len);
    // The reference stays valid because nothing is added to `bad` after this.
    wire::Bytes& filler = bad.emplace_back();
    for (int i = 0; i < 64; ++i) filler.push_back(0xAB);
    for (const wire::Bytes& request : bad) {
        Answer a = call(request);
        ASSERT_EQ(a.error, "");
        EXPECT_TRUE(a.failed) << request.size();
        // rfind with position 0 can match only at the start, so this is a prefix test; the detail
        // after the prefix is left open.
        EXPECT_EQ(a.failure.rfind("internal error in loancast: malformed request: ", 0), 0u) << a.failure;
    }
    // A null pointer with length zero still gets a real buffer, which is read raw here and so has
    // to be freed by hand.
    loancast_buffer buf = loancast_call(nullptr, 0);
    ASSERT_NE(buf.data, nullptr);
    EXPECT_EQ(buf.data[1], 1);  // failure status
    loancast_free(buf);
}

TEST(Capi, FlippedBytesNeverCrash) {
    SpanTable spans;
    const wire::Bytes valid = wire::encode_request(spans, sample(spans, LOANCAST_REQUEST_ECHO));
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and the whole byte: 0x05 becomes 0x04,
        // 0x85 and 0xFA. A failure is as good an outcome as a success here, so only `error` is
        // checked.
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            wire::Bytes request = valid;
            request[i] ^= flip;
            EXPECT_EQ(call(request).error, "") << i;
        }
    }
}

// A fault injected into an answer ends the call with a failure that names it, as memory
// running out does; nothing unwinds past the C ABI.
TEST(Capi, InternalFaultsBecomeFailures) {
    struct Case {
        AnswerFn answer;
        const char* failure;
    };
    // One row for each way out: a failed check keeps its own text after the prefix, bad_alloc has
    // a fixed message without "internal error", and a thrown int, which is no std::exception, is
    // reported as unknown.
    const Case cases[] = {
        {[](void*) -> wire::Bytes {
             LOANCAST_CHECK(1 + 1 == 3, "injected fault");
             return {};
         },
         "internal error in loancast: injected fault"},
        {[](void*) -> wire::Bytes { throw std::bad_alloc(); }, "loancast: out of memory"},
        {[](void*) -> wire::Bytes { throw 42; }, "internal error in loancast: unknown exception"},
    };
    for (const Case& c : cases) {
        loancast_buffer buf = guarded_call(c.answer, nullptr);
        ASSERT_NE(buf.data, nullptr) << c.failure;
        const Answer a = test::decode_answer(buf);
        EXPECT_EQ(a.error, "") << c.failure;
        EXPECT_TRUE(a.failed) << c.failure;
        EXPECT_EQ(a.failure, c.failure);
    }
}

// A refused item is answered with compile errors at its spans, and a union with a failed
// derive: the one place that tells the two apart is the C ABI.
TEST(Capi, RefusalsAreCompileErrorsAndAUnionFailsTheDerive) {
    const Answer refused = call(test::derive_request("struct S<'a, 'b>(&'a u8, &'b u8);"));
    ASSERT_EQ(refused.error, "");
    ASSERT_FALSE(refused.failed) << refused.failure;
    // One macro call makes eight top-level tokens, with the macro's name at index 5 and its
    // argument group, holding the quoted message, at index 7.
    ASSERT_EQ(refused.stream.size(), 8u) << token::print(refused.stream);
    EXPECT_TRUE(refused.stream[5].is_ident("compile_error"));
    EXPECT_EQ(refused.stream[7].children.at(0).text, string_literal(derive::multiple_lifetimes_message));
    // At `<'a, 'b>`: a join of the host's spans of `<` and `>` (input spans 2 and 8).
    const token::SpanEntry& at = refused.spans.entry(refused.stream[0].span);
    // A lifetime counts as two tokens, `'` and its name, so after `struct` 0 and `S` 1 come `<` 2,
    // `'a` 3 and 4, `,` 5, `'b` 6 and 7, and `>` 8.
    ASSERT_EQ(at.kind, SpanKind::join);
    EXPECT_EQ(refused.spans.entry(Span{at.a}).kind, SpanKind::input);
    EXPECT_EQ(refused.spans.entry(Span{at.a}).a, 2u);
    EXPECT_EQ(refused.spans.entry(Span{at.b}).a, 8u);

    // The may-borrow list is malformed as well, which alone would give a compile error; the union
    // failure takes precedence.
    const Answer union_ = call(test::derive_request("#[loancast(may_borrow(T U))] union U { a: u32 }"));
    ASSERT_EQ(union_.error, "");
    EXPECT_TRUE(union_.failed);
    EXPECT_EQ(union_.failure,
              "derive(LoanCast) failed to create the variant walker: "
              "Error(\"unexpected unsupported untagged union\")");
    EXPECT_TRUE(union_.stream.empty());
}

TEST(Capi, AFailureMessageHoldsEveryMessageALine) {
    CompileError e = CompileError::failure(test::arena(), SpanTable::call_site(), "first");
    EXPECT_EQ(failure_message(e), "first");
    // An empty message still takes up its line, hence the two newlines in a row below; no newline
    // follows the last message.
    e.messages.push_back(Message{"", Span{}, Span{}});
    e.messages.push_back(Message{"third", Span{}, Span{}});
    EXPECT_EQ(failure_message(e), "first\n\nthird");
}

// Groups nested past the decoder's limit are a compile error at the first group past it, not a
// malformed request.
TEST(Capi, NestingPastTheBoundIsACompileError) {
    SpanTable spans;
    std::uint32_t n = 0;
    TokenStream inner = test::stream();
    inner.push_back(TokenTree::make_literal(test::arena(), "1", spans.input(n++)));
    const std::size_t depth = token::max_group_depth + 88;
    std::vector<Span> opens;
    for (std::size_t i = 0; i < depth; ++i) opens.push_back(spans.input(n++));
    // Builds from the inside out. The test in the condition sees the old value and the body the
    // decremented one, so `i` runs from depth - 1 down to 0 without wrapping, and opens[0] ends up
    // outermost.
    for (std::size_t i = depth; i-- > 0;) {
        TokenTree g = TokenTree::make_group(Delimiter::parenthesis, std::move(inner), opens[i]);
        // The moved-from stream is cleared so that it holds just the new group.
        inner.clear();
        inner.push_back(std::move(g));
    }
    wire::Request req;
    req.kind = LOANCAST_REQUEST_DERIVE;
    req.stream = std::move(inner);
    Answer a = call(wire::encode_request(spans, req));
    ASSERT_EQ(a.error, "");
    ASSERT_FALSE(a.failed) << a.failure;
    ASSERT_EQ(a.stream.size(), 8u);
    EXPECT_TRUE(a.stream[5].is_ident("compile_error"));
    EXPECT_NE(a.stream[7].children.at(0).text.find("the limit is 16384 nested groups"), std::string::npos);
    // The error's span is the host's span of the first group past the limit.
    const token::SpanEntry& at = a.spans.entry(a.stream[0].span);
    ASSERT_EQ(at.kind, SpanKind::input);
    // The literal took span 0, so opens[i] is input span i + 1. The first group past the limit has
    // max_group_depth groups around it and is opens[max_group_depth], one higher as a span number.
    EXPECT_EQ(at.a, token::max_group_depth + 1);
}

}  // namespace
}  // namespace loancast
