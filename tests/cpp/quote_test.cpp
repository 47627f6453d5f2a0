/*
 * Exercises the token Builder: the tests fill one through chained calls, take the stream with
 * `std::move(b).finish()`, and compare it with what is expected. The comparison has three parts,
 * since none tells everything: the canonical text, the joint or alone spacing of punctuation, and
 * the spans that differ from the builder's. Tokens written from text take the builder's span,
 * while interpolated input keeps its own, so the tests give the two different ids to tell them
 * apart. Texts turned into tokens at compile time are held against the same text lexed at run
 * time.
 */
#include "loancast/quote/quote.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/token/token.hpp"
#include "support.hpp"

namespace loancast::quote {
namespace {

using token::Delimiter;
using token::Kind;
using token::Spacing;
using token::Span;
using token::TokenStream;
using token::TokenTree;

using test::for_each_tree;

// Every punctuation character in tree order, each followed by `j` (joint) or `a` (alone).
std::string spacing_of(const TokenStream& s) {
    std::string out;
    for_each_tree(s, [&](const TokenTree& t) {
        // Names, literals and groups add nothing themselves, but the contents of groups are
        // visited: `{ a::b(x->y) }` gives `:j:a-j>a`.
        if (!t.is_punct()) return;
        out += t.ch;
        out += t.spacing == Spacing::joint ? 'j' : 'a';
    });
    return out;
}

// The span ids of every token, group delimiters included, that differ from `id`.
std::vector<std::uint32_t> other_spans(const TokenStream& s, std::uint32_t id) {
    std::vector<std::uint32_t> out;
    for (Span span : test::all_spans(s)) {
        // Repeats are kept and the order is that of the walk, so the size of the result counts
        // tokens. An empty result means that every token carries `id`.
        if (span.id != id) out.push_back(span.id);
    }
    return out;
}

struct GlueCase {
    const char* text;
    const char* printed;
    // What spacing_of gives for the finished stream: `->` is `-j>a`, a joint `-` followed by an
    // alone `>`.
    const char* spacing;
};

TEST(QuoteCode, GluesOperatorsAsQuoteWrites) {
    // Operators are cut from the left, longest first: `....` is `...` and then `.`, hence
    // `.j.j.a.a`. The last character of an operator is alone even when punctuation follows
    // directly, as in `,>`, which gives `,a>a`. A lifetime's apostrophe is joint with its name.
    const GlueCase cases[] = {
        {"a::b", "a :: b", ":j:a"},
        {"fn f() -> u8", "fn f () -> u8", "-j>a"},
        {"x => y", "x => y", "=j>a"},
        {"Vec<Vec<T>>", "Vec < Vec < T >>", "<a<a>j>a"},
        {"a..=b", "a ..= b", ".j.j=a"},
        {"a..b", "a .. b", ".j.a"},
        {"....", "... .", ".j.j.a.a"},
        {",>", ", >", ",a>a"},
        {"x>>=1", "x >>= 1", ">j>j=a"},
        {"x<<=1", "x <<= 1", "<j<j=a"},
        {"a >> = b", "a >> = b", ">j>a=a"},
        {"f::<>()", "f :: < > ()", ":j:a<a>a"},
        {"a&&!b||c", "a && ! b || c", "&j&a!a|j|a"},
        {"+= -= *= /= %= ^= &= |= == != <= >= <<", "+= -= *= /= %= ^= &= |= == != <= >= <<",
         "+j=a-j=a*j=a/j=a%j=a^j=a&j=a|j=a=j=a!j=a<j=a>j=a<j<a"},
        {"#![doc]", "# ! [doc]", "#a!a"},
        {"'lc", "'lc", "'j"},
        {"&'lc T", "& 'lc T", "&a'j"},
        {"<'a, 'static>", "< 'a , 'static >", "<a'j,a'j>a"},
        {"{ a::b(x->y) }", "{a :: b (x -> y)}", ":j:a-j>a"},
        {"", "", ""},
    };
    for (const GlueCase& c : cases) {
        Builder b(test::arena());
        TokenStream out = std::move(b.code(c.text)).finish();
        EXPECT_EQ(token::print(out), c.printed) << c.text;
        EXPECT_EQ(spacing_of(out), c.spacing) << c.text;
    }
}

TEST(QuoteCode, EveryTokenCarriesTheBuilderSpan) {
    // 0 is the span of a builder made without one, as the later tests show, and 5 proves that the
    // id comes from the argument.
    for (std::uint32_t id : {0u, 5u}) {
        Builder b(test::arena(), Span{id});
        b.code("impl<'a> X for (Y, [Z]) { fn f() -> u8 { 1 + \"s\".len() } }");
        TokenStream out = std::move(b).finish();
        // An empty stream has no differing spans and would pass the next check without testing
        // anything.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(other_spans(out, id), std::vector<std::uint32_t>{}) << id;
    }
}

// Texts lexed when the core is compiled give the tokens the lexer gives: the same text, groups,
// spacing, and the builder's span on every token.
void expect_as_lexed(Builder&& fixed, std::string_view text) {
    TokenStream got = std::move(fixed).finish();
    // Span 3 has to be the one AS_LEXED gives its builder, since the last check here reports any
    // other id in the fixed text's tokens.
    TokenStream want = std::move(Builder(test::arena(), Span{3}).code(text)).finish();
    EXPECT_EQ(token::print(got), token::print(want)) << text;
    EXPECT_EQ(spacing_of(got), spacing_of(want)) << text;
    EXPECT_EQ(other_spans(got, 3), std::vector<std::uint32_t>{}) << text;
}

// An open delimiter's piece counts the trees of its group, which is then allocated once.
constexpr auto nested_pieces = detail::pieces<"{ a::b(x->[y; z]) }">;
// Pieces are numbered in text order, one for each punctuation character. Piece 0 is `{`, holding
// `a`, `:`, `:`, `b` and `(...)`, which makes 5. Piece 5 is `(`, holding `x`, `-`, `>` and
// `[...]`, which makes 4. Piece 9 is `[`, holding `y`, `;` and `z`, which makes 3.
static_assert(nested_pieces[0].len == 5 && nested_pieces[5].len == 4 && nested_pieces[9].len == 3);

TEST(QuoteCode, FixedTextsAreTheLexersTokens) {
// A macro because the text is used twice, once as a template argument, which a function parameter
// cannot be, and once as a plain string to lex. Both uses are then sure to be the same text.
#define AS_LEXED(text) expect_as_lexed(std::move(Builder(test::arena(), Span{3}).code(fixed<text>)), text)
    // Angle brackets are punctuation and not group delimiters, so a fixed text may leave `<` open
    // here or begin with `>>` below. Parentheses, brackets and braces have to balance within one
    // text.
    AS_LEXED("impl<'lc, 'lc_inner,");
    AS_LEXED("::LoanCast<'lc,");
    AS_LEXED(">>::loan_cast");
    AS_LEXED("fn loan_cast(this: &'lc Self) -> Self");
    AS_LEXED("this.clone()");
    AS_LEXED("x<<=y >>= z");
    AS_LEXED("f::<>()");
    AS_LEXED("a&&!b||c");
    AS_LEXED("+= -= *= /= %= ^= &= |= == != <= >= << ..= ... .. => #!$?@~");
    AS_LEXED("<'a, 'static>");
    AS_LEXED("{ a::b(x->[y; z]) }");
    AS_LEXED("");
#undef AS_LEXED
}

// A faulty fixed text is an internal error in every build, and writes nothing.
TEST(QuoteBuilder, BadTextIsAnInternalError) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing, so they convert
        // to it and the cases fit in one array.
        void (*write)(Builder&);
        const char* message;
    };
    const Case cases[] = {
        {[](Builder& b) { b.code("a (]"); }, "not a valid token stream"},
        {[](Builder& b) { b.ident("1a"); }, "not an identifier"},
        {[](Builder& b) { b.lifetime("lc"); }, "expected 'name"},
        {[](Builder& b) { b.lifetime("'"); }, "expected 'name"},
        {[](Builder& b) { b.punct("a"); }, "not punctuation"},
        {[](Builder& b) { b.punct(""); }, "not punctuation"},
    };
    for (const Case& c : cases) {
        Builder b(test::arena());
        const std::optional<std::string> error = test::internal_error_of([&] { c.write(b); });
        ASSERT_TRUE(error) << c.message;
        // The message is searched for a part, so text around it does not matter.
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
        // In `a (]` the leading `a` is a good token, yet it must not stay behind: the text is
        // written whole or not at all, and the builder can still be finished after the error.
        EXPECT_TRUE(std::move(b).finish().empty()) << c.message;
    }
}

