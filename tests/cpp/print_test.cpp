/*
 * Checks the canonical text of token streams, the `compile_error!` tokens made from an error's
 * messages, and how span table entries refer to each other. Streams are built tree by tree with
 * short helpers instead of being lexed, which lets a case choose spacing and invisible groups
 * exactly. The error test uses hand-picked span ids, so each token shows which end of which
 * message it was given.
 */
#include <gtest/gtest.h>

#include "loancast/capi/answer.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/token.hpp"
#include "tokens.hpp"

namespace loancast::token {
namespace {

TokenTree id(const char* t) { return TokenTree::make_ident(test::arena(), t, Span{}); }
TokenTree p(char c, Spacing s = Spacing::alone) { return TokenTree::make_punct(c, s, Span{}); }
TokenTree g(Delimiter d, std::initializer_list<TokenTree> c) {
    return TokenTree::make_group(d, test::stream(c), Span{});
}

TEST(Print, CanonicalForm) {
    struct Case {
        TokenStream stream;
        const char* expected;
    };
    // A joint `:` joins the next one and a joint apostrophe joins its name. An invisible group
    // prints just its contents, so `a`, a group of `b c`, and `d` read `a b c d`.
    const Case cases[] = {
        {test::stream(), ""},
        {test::stream({id("a"), id("b")}), "a b"},
        {test::stream({id("a"), p(':', Spacing::joint), p(':'), id("b")}), "a :: b"},
        {test::stream({p('\'', Spacing::joint), id("lc"), p(',')}), "'lc ,"},
        {test::stream({id("f"), g(Delimiter::parenthesis, {})}), "f ()"},
        {test::stream({g(Delimiter::brace, {p('*'), id("this")})}), "{* this}"},
        {test::stream({g(Delimiter::bracket, {id("x")}), id("y")}), "[x] y"},
        {test::stream({id("a"), g(Delimiter::none, {id("b"), id("c")}), id("d")}), "a b c d"},
        {test::stream({p('&'), g(Delimiter::none, {p('\'', Spacing::joint), id("a")}), id("str")}),
         "& 'a str"},
        {test::stream({TokenTree::make_literal(test::arena(), "\"s\"", Span{}),
                       TokenTree::make_literal(test::arena(), "1u8", Span{})}),
         "\"s\" 1u8"},
    };
    for (const Case& c : cases) EXPECT_EQ(print(c.stream), c.expected);
}

TEST(CompileError, TokensPerMessageWithStartAndEndSpans) {
    const SpanTable spans;
    CompileError e = CompileError::between(spans.arena(), Span{3}, Span{4}, "first");
    e.messages.push_back(Message{"a \"q\"\n", Span{5}, Span{5}});
    TokenStream t = compile_error_tokens(spans.arena(), e);
    EXPECT_EQ(print(t),
              ":: core :: compile_error ! {\"first\"} :: core :: compile_error ! {\"a \\\"q\\\"\\n\"}");
    // Eight trees per message, as each `::` is two: `:`, `:`, `core`, `:`, `:`, `compile_error`,
    // `!`, `{...}`. The first seven carry the start span, the braces and their literal the end
    // span. Tree 15 is the second message's group.
    ASSERT_EQ(t.size(), 16u);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(t[i].span.id, 3u) << i;
    EXPECT_EQ(t[7].span.id, 4u);
    EXPECT_EQ(t[7].children.at(0).span.id, 4u);
    EXPECT_EQ(t[15].span.id, 5u);
}

TEST(SpanTable, EntriesReferToEarlierOnes) {
    SpanTable s;
    Span a = s.input(0), b = s.input(7);
    Span j = s.join(a, b);
    Span l = s.located_at(j);
    // The call site has an entry in a new table without being added first.
    EXPECT_EQ(s.entry(SpanTable::call_site()).kind, SpanKind::call_site);
    EXPECT_EQ(s.entry(b).a, 7u);
    EXPECT_EQ(s.entry(j).kind, SpanKind::join);
    EXPECT_EQ(s.entry(j).a, a.id);
    EXPECT_EQ(s.entry(j).b, b.id);
    EXPECT_EQ(s.entry(l).a, j.id);
    EXPECT_EQ(s.join(a, a).id, a.id);  // joining a span with itself adds nothing
}

}  // namespace
}  // namespace loancast::token
