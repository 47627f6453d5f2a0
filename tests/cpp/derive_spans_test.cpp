// Where the derive's output points: tokens the derive writes carry the call site, names and
// parameters copied from the input keep their input spans, and compile errors carry their
// message's start span on `::core::compile_error!` and its end span on the braces and literal.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "loancast/capi/answer.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::derive {
namespace {

using token::Span;
using token::TokenStream;
using token::TokenTree;

// The expansion of `item`: the impl, or the errors' invocations; never a failed derive.
test::Expansion expanded(const std::string& item) {
    test::Expansion e = test::expand(item);
    EXPECT_FALSE(e.failed) << item << ": " << e.failure;
    return e;
}

bool at_call_site(Span s) { return s.id == token::SpanTable::call_site().id; }

// The canonical print with `@` before every token that carries an input span; each such token
// must stand at its own text in the input. A token that resolves at the call site but is
// located in the input is followed by `^` and the input it is located at, in brackets.
void marked(const test::Expansion& e, const TokenStream& s, std::string& out) {
    bool glued = false;  // after a joint punctuation character
    for (const TokenTree& t : s) {
        if (!out.empty() && !glued && out.back() != '(' && out.back() != '{' && out.back() != '[') out += ' ';
        glued = t.is_punct() && t.spacing == token::Spacing::joint;
        const bool located = e.spans.entry(t.span).kind == token::SpanKind::located;
        const std::string at = located ? "^[" + e.source_of(t.span) + "]" : "";
        if (!at_call_site(t.span) && !located) out += '@';
        if (t.is_group()) {
            const char* delims = t.delimiter == token::Delimiter::parenthesis ? "()"
                                 : t.delimiter == token::Delimiter::brace     ? "{}"
                                                                              : "[]";
            out += delims[0];
            marked(e, t.children, out);
            out += delims[1];
            out += at;
            continue;
        }
        TokenStream one = test::stream({t});
        one.back().spacing = token::Spacing::alone;
        const std::string text = token::print(one);
        out += text;
        out += at;
        if (!at_call_site(t.span) && !located) {
            EXPECT_EQ(e.source_of(t.span), text) << "a token copied from elsewhere";
        }
    }
}

// The copy or clone of the whole value is located at the item's name, where rustc then says
// the type is not `Copy` (or not `Clone`).
TEST(DeriveSpans, CopyThroughWritesAtTheCallSiteAndCopiesNamesWithTheirSpans) {
    struct Case {
        const char* item;
        const char* expected;
    };
    const Case cases[] = {
        {"struct Point<#[allow(unused)] T: Debug, const N: usize = 2, U = u8> { x: [T; N], y: U }",
         "impl < 'lc , @# @[@allow @(@unused)] @T @: @Debug , @const @N @: @usize , @U > loancast :: "
         "LoanCast < "
         "'lc , @Point < @T , @N , @U >> for @Point < @T , @N , @U > where @T : Copy + 'static , @U : Copy + "
         "'static {fn loan_cast (this : & 'lc Self) -> Self {*^[Point] this^[Point]}}"},
        {"enum E { A(#[loancast(clone)] String) }",
         "impl < 'lc , > loancast :: LoanCast < 'lc , @E < >> for @E < > where {fn loan_cast (this : & 'lc "
         "Self) -> Self {this^[E] .^[E] clone^[E] ()^[E]}}"},
    };
    for (const Case& c : cases) {
        const test::Expansion e = expanded(c.item);
        std::string out;
        marked(e, e.tokens, out);
        EXPECT_EQ(out, c.expected) << c.item;
    }
}

// A copied field's `*B` and a cloned one's `B.clone()` are located at the field's type, so
// that rustc says there that the type is not `Copy` (or not `Clone`), as derive(Clone) does; a
// conversion is written at the call site, its types keeping their own spans. The pattern's
// bindings are located at the whole field.
TEST(DeriveSpans, CopiesAndClonesAreLocatedAtTheFieldsType) {
    struct Case {
        const char* item;
        const char* arm;
    };
    const Case cases[] = {
        {"struct S<'a> { /// doc\n pub n: Vec<u32>, s: &'a str, #[loancast(clone)] t: Option<String>, }",
         "{@S {@n : ref __binding_0^[pub n: Vec<u32>] , @s : ref __binding_1^[s: &'a str] , @t : ref "
         "__binding_2^[t: Option<String>] ,} => {@S {@n : *^[Vec<u32>] __binding_0^[Vec<u32>] , @s : < @& "
         "'lc "
         "@str as loancast :: LoanCast < 'lc , @& 'lc_inner @str >> :: loan_cast (__binding_1) , @t : "
         "__binding_2^[Option<String>] .^[Option<String>] clone^[Option<String>] ()^[Option<String>] ,}}}"},
        {"enum E<'a> { A(&'a str, (u8, [char; 2])) }",
         "{@E :: @A (ref __binding_0^[&'a str] , ref __binding_1^[(u8, [char; 2])] ,) => {@E :: @A (< @& 'lc "
         "@str as loancast :: LoanCast < 'lc , @& 'lc_inner @str >> :: loan_cast (__binding_0) , *^[(u8, "
         "[char; 2])] __binding_1^[(u8, [char; 2])] ,)}}"},
    };
    for (const Case& c : cases) {
        const test::Expansion e = expanded(c.item);
        std::string out;
        marked(e, e.tokens, out);
        const std::size_t body = out.find("match * this ");
        ASSERT_NE(body, std::string::npos) << out;
        EXPECT_EQ(out.substr(body + 13, out.size() - body - 13 - 2), c.arm) << c.item;
    }
}

// A struct of more than 64 fields reads each field in place (`&this.f7`) instead of binding
// it in a match, every token of the read located at the field's type, as a copy's `*` is; up to
// 64 fields and in enums, fields are bound.
TEST(DeriveSpans, LargeStructsReadTheirFieldsInPlace) {
    auto named = [](std::size_t n) {
        std::string item("struct S<'a> {");
        for (std::size_t i = 0; i < n; ++i) item += " #[doc = \"x\"] f" + std::to_string(i) + ": &'a str,";
        return item + " }";
    };
    EXPECT_NE(token::print(expanded(named(64)).tokens).find("match * this"), std::string::npos);
    const test::Expansion wide = expanded(named(65));
    const std::string printed = token::print(wide.tokens);
    EXPECT_EQ(printed.find("match"), std::string::npos);
    EXPECT_NE(printed.find("loan_cast (& this . f64) ,}}}"), std::string::npos);
    std::size_t reads = 0;
    std::function<void(const TokenStream&)> visit = [&](const TokenStream& s) {
        for (std::size_t i = 0; i + 2 < s.size(); ++i) {
            if (s[i].is_ident("this") && s[i + 1].is_punct('.') && s[i + 2].is_ident("f7")) {
                ++reads;
                for (std::size_t k = i; k < i + 3; ++k) EXPECT_EQ(wide.source_of(s[k].span), "&'a str");
            }
        }
        for (const TokenTree& t : s) {
            if (t.is_group()) visit(t.children);
        }
    };
    visit(wide.tokens);
    EXPECT_EQ(reads, 1u);

    std::string tuple("struct T<'a>(");
    for (int i = 0; i < 65; ++i) tuple += "u8, ";
    tuple += "#[loancast(clone)] String, &'a str);";
    const test::Expansion wide_tuple = expanded(tuple);
    const std::string t = token::print(wide_tuple.tokens);
    std::string marks;
    marked(wide_tuple, wide_tuple.tokens, marks);
    EXPECT_NE(marks.find("this^[u8] .^[u8] 64^[u8] , this^[String] .^[String] 65^[String] .^[String] "
                         "clone^[String] ()^[String] ,"),
              std::string::npos)
        << marks.substr(0, 300);
    EXPECT_NE(t.find("{T (this . 0 , this . 1 ,"), std::string::npos) << t.substr(0, 300);
    EXPECT_NE(t.find("this . 65 . clone () , < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> "
                     ":: loan_cast (& this . 66) ,)"),
              std::string::npos);

    std::string variant("enum E<'a> { A(");
    for (int i = 0; i < 65; ++i) variant += "&'a str, ";
    variant += ") }";
    EXPECT_NE(token::print(expanded(variant).tokens).find("match * this"), std::string::npos);
}

// The derive's own errors: one message, start and end the same span, covering `covered`, and a
// join whose first span (what a host that cannot join uses) is `first`.
TEST(DeriveSpans, WholeItemErrorsPointAtTheirJoinedSpan) {
    struct Case {
        const char* item;
        const char* covered;
        const char* first;
    };
    const Case cases[] = {
        {"#[derive(LoanCast)]\n#[loancast(may_borrow(T U))]\nstruct S<T, U>(T, U);",
         "#[loancast(may_borrow(T U))]", "#"},
        {"struct S<'a, T, 'b>(&'a T, &'b T);", "<'a, T, 'b>", "<"},
    };
    for (const Case& c : cases) {
        const test::Expansion e = expanded(c.item);
        const TokenStream& t = e.tokens;
        ASSERT_EQ(t.size(), 8u) << c.item;
        const Span s = t[0].span;
        for (const TokenTree& tok : t) EXPECT_EQ(tok.span.id, s.id) << c.item;
        EXPECT_EQ(t[7].children.at(0).span.id, s.id) << c.item;
        EXPECT_EQ(e.source_of(s), c.covered) << c.item;
        ASSERT_EQ(e.spans.entry(s).kind, token::SpanKind::join) << c.item;
        EXPECT_EQ(e.source_of(Span{e.spans.entry(s).a}), c.first) << c.item;
    }
}

TEST(DeriveSpans, ParseErrorsPointAtTheOffendingToken) {
    const test::Expansion e = expanded("struct S {\n    x: u8 u8,\n}");
    ASSERT_EQ(e.tokens.size(), 8u);
    EXPECT_EQ(e.source_of(e.tokens[0].span), "u8");
    EXPECT_EQ(lexer::resolve(e.spans, e.map, e.tokens[0].span)->line, 2u);
}

TEST(CompileErrorTokens, StartSpanOnTheMacroPathEndSpanOnItsBody) {
    token::SpanTable spans;
    const Span start = spans.input(1);
    const Span end = spans.input(2);
    CompileError err = CompileError::between(spans.arena(), start, end, "first");
    err.messages.push_back(Message{"second", end, start});
    const TokenStream t = compile_error_tokens(spans.arena(), err);
    EXPECT_EQ(token::print(t),
              ":: core :: compile_error ! {\"first\"} :: core :: compile_error ! {\"second\"}");
    ASSERT_EQ(t.size(), 16u);
    for (std::size_t m = 0; m < 2; ++m) {
        const Span s = m == 0 ? start : end;
        const Span e = m == 0 ? end : start;
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(t[m * 8 + i].span.id, s.id) << m << ":" << i;
        const TokenTree& body = t[m * 8 + 7];
        EXPECT_EQ(body.span.id, e.id);
        EXPECT_EQ(body.open.id, e.id);
        EXPECT_EQ(body.close.id, e.id);
        EXPECT_EQ(body.children.at(0).span.id, e.id);
    }
}

}  // namespace
}  // namespace loancast::derive