TEST(QuoteBuilder, SingleTokens) {
    struct Case {
        void (*write)(Builder&);
        const char* printed;
        const char* spacing;
    };
    // `literal` takes source text as it stands, quotes and raw marks included, while
    // `string_literal` takes the value, then quotes and escapes it: a quote, a backslash and a
    // newline become `\"`, `\\` and `\n`. `punct` may be given more than one operator, and cuts
    // `,>` into two alone characters just as lexed text is cut.
    const Case cases[] = {
        {[](Builder& b) { b.ident("loan_cast"); }, "loan_cast", ""},
        {[](Builder& b) { b.ident("r#type"); }, "r#type", ""},
        {[](Builder& b) { b.lifetime("'lc"); }, "'lc", "'j"},
        {[](Builder& b) { b.punct("::"); }, "::", ":j:a"},
        {[](Builder& b) { b.punct(","); }, ",", ",a"},
        {[](Builder& b) { b.punct("=>"); }, "=>", "=j>a"},
        {[](Builder& b) { b.punct(">>"); }, ">>", ">j>a"},
        {[](Builder& b) { b.punct("..="); }, "..=", ".j.j=a"},
        {[](Builder& b) { b.punct(",>"); }, ", >", ",a>a"},
        {[](Builder& b) { b.literal("1u8"); }, "1u8", ""},
        {[](Builder& b) { b.literal("r#\"x\"#"); }, "r#\"x\"#", ""},
        {[](Builder& b) { b.string_literal("a\"b\\\n"); }, "\"a\\\"b\\\\\\n\"", ""},
        // Other control characters in hex, as rustc escapes them.
        {[](Builder& b) { b.string_literal("\x1b\x01\x7f\t'"); }, "\"\\u{1b}\\u{1}\\u{7f}\\t\\'\"", ""},
        {[](Builder& b) { b.punct("&").lifetime("'a").ident("str"); }, "& 'a str", "&a'j"},
    };
    for (const Case& c : cases) {
        Builder b(test::arena(), Span{5});
        c.write(b);
        TokenStream out = std::move(b).finish();
        EXPECT_EQ(token::print(out), c.printed);
        EXPECT_EQ(spacing_of(out), c.spacing) << c.printed;
        EXPECT_EQ(other_spans(out, 5), std::vector<std::uint32_t>{}) << c.printed;
    }
    // Printed text does not show a token's kind, so this checks that both calls write literal
    // trees, one each.
    Builder s(test::arena());
    s.string_literal("v").literal("2");
    TokenStream out = std::move(s).finish();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].is_literal());
    EXPECT_TRUE(out[1].is_literal());
}

TEST(QuoteBuilder, InterpolationKeepsSpans) {
    TokenTree inner = TokenTree::make_group(
        Delimiter::none, test::stream({TokenTree::make_ident(test::arena(), "T", Span{8})}), Span{9});
    TokenStream from_input = test::stream({TokenTree::make_ident(test::arena(), "a", Span{7}),
                                           TokenTree::make_punct('+', Spacing::joint, Span{7})});
    Builder b(test::arena(), Span{5});
    // Both calls are made with a named value and then with a temporary, which must give the same
    // tokens. The named values are used again later in the chain, so the first calls must leave
    // them unchanged.
    b.ident("x").tokens(from_input).token(inner).tokens(TokenStream(from_input)).token(TokenTree(inner));
    TokenStream out = std::move(b).finish();
    ASSERT_EQ(out.size(), 7u);
    // In order: `x` from the builder (5), `a` and `+` (7, 7), the group (9), then the same input
    // once more (7, 7, 9).
    const std::uint32_t spans[] = {5, 7, 7, 9, 7, 7, 9};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].span.id, spans[i]) << i;
    for (std::size_t i : {3u, 6u}) {
        ASSERT_TRUE(out[i].is_group(Delimiter::none)) << i;
        ASSERT_EQ(out[i].children.size(), 1u);
        // The group is taken over with its contents untouched: the `T` inside keeps 8, neither the
        // group's 9 nor the builder's 5.
        EXPECT_EQ(out[i].children[0].span.id, 8u);
    }
    EXPECT_EQ(out[2].spacing, Spacing::joint);  // interpolated spacing is left as it came
}

TEST(QuoteBuilder, NestedGroups) {
    Builder b(test::arena(), Span{5});
    // Each callback writes through the builder it is handed, which stands for the group being
    // filled: `1` goes through `x` and lands in the brackets, while `a` and the comma go through
    // `args` into the parentheses.
    b.ident("f")
        .parens(
            [](Builder& args) { args.ident("a").punct(",").brackets([](Builder& x) { x.literal("1"); }); })
        .braces([](Builder& body) { body.braces([](Builder&) {}); })
        .group_of(Delimiter::none, test::stream({TokenTree::make_ident(test::arena(), "n", Span{3})}));
    TokenStream out = std::move(b).finish();
    EXPECT_EQ(token::print(out), "f (a , [1]) {{}} n");
    // The fourth tree is the invisible group around `n`, which the printed text does not show. Its
    // delimiters take the builder's span, although its contents came with their own.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(out[1].is_group(Delimiter::parenthesis));
    EXPECT_TRUE(out[2].is_group(Delimiter::brace));
    EXPECT_TRUE(out[3].is_group(Delimiter::none));
    // Only the interpolated `n` keeps a span of its own.
    EXPECT_EQ(other_spans(out, 5), std::vector<std::uint32_t>{3});
}

TEST(QuoteBuilder, Lists) {
    const token::List<TokenStream> none;
    const token::List<TokenStream> one =
        test::streams({test::stream({TokenTree::make_ident(test::arena(), "a", Span{7})})});
    const token::List<TokenStream> three =
        test::streams({test::stream({TokenTree::make_ident(test::arena(), "a", Span{7})}),
                       test::stream({TokenTree::make_ident(test::arena(), "b", Span{7})}),
                       test::stream({TokenTree::make_ident(test::arena(), "c", Span{7})})});
    struct Case {
        const token::List<TokenStream>* items;
        const char* sep;
        const char* printed;
        const char* spacing;
    };
    // Separators stand between items, so three items get two and a single item or an empty list
    // gets none. A separator may be an operator of several characters, each a token with its own
    // spacing.
    const Case cases[] = {
        {&none, ",", "", ""},
        {&one, ",", "a", ""},
        {&three, ",", "a , b , c", ",a,a"},
        {&three, "+", "a + b + c", "+a+a"},
        {&three, "::", "a :: b :: c", ":j:a:j:a"},
    };
    for (const Case& c : cases) {
        Builder b(test::arena(), Span{5});
        b.list(*c.items, c.sep);
        TokenStream out = std::move(b).finish();
        EXPECT_EQ(token::print(out), c.printed);
        EXPECT_EQ(spacing_of(out), c.spacing) << c.printed;
        // The items here are bare names, so any punctuation must be a separator and carry the
        // builder's 5, while the names keep 7.
        for_each_tree(out,
                      [&](const TokenTree& t) { EXPECT_EQ(t.span.id, t.is_punct() ? 5u : 7u) << c.printed; });
    }
    const std::vector<std::string> names{"T", "U"};
    Builder b(test::arena());
    // With a callback, the list may hold values that are not tokens. The callback writes one item,
    // of several tokens here, and the separators still come from the list call.
    b.list(names, ",", [](Builder& out, const std::string& n) { out.ident(n).punct(":").ident("Copy"); });
    EXPECT_EQ(token::print(std::move(b).finish()), "T : Copy , U : Copy");
}

TEST(QuoteBuilder, ImplHeaderFragment) {
    // Parameters as they would come from the input, with their own span.
    token::List<TokenStream> params(test::arena());
    // The two parameters make four tokens with span 7: `T`, `:`, `Debug` and `U`.
    for (const char* p : {"T: Debug", "U"})
        params.push_back(std::move(Builder(test::arena(), Span{7}).code(p)).finish());

    Builder b(test::arena());
    // The header is written in pieces that are not complete by themselves: the first ends after a
    // comma, the list supplies the parameters, and the next piece closes the `<`. The body goes
    // through braces(), since a brace cannot be opened in one text and closed in another.
    b.code("impl<'lc,")
        .list(params, ",")
        .code("> loancast::LoanCast<'lc, Point<T, U>> for Point<T, U> where T: Copy + 'static")
        .braces([](Builder& body) {
            body.code("fn loan_cast(this: &'lc Self) -> Self").braces([](Builder& f) { f.code("*this"); });
        });
    TokenStream out = std::move(b).finish();
    EXPECT_EQ(
        token::print(out),
        "impl < 'lc , T : Debug , U > loancast :: LoanCast < 'lc , Point < T , U >> for Point < T , U > "
        "where T : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}");
    int joint_gt = 0;
    int from_params = 0;
    for_each_tree(out, [&](const TokenTree& t) {
        joint_gt += t.is_punct('>') && t.spacing == Spacing::joint;
        from_params += t.span.id == 7;
    });
    // The joint `>` is the first of the `>>` that ends `Point<T, U>>`. Those that close a single
    // list, and the one in `->`, are alone.
    EXPECT_EQ(joint_gt, 1);
    EXPECT_EQ(from_params, 4);  // `T`, `:`, `Debug`, `U`
    // The comma between the parameters is written by the list call and has the builder's span 0,
    // so it is not counted among the four.
    EXPECT_EQ(other_spans(out, 0).size(), 4u);
}

}  // namespace
}  // namespace loancast::quote
